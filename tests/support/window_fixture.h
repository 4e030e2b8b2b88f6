// What every window test starts from: a working folder of its own and a clean record of boxes,
// then the three windows made as at start-up; destroyed again after the test.
#pragma once

#include <gtest/gtest.h>

#include "app/program.h"
#include "shell/dialogs.h"
#include "test_support.h"

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::Recorded().clear();
        PrepareFolder();
        CreateForms();
    }
    void TearDown() override
    {
        Dialogs::SetNextDialogAnswer(nullptr);
        DestroyForms();
    }
    // Writes what the windows read when they are made; nothing unless a fixture says so.
    virtual void PrepareFolder() {}

    TemporaryWorkingDirectory folder;
};
