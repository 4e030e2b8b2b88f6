// What every window test starts from: a working folder of its own and a clean record of boxes,
// then the program's three windows made as at start-up; destroyed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "shell/dialogs.h"
#include "test_support.h"

// The program a test makes, and its windows reached through it.
class TestProgram
{
protected:
    TForm1* Game() const { return program->Game(); }
    TForm2* Editor() const { return program->Editor(); }
    TForm3* Start() const { return program->Start(); }

    std::unique_ptr<Program> program;
};

class WindowTest : public testing::Test, protected TestProgram
{
protected:
    void SetUp() override
    {
        Dialogs::Recorded().clear();
        PrepareFolder();
        program = std::make_unique<Program>();
    }
    void TearDown() override
    {
        Dialogs::SetNextDialogAnswer(nullptr);
        program.reset();
    }
    // Writes what the windows read when they are made; nothing unless a fixture says so.
    virtual void PrepareFolder() {}

    TemporaryWorkingDirectory folder;
};
