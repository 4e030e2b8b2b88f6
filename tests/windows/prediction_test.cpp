// "Vorhersage": the guess asked before each pick, its keys, the debrief that sets it beside the
// step, the switches, the class's guesses in the tab "Klasse", and where the results window goes.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "class_mode/class_session.h"
#include "class_mode/prediction_switch.h"
#include "classroom/class_settings.h"
#include "game_window/prediction_box.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "results/class_predictions_panel.h"
#include "results/class_tab.h"
#include "results/results_window.h"
#include "results_fixture.h"
#include "shell/text_codec.h"
#include "test_support.h"
#include "window_test_support.h"

namespace {

// 1 adds 2 to m and 2 adds 1 (the rate rises), 3 adds 10 to c and 5 adds 2 to v (it falls),
// 6 changes nothing (it stays); 4 is the special measure.
std::vector<std::string> GuessLines()
{
    return WithAmounts(
        NamedLines("Ma\xDFnahme "),
        {{1, {"2", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "10", "0"}}, {5, {"0", "0", "2"}}});
}

QString PathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

class Prediction : public ResultsTest
{
protected:
    std::string ListBytesOfTest() const override { return ListBytes(GuessLines()); }
    void SetUp() override
    {
        SetUserPredictions(true);
        ResultsTest::SetUp();
    }
    void TearDown() override
    {
        ResultsTest::TearDown();
        SetUserPredictions(false);
    }
    // The results window itself, made by the game window.
    ResultsWindow* TheResults() const { return qobject_cast<ResultsWindow*>(Game()->Results); }
    void NewGame(const char* name)
    {
        QTest::keyClicks(Game()->Edit1, name);
        QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    }
    void Click(int n)
    {
        QTest::mouseClick(Game()->Tiles[std::size_t(n - 1)].Label, Qt::LeftButton);
    }
    // Clicks tile n and answers with key where the focus is in the question's window.
    void Guess(int n, Qt::Key key)
    {
        Click(n);
        ASSERT_NE(Game()->Guess, nullptr);
        ASSERT_TRUE(Game()->Guess->isVisible());
        QWidget* focus =
            Game()->Guess->focusWidget() ? Game()->Guess->focusWidget() : Game()->Guess;
        QTest::keyClick(focus, key);
    }
};

TEST_F(Prediction, TheKeysAnswerAndEscCancelsThePick)
{
    const struct
    {
        const char* what;
        Qt::Key key;
        std::optional<Direction> guess; // nothing: the pick is cancelled
    } cases[] = {
        {"up arrow: rises", Qt::Key_Up, Direction::Rises},
        {"1: rises", Qt::Key_1, Direction::Rises},
        {"=: stays", Qt::Key_Equal, Direction::Stays},
        {"2: stays", Qt::Key_2, Direction::Stays},
        {"down arrow: falls", Qt::Key_Down, Direction::Falls},
        {"3: falls", Qt::Key_3, Direction::Falls},
        {"Esc: no pick", Qt::Key_Escape, std::nullopt},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        if (!Game()->game.Running() || Game()->game.Finished()) {
            NewGame("Rot");
            n = 0;
        }
        const int picks = Game()->game.Picks();
        const QString rate = Game()->Panel6->text();
        const int tile = ++n;
        Click(tile);
        ASSERT_NE(Game()->Guess, nullptr);
        ASSERT_TRUE(Game()->Guess->isVisible());
        EXPECT_EQ(Game()->Guess->Question->text(),
                  QStringLiteral("Was schätzt du: Wie ändert sich die Profitrate mit "
                                 "„Maßnahme %1“?")
                      .arg(tile));
        // Nothing is picked before the answer.
        EXPECT_EQ(Game()->game.Picks(), picks);
        EXPECT_EQ(Game()->Panel6->text(), rate);
        EXPECT_FALSE(Game()->Tiles[std::size_t(tile - 1)].Label->Used());

        QWidget* focus =
            Game()->Guess->focusWidget() ? Game()->Guess->focusWidget() : Game()->Guess;
        QTest::keyClick(focus, row.key);
        EXPECT_FALSE(Game()->Guess->isVisible());
        if (!row.guess) {
            EXPECT_EQ(Game()->game.Picks(), picks);
            EXPECT_EQ(Game()->Panel6->text(), rate);
            EXPECT_FALSE(Game()->Tiles[std::size_t(tile - 1)].Label->Used());
            continue;
        }
        ASSERT_EQ(Game()->game.Picks(), picks + 1);
        EXPECT_EQ(Game()->game.History().back().Measure, tile);
        EXPECT_EQ(Game()->game.History().back().Prediction, row.guess);
        EXPECT_TRUE(Game()->Tiles[std::size_t(tile - 1)].Label->Used());
    }
}

TEST_F(Prediction, TheButtonsAnswerAndAnotherTileIsAskedAboutInstead)
{
    NewGame("Rot");
    Click(1);
    Click(3); // changed the mind: the question is about 3 now
    ASSERT_TRUE(Game()->Guess->isVisible());
    EXPECT_TRUE(Game()->Guess->Question->text().contains(QStringLiteral("„Maßnahme 3“")));
    QTest::mouseClick(Game()->Guess->StaysButton, Qt::LeftButton);
    ASSERT_EQ(Game()->game.Picks(), 1);
    EXPECT_EQ(Game()->game.History()[0].Measure, 3);
    EXPECT_FALSE(Game()->Tiles[0].Label->Used());

    // "Neues Spiel" withdraws a question still open; its answer picks nothing.
    Click(1);
    ASSERT_TRUE(Game()->Guess->isVisible());
    Game()->game.Abandon();
    Game()->BitBtn2->setEnabled(true);
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Game()->Guess->isVisible());
    EXPECT_EQ(Game()->Guess->Measure(), 0);
    EXPECT_EQ(Game()->game.Picks(), 0);
}

TEST_F(Prediction, OffThePickIsMadeAtOnceAsBefore)
{
    SetUserPredictions(false);
    NewGame("Rot");
    Click(1);
    EXPECT_EQ(Game()->Guess, nullptr);
    ASSERT_EQ(Game()->game.Picks(), 1);
    EXPECT_FALSE(Game()->game.History()[0].Prediction);
    EXPECT_EQ(Game()->Panel6->text(), QStringLiteral(" = 40,00 %"));
}

TEST_F(Prediction, TheDebriefSetsEachGuessBesideItsStep)
{
    NewGame("Rot");
    Guess(1, Qt::Key_Up);    // 20 % → 40 %: right
    Guess(3, Qt::Key_2);     // 40 % → 20 %: wrong, it fell
    Guess(5, Qt::Key_Down);  // 20 % → 18,18 %: right
    Guess(2, Qt::Key_Equal); // 18,18 % → 22,73 %: wrong, it rose
    ASSERT_TRUE(Game()->game.Finished());
    ASSERT_NE(Game()->Results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return TheResults()->isVisible(); }));
    const QStringList lines = TheResults()->VerdictLabel->text().split(QLatin1Char('\n'));
    const auto lineStarting = [](const QStringList& lines, const QString& start) {
        return int(std::find_if(lines.begin(), lines.end(),
                                [&start](const QString& line) { return line.startsWith(start); }) -
                   lines.begin());
    };
    const struct
    {
        const char* start;
        const char* guess;
    } picks[] = {
        {"1. „Maßnahme 1“: Profitrate 20,00 % → 40,00 %, sie stieg.", "„steigt“ – richtig."},
        {"2. „Maßnahme 3“: Profitrate 40,00 % → 20,00 %, sie sank.",
         "„bleibt gleich“ – nicht richtig."},
        {"3. „Maßnahme 5“: Profitrate 20,00 % → 18,18 %, sie sank.", "„sinkt“ – richtig."},
        {"4. „Maßnahme 2“: Profitrate 18,18 % → 22,73 %, sie stieg.",
         "„bleibt gleich“ – nicht richtig."},
    };
    // The count of right guesses comes before the picks, each pick on one short line.
    const int summary = int(lines.indexOf(QStringLiteral("2 von 4 richtig geschätzt.")));
    ASSERT_GE(summary, 0);
    for (std::size_t i = 0; i < std::size(picks); ++i) {
        SCOPED_TRACE(picks[i].start);
        EXPECT_EQ(lines.value(summary + 1 + int(i)), QString::fromUtf8(picks[i].start) +
                                                         QStringLiteral(" Geschätzt: ") +
                                                         QString::fromUtf8(picks[i].guess));
    }
    // The reasons only when asked for, each under its pick; the button turns them off again.
    EXPECT_FALSE(TheResults()->VerdictLabel->text().contains(QStringLiteral("Warum?")));
    ASSERT_TRUE(TheResults()->ReasonsButton->isEnabled());
    QTest::mouseClick(TheResults()->ReasonsButton, Qt::LeftButton);
    const QStringList withReasons = TheResults()->VerdictLabel->text().split(QLatin1Char('\n'));
    const int wrong = lineStarting(withReasons, QStringLiteral("2. „Maßnahme 3“"));
    ASSERT_LT(wrong + 1, withReasons.size());
    EXPECT_TRUE(withReasons[wrong + 1].startsWith(
        QStringLiteral("Warum? Die Maßnahme ändert c um +10. Rechne nach: m : (c + v) war 4 : 10 "
                       "= 40,00 %, jetzt 4 : 20 = 20,00 %.")))
        << withReasons[wrong + 1].toStdString();
    // "c/v" kept whole where the line wraps.
    EXPECT_TRUE(withReasons[wrong + 1].contains(QStringLiteral("c/\u2060v stieg")));
    EXPECT_EQ(TheResults()->ReasonsButton->text(), QStringLiteral("&Gründe ausblenden"));
    QTest::mouseClick(TheResults()->ReasonsButton, Qt::LeftButton);
    EXPECT_EQ(TheResults()->VerdictLabel->text().split(QLatin1Char('\n')), lines);
    EXPECT_TRUE(TheResults()->PredictionsSwitch->isChecked());
    // The game of the run keeps the guesses and the ways the rate went, for the class file.
    const FinishedGame& game = Game()->Games.Entries().back();
    EXPECT_EQ(game.Predictions[1], Direction::Stays);
    EXPECT_EQ(game.Effects[1], Direction::Falls);
}

TEST_F(Prediction, TheResultsWindowsSwitchIsTheUsersAndRemembered)
{
    QTest::keyClick(Game(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(Game()->Results, nullptr);
    QCheckBox* box = TheResults()->PredictionsSwitch;
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(UserPredictions());
    EXPECT_FALSE(PredictionsOn());
    NewGame("Rot");
    Click(1);
    EXPECT_EQ(Game()->game.Picks(), 1) << "picked without a question";
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(UserPredictions());
    Click(2);
    EXPECT_EQ(Game()->game.Picks(), 1) << "asked first";

    // "--vorhersage" switches it on for the run; the box shows it and cannot switch it off.
    SetUserPredictions(false);
    TakePredictionArgument({QStringLiteral("profitrate"), QStringLiteral("--vorhersage")});
    TheResults()->hide();
    TheResults()->show();
    EXPECT_TRUE(PredictionsOn());
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    ForgetPredictionSwitches();
}

TEST_F(Prediction, ReturnInTheNameFieldStartsANewGame)
{
    SetUserPredictions(false);
    QTest::keyClicks(Game()->Edit1, "Rot");
    QTest::keyClick(Game()->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Game()->game.Running());
    EXPECT_FALSE(Game()->BitBtn2->isEnabled());
    Click(1);
    // During a game Return starts nothing.
    QTest::keyClick(Game()->Edit1, Qt::Key_Return);
    EXPECT_EQ(Game()->game.Picks(), 1);
}

TEST_F(Prediction, AfterAGameReturnBringsTheBoardUpOverTheResults)
{
    SetUserPredictions(false);
    // Comments shown: the fourth pick opens the results beside or over the board.
    Play("Rot", {1, 2, 3, 5});
    ASSERT_NE(TheResults(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TheResults()));
    TheResults()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(TheResults()));

    Game()->Edit1->setFocus();
    QTest::keyClicks(Game()->Edit1, "Blau");
    QTest::keyClick(Game()->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Game()->game.Running());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Game())) << "the board takes the keys";
    EXPECT_TRUE(TheResults()->isVisible()) << "the results stay open";
    // Not kept above the board by the window manager, so the board can come up over it.
    ASSERT_NE(TheResults()->windowHandle(), nullptr);
    EXPECT_EQ(TheResults()->windowHandle()->transientParent(), nullptr);
}

// The question names the measure in full on every list: each of the shipped names, a long one
// and one long word.
TEST_F(Prediction, TheQuestionIsWhollyInSightForEveryName)
{
    QStringList names;
    const MeasureList shipped =
        ReadListFile((std::filesystem::path(SHIPPED_DATA_DIR) / "standardliste.txt").string());
    for (int n = 1; n <= MeasureCount; ++n)
        names << FromCp1252(shipped.Line(NameLine(n)));
    names << QStringLiteral("Arbeitstag verlängern und Löhne senken und Maschinen kaufen und "
                            "Lager verkleinern und Kantine schließen")
          << QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmütze")
          << QString(400, 'W');
    ASSERT_EQ(names.size(), MeasureCount + 3);
    PredictionBox box(Game());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        box.Ask(1, name);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QApplication::processEvents();
        const QLabel* question = box.Question;
        EXPECT_GE(question->height(), question->heightForWidth(question->width()));
        EXPECT_TRUE(box.rect().contains(question->geometry())) << "inside its window";
        EXPECT_GE(box.height(), box.layout()->totalHeightForWidth(box.width()));
        // No line wider than the label: every word is wrapped within it.
        QTextDocument document;
        document.setDefaultFont(question->font());
        document.setDocumentMargin(0);
        document.setTextWidth(question->contentsRect().width());
        document.setPlainText(question->text());
        EXPECT_LE(document.idealWidth(), question->contentsRect().width());
        EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
        EXPECT_TRUE(box.RisesButton->isVisible());
        EXPECT_TRUE(box.rect().contains(box.FallsButton->geometry()));
    }
    // A screen reader hears the name itself, without the breaks put into a long word.
    EXPECT_FALSE(box.accessibleName().contains(QChar(0x200B)));
}

// The class's guesses in the tab "Klasse", from a prepared folder, and the teacher's switch.
class ClassGuesses : public Prediction
{
protected:
    void SetUp() override
    {
        SetClassFolder({});
        Prediction::SetUp();
        SetUserPredictions(false);
    }
    void TearDown() override
    {
        Prediction::TearDown();
        SetClassFolder({});
        ForgetPredictionSwitches();
    }
};

TEST_F(ClassGuesses, TheTabNamesTheMeasuresMostOftenMisjudged)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(classFolder);
    const std::string list = ListColumnText(ListOf(GuessLines()), true);
    const std::string header =
        "\xEF\xBB\xBFName;Ma\xC3\x9Fnahme 1;Ma\xC3\x9Fnahme 2;Ma\xC3\x9Fnahme 3;Ma\xC3\x9Fnahme 4;"
        "m;c;v;Profitrate in %;m/v in %;c/v;Zeit;Liste;Sch\xC3\xA4tzung 1;Sch\xC3\xA4tzung 2;"
        "Sch\xC3\xA4tzung 3;Sch\xC3\xA4tzung 4;Wirkung 1;Wirkung 2;Wirkung 3;Wirkung 4\r\n";
    const std::string game = "Ma\xC3\x9Fnahme 1;Ma\xC3\x9Fnahme 3;Ma\xC3\x9Fnahme 5;"
                             "Ma\xC3\x9Fnahme 2;5;18;4;22,73;;;16.12.2026 07:01;" +
                             list;
    WriteBytes(classFolder / "profitrate-a.csv",
               header + "Eva;" + game +
                   ";steigt;steigt;sinkt;steigt;steigt;sinkt;sinkt;steigt\r\n");
    WriteBytes(classFolder / "profitrate-b.csv",
               header + "Ali;" + game +
                   ";steigt;bleibt gleich;bleibt gleich;steigt;steigt;sinkt;sinkt;steigt\r\n");
    // A file of a run before the guesses counts no guess.
    WriteBytes(classFolder / "profitrate-c.csv",
               header.substr(0, header.find(";Sch")) + "\r\nAlt;" + game + "\r\n");
    SetClassFolder(PathText(classFolder));

    QTest::keyClick(Game(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(Game()->Results, nullptr);
    TheResults()->Tabs->setCurrentWidget(TheResults()->ClassPage);
    QLabel* guesses = TheResults()->ClassPage->Predictions->Guesses;
    ASSERT_TRUE(QTest::qWaitFor([guesses] { return !guesses->text().isEmpty(); }));
    EXPECT_EQ(guesses->text(),
              QStringLiteral("„Maßnahme 1“: 2 von 2 Schätzungen richtig\n"
                             "„Maßnahme 2“: 2 von 2 Schätzungen richtig\n"
                             "„Maßnahme 3“: 0 von 2 Schätzungen richtig\n"
                             "„Maßnahme 5“: 1 von 2 Schätzungen richtig\n"
                             "Am häufigsten falsch geschätzt: „Maßnahme 3“ (2 von 2 falsch) und "
                             "„Maßnahme 5“ (1 von 2 falsch). Darüber lohnt sich ein Gespräch."));
    EXPECT_EQ(TheResults()->ClassPage->Shown().Read.SkippedFiles, 0);
}

TEST_F(ClassGuesses, TheTeachersSwitchReachesEveryRunBeforeItsNextGame)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(classFolder);
    SetClassFolder(PathText(classFolder));
    QTest::keyClick(Game(), Qt::Key_E, Qt::ControlModifier);
    TheResults()->Tabs->setCurrentWidget(TheResults()->ClassPage);
    QCheckBox* box = TheResults()->ClassPage->Predictions->Switch;
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isEnabled(); }));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isEnabled(); }));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(ReadBytes(classFolder / ClassSettingsFileName), "Vorhersage=an\r\n");
    // The window's own switch shows it at once: on, and greyed while the class has it on.
    EXPECT_TRUE(TheResults()->PredictionsSwitch->isChecked());
    EXPECT_FALSE(TheResults()->PredictionsSwitch->isEnabled());
    // The file is no game file: nothing counts it as skipped at a read that finds it. A read
    // starts once the one before is shown, so the second read from here on tells that the
    // first is shown.
    const ClassFileLayer saved = ClassFiles();
    auto reads = std::make_shared<std::atomic<int>>(0); // shared with a read under way
    ClassFiles().Read = [reads, real = saved.Read](const std::string& folder,
                                                   ClassFolderCache* cache) {
        ++*reads;
        return real(folder, cache);
    };
    const bool shown = QTest::qWaitFor([&] {
        TheResults()->ClassPage->Refresh();
        return *reads >= 2;
    });
    ClassFiles() = saved;
    ASSERT_TRUE(shown);
    EXPECT_EQ(TheResults()->ClassPage->Shown().Read.SkippedFiles, 0);

    // Another run of the class, knowing nothing yet, reads it at its next "Neues Spiel".
    ForgetPredictionSwitches();
    EXPECT_FALSE(PredictionsOn());
    NewGame("Rot");
    ASSERT_TRUE(QTest::qWaitFor([] { return PredictionsOn(); }));
    Click(1);
    EXPECT_EQ(Game()->game.Picks(), 0) << "asked first";
    EXPECT_TRUE(Game()->Guess->isVisible());
}

TEST_F(Prediction, TheResultsWindowCoversNeitherTheRateNorTheRightColumn)
{
    // The tests' 1280 × 1024 screen: no room beside a centred game window.
    NewGame("Rot");
    for (const int n : {1, 3, 5, 2})
        Guess(n, Qt::Key_Up);
    ResultsWindow* results = TheResults();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
    QTest::qWait(50);
    const QRect room = results->screen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1280, 1024)) << "the tests' screen";
    EXPECT_TRUE(room.contains(results->frameGeometry()));
    const QRect rate(Game()->Panel6->mapToGlobal(QPoint()), Game()->Panel6->size());
    const QRect column(Game()->BitBtn2->mapToGlobal(QPoint()),
                       Game()->BitBtn3->mapToGlobal(Game()->BitBtn3->rect().bottomRight()));
    EXPECT_FALSE(results->frameGeometry().intersects(rate));
    EXPECT_FALSE(results->frameGeometry().intersects(column));

    // The tabs keep its size; "Alle Spiele" fits or scrolls.
    const QSize size = results->size();
    for (const int tab : {1, 2, 0, 1}) {
        results->Tabs->setCurrentIndex(tab);
        QTest::qWait(20);
        EXPECT_EQ(results->size(), size) << "tab " << tab;
    }
    EXPECT_EQ(QApplication::activeWindow(), Game()) << "the game window keeps the focus";
}

// The shipped list, whose names are the longest a game shows.
class ShippedPrediction : public Prediction
{
protected:
    std::string ListBytesOfTest() const override
    {
        return ReadBytes(SHIPPED_DATA_DIR "/standardliste.txt");
    }
};

// What a student reads first: the result, the place, the count of right guesses and the four
// picks, in sight without scrolling in the results window as a 1366 × 768 screen holds it, beside
// the game window (narrower) or over it (as wide as it gets).
TEST_F(ShippedPrediction, TheHeadlineIsInSightAt1366x768)
{
    NewGame("Rot");
    Guess(15, Qt::Key_Up);
    Guess(18, Qt::Key_Equal);
    Guess(14, Qt::Key_Down);
    Guess(8, Qt::Key_Up);
    ASSERT_TRUE(Game()->game.Finished());
    ResultsWindow* results = TheResults();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->isVisible(); }));
    const QStringList lines = results->VerdictLabel->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 7);
    // The headline: result, place, guesses and the four picks.
    const int headline = 7;
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("richtig geschätzt.")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("4. „Betriebskantine eröffnen“")));

    auto* area = results->findChild<QScrollArea*>(QStringLiteral("VerdictArea"));
    ASSERT_NE(area, nullptr);
    // The window's height within 768 pixels less a title bar; its width beside the game window
    // (1366 − 794 less two frames) and as wide as it opens.
    const int height =
        std::min(768 - 30, std::max(results->height(), results->minimumSizeHint().height()));
    for (const int width : {1366 - 794 - 2 * 8, 760}) {
        SCOPED_TRACE(width);
        results->resize(width, height);
        ASSERT_TRUE(QTest::qWaitFor([results, width, height] {
            return results->width() == width && results->height() == height;
        }));
        QApplication::processEvents();
        QLabel* label = results->VerdictLabel;
        // The label's text laid out as the label lays it out.
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        QTextOption option(label->alignment());
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setTextWidth(label->contentsRect().width());
        document.setPlainText(label->text());
        const QRectF last =
            document.documentLayout()->blockBoundingRect(document.findBlockByNumber(headline - 1));
        const QPoint bottom = label->mapTo(results, label->contentsRect().topLeft() +
                                                        QPoint(0, int(std::ceil(last.bottom()))));
        const QRect room(area->viewport()->mapTo(results, QPoint()), area->viewport()->size());
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        EXPECT_GE(room.top(), 0);
        EXPECT_LE(room.bottom(), results->height());
        EXPECT_LE(bottom.y(), room.bottom() + 1)
            << "the headline ends at " << bottom.y() << ", the verdict's room at " << room.bottom();
    }
}
