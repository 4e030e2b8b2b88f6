// What the results window's tests start from: the game window shown on a list of the test's own,
// games played by clicks as a player plays them, and the results window the game window opened.
#pragma once

#include <QTest>
#include <initializer_list>
#include <memory>
#include <string>

#include "game_window/tform1.h"
#include "results/results_window.h"
#include "results_controls.h"
#include "window_fixture.h"

class ResultsTest : public WindowTest
{
protected:
    // The bytes of the standard list the game plays with.
    virtual std::string ListBytesOfTest() const = 0;

    void PrepareFolder() override
    {
        WriteBytes(folder.Path() / "standardliste.txt", ListBytesOfTest());
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        ShowGameWindow();
    }
    // Shows the game window and waits for its board; what was reported until then is cleared.
    void ShowGameWindow()
    {
        Game()->DecimalSeparator = ',';
        Game()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Game()->Tiles[17].Label != nullptr; }));
        Dialogs::Recorded().clear();
    }
    void Play(const char* name, std::initializer_list<int> picks)
    {
        QTest::keyClicks(Game()->Edit1, name);
        QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
        for (int n : picks)
            QTest::mouseClick(Game()->Tiles[std::size_t(n - 1)].Label, Qt::LeftButton);
    }
    // The window the game window opened, reached by the names of its controls; null while it
    // has none.
    std::shared_ptr<ResultsControls> Window() const
    {
        return Game()->Results ? std::make_shared<ResultsControls>(Game()->Results) : nullptr;
    }
};
