// The class mode: the games of a run written to the class folder after each game, the
// "--klasse" argument, and the tab "Klasse" of the results window on a prepared folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"
#include "class_mode/class_session.h"
#include "core/game.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/cp1252.h"
#include "print_check.h"
#include "results/class_predictions_panel.h"
#include "results/class_tab.h"
#include "results/results_window.h"
#include "shell/dialogs.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// Measure 1 adds 1 to m, 2 adds 1 to m, 3 takes 2 from c; all others add nothing.
std::vector<std::string> Lines()
{
    return WithAmounts(NamedLines(),
                       {{1, {"1", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "-2", "0"}}});
}

QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Until the write under way, if any, is back on the window's thread.
bool WritesDone()
{
    return QTest::qWaitFor([] { return !ClassWriteUnderWay(); }, 5000);
}

// Until every call handed to the window's thread so far has run there.
bool PostedCallsDone()
{
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([done] { return *done; }, 5000);
}

// A share that hangs until Release: every call of the file layer waits for it.
class HungShare
{
public:
    HungShare() : saved_(ClassFiles())
    {
        std::shared_future<void> hung = release_.get_future().share();
        ClassFiles().Write = [hung](const std::string&, ClassFileState&,
                                    const std::vector<ClassRecord>&, char) -> ClassWrite {
            hung.wait();
            throw std::runtime_error("Stream write error");
        };
        ClassFiles().Read = [hung](const std::string&, ClassFolderCache*) {
            hung.wait();
            return ClassFolderRead();
        };
        ClassFiles().IsFolder = [hung](const std::string&) {
            hung.wait();
            return false;
        };
    }
    ~HungShare()
    {
        Release();
        ClassFiles() = saved_;
    }
    void Release()
    {
        if (!released_)
            release_.set_value();
        released_ = true;
    }

private:
    ClassFileLayer saved_;
    std::promise<void> release_;
    bool released_ = false;
};

// An interval or bound of the class mode as a test sets it where it waits for what the interval
// brings, and only there; never where something else must come first.
constexpr int Short = 50; // milliseconds

class ClassMode : public testing::Test, protected TestProgram
{
protected:
    void SetUp() override
    {
        Dialogs::Recorded().clear();
        SetClassFolder({});
        ForgetClassGames();
    }
    void TearDown() override
    {
        SetClassFolder({});
        ClassModeTimes() = programTimes;
        ClassFiles() = programFiles;
    }

    TemporaryWorkingDirectory folder;
    // The program's own times and file layer, back after every test.
    const ClassTimes programTimes = ClassModeTimes();
    const ClassFileLayer programFiles = ClassFiles();
};

class ClassGameWindow : public ClassMode
{
protected:
    void SetUp() override
    {
        ClassMode::SetUp();
        WriteBytes(folder.Path() / "standardliste.txt", ListBytes(Lines()));
        program = std::make_unique<Program>();
        Game()->DecimalSeparator = ',';
        Game()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return TileCount(Game()) == MeasureCount; }));
        Dialogs::Recorded().clear();
    }
    void TearDown() override
    {
        program.reset();
        ClassMode::TearDown();
    }
    void Play(const char* name, std::initializer_list<int> tiles)
    {
        QTest::keyClicks(Game()->Edit1, name);
        QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
        for (int n : tiles)
            QTest::mouseClick(Game()->findChild<QWidget*>(QStringLiteral("TileLabel%1").arg(n)),
                              Qt::LeftButton);
    }
    // Plays and waits for the write of the class file.
    void PlayAndWrite(const char* name, std::initializer_list<int> tiles)
    {
        Play(name, tiles);
        ASSERT_TRUE(WritesDone());
    }
};

TEST_F(ClassGameWindow, WithoutAClassFolderNothingIsWritten)
{
    Play("Eva", {1, 2, 3, 5});
    EXPECT_EQ(FilesStartingWith(folder.Path(), ""), std::vector<std::string>{"standardliste.txt"});
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(ClassGameWindow, EveryGameOfTheRunReachesTheFolderOnceItIsBack)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    SetClassFolder(Q(classFolder));
    // The folder is not there: one message at the first failed write, the game goes on.
    PlayAndWrite("Eva", {1, 2, 3, 5});
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(Dialogs::Recorded()[0].startsWith(
        QStringLiteral("message: Dein Spiel konnte nicht in den Klassenordner")))
        << Dialogs::Recorded()[0].toStdString();
    PlayAndWrite("=Ali; \"Große\"", {1, 6, 7, 8});
    EXPECT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_EQ(Game()->Highscores.Entries().size(), 2u);

    // Back again: the next game writes all three into this run's one file.
    std::filesystem::create_directory(classFolder);
    PlayAndWrite("Zoe", {3, 2, 1, 9});
    EXPECT_EQ(Dialogs::Recorded().size(), 1);
    const auto files = FilesStartingWith(classFolder, "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(QString::fromStdString(files[0]), ThisRunsClassFile());
    const ClassFolderRead read = ReadClassFolder(classFolder.string());
    ASSERT_EQ(read.Games.size(), 3u);
    EXPECT_EQ(read.SkippedRows, 0);
    EXPECT_EQ(read.Games[0].Name, "Eva");
    EXPECT_EQ(read.Games[1].Name, "=Ali; \"Große\"");
    EXPECT_EQ(read.Games[2].Measures,
              (std::array<std::string, 4>{"Name 3", "Name 2", "Name 1", "Name 9"}));
    // m 2 + 1 + 1, c 8 - 2, v 2: 400 / 8 percent.
    EXPECT_EQ(read.Games[2].Rate, "50,00");
    EXPECT_EQ(read.Games[2].ListKind, "Standardliste");
    EXPECT_EQ(read.Games[2].ListFingerprint, ListFingerprint(ListOf(Lines())));

    // Gone again and back: one message again, and nothing lost.
    std::filesystem::remove_all(classFolder);
    PlayAndWrite("Max", {4, 5, 6, 7});
    EXPECT_EQ(Dialogs::Recorded().size(), 2);
    std::filesystem::create_directory(classFolder);
    PlayAndWrite("Ida", {4, 5, 6, 8});
    EXPECT_EQ(ReadClassFolder(classFolder.string()).Games.size(), 5u);
}

TEST_F(ClassGameWindow, AnOwnListIsMarkedAsSuch)
{
    std::vector<std::string> own = Lines();
    own[NameLine(5)] = "Eigene";
    WriteBytes(folder.Path() / "eigenliste.txt", ListBytes(own));
    program.reset();
    SetUp();
    SetClassFolder(Q(folder.Path()));
    PlayAndWrite("Eva", {1, 2, 3, 5});
    const ClassFolderRead read = ReadClassFolder(folder.Path().string());
    ASSERT_EQ(read.Games.size(), 1u);
    EXPECT_EQ(read.Games[0].ListKind, "eigene Liste");
    EXPECT_EQ(read.Games[0].ListFingerprint, ListFingerprint(ListOf(own)));
    EXPECT_EQ(read.Games[0].Measures[3], "Eigene");
}

TEST_F(ClassMode, TheArgumentNamesTheFolderOfThisRunOnly)
{
    const auto remembered = [] {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("profitrate"),
                         QStringLiteral("profitrate"))
            .value(QStringLiteral("Klasse/Ordner"));
    };
    SetClassFolder(QStringLiteral("/mnt/gewaehlt"));
    TakeClassFolderArgument({"profitrate", "--klasse", "klasse"});
    EXPECT_EQ(ClassFolder(), Q(folder.Path() / "klasse"));
    TakeClassFolderArgument({"profitrate", "--klasse=/mnt/schule/7b"});
    EXPECT_EQ(ClassFolder(), "/mnt/schule/7b");
    // Without a folder after it, the user is told and the folder stays.
    TakeClassFolderArgument({"profitrate", "--klasse"});
    EXPECT_EQ(ClassFolder(), "/mnt/schule/7b");
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(Dialogs::Recorded()[0].contains(QStringLiteral("fehlt der Klassenordner")));
    // Other arguments leave it as it is.
    TakeClassFolderArgument({"profitrate", "klasse"});
    EXPECT_EQ(ClassFolder(), "/mnt/schule/7b");
    // The next run finds only what was chosen with "Ordner wählen…".
    EXPECT_EQ(remembered(), "/mnt/gewaehlt");
    SetClassFolder(Q(folder.Path()));
    EXPECT_EQ(ClassFolder(), Q(folder.Path()));
    EXPECT_EQ(remembered(), Q(folder.Path()));
    // Leaving the class mode forgets both.
    TakeClassFolderArgument({"profitrate", "--klasse=/mnt/schule/7b"});
    SetClassFolder({});
    EXPECT_EQ(ClassFolder(), "");
    EXPECT_FALSE(remembered().isValid());
}

TEST_F(ClassGameWindow, EndeWritesTheGamesOnceTheFolderIsBack)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    SetClassFolder(Q(classFolder));
    PlayAndWrite("Eva", {1, 2, 3, 5});
    EXPECT_EQ(UnwrittenClassGames(), 1);
    std::filesystem::create_directory(classFolder);
    QTest::mouseClick(Game()->BitBtn3, Qt::LeftButton);
    // What the program does after "Ende".
    FinishClassGames();
    EXPECT_EQ(UnwrittenClassGames(), 0);
    EXPECT_EQ(ReadClassFolder(classFolder.string()).Games.size(), 1u);
    ASSERT_EQ(Dialogs::Recorded().size(), 1); // the failed write's message only
}

TEST_F(ClassGameWindow, AtTheEndAFileRemovedOrReplacedByAnotherIsWrittenAgain)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(classFolder);
    SetClassFolder(Q(classFolder));
    const struct
    {
        const char* name;
        std::function<void(const std::filesystem::path& file)> change;
        std::size_t files; // in the folder at the end
    } cases[] = {
        {"left as written", [](const auto&) {}, 1},
        {"removed by another", [](const auto& file) { std::filesystem::remove(file); }, 1},
        {"emptied by another", [](const auto& file) { WriteBytes(file, ""); }, 2},
        {"replaced by another's file",
         [](const auto& file) { WriteBytes(file, ClassCsv({}, ',', NewRunId())); }, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(classFolder);
        std::filesystem::create_directory(classFolder);
        ForgetClassGames();
        PlayAndWrite("Eva", {1, 2, 3, 5});
        ASSERT_EQ(UnwrittenClassGames(), 0);
        const std::filesystem::path file = classFolder / ThisRunsClassFile().toStdString();
        test.change(file);
        FinishClassGames();
        EXPECT_EQ(UnwrittenClassGames(), 0);
        EXPECT_EQ(FilesStartingWith(classFolder, "").size(), test.files);
        const ClassFolderRead read = ReadClassFolder(classFolder.string());
        ASSERT_EQ(read.Games.size(), 1u);
        EXPECT_EQ(read.Games[0].Name, "Eva");
    }
}

TEST_F(ClassGameWindow, AFileRemovedByAnotherWhileTheRunGoesOnIsWrittenAgain)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(classFolder);
    SetClassFolder(Q(classFolder));
    // No game and no "Ende" needed: the run looks at its file again every WatchInterval.
    ClassModeTimes().WatchInterval = Short;
    PlayAndWrite("Eva", {1, 2, 3, 5});
    const std::filesystem::path file = classFolder / ThisRunsClassFile().toStdString();
    const std::string written = ReadBytes(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 5000));
    ASSERT_TRUE(WritesDone());
    EXPECT_EQ(ReadBytes(file), written);
    EXPECT_TRUE(Dialogs::Recorded().isEmpty()) << Dialogs::Recorded().join('\n').toStdString();
}

TEST_F(ClassGameWindow, TheEndsQuestionGoesWhenTheSlowWriteHasStoredTheGames)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(classFolder);
    SetClassFolder(Q(classFolder));
    const ClassFileLayer saved = ClassFiles();
    // A write that goes on once the question is up.
    std::promise<void> goOn;
    ClassFiles().Write = [real = saved.Write, wait = goOn.get_future().share()](
                             const std::string& path, ClassFileState& state,
                             const std::vector<ClassRecord>& records, char separator) {
        wait.wait();
        return real(path, state, records, separator);
    };
    Play("Eva", {1, 2, 3, 5});
    ASSERT_TRUE(ClassWriteUnderWay());
    bool asked = false;
    bool leftOpen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() && !std::exchange(asked, true))
            goOn.set_value();
    });
    watch.start(20);
    // Should the question stay, it is closed after a while, and the test fails.
    QTimer::singleShot(10'000, [&] {
        if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            question->reject();
        }
    });
    Dialogs::SetRecording(false);
    FinishClassGames(Short);
    Dialogs::SetRecording(true);
    watch.stop();
    if (!asked)
        goOn.set_value();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(UnwrittenClassGames(), 0);
    EXPECT_EQ(ReadClassFolder(classFolder.string()).Games.size(), 1u);
    ASSERT_TRUE(WritesDone());
    ClassFiles() = saved;
}

TEST_F(ClassGameWindow, EndingTheClassModeLosesNoGameWithoutAsking)
{
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    SetClassFolder(Q(classFolder));
    PlayAndWrite("Eva", {1, 2, 3, 5});
    ASSERT_EQ(UnwrittenClassGames(), 1);
    Dialogs::Recorded().clear();
    ClassTab tab;
    // The folder is back: the game is written, then the mode ends without a question.
    std::filesystem::create_directory(classFolder);
    QTest::mouseClick(tab.EndButton, Qt::LeftButton);
    EXPECT_EQ(ClassFolder(), "");
    EXPECT_EQ(ReadClassFolder(classFolder.string()).Games.size(), 1u);
    EXPECT_TRUE(Dialogs::Recorded().isEmpty()) << Dialogs::Recorded().join('\n').toStdString();

    // Gone: the student is asked, and ends without the game only by saying so.
    const std::filesystem::path gone = folder.Path() / "weg";
    SetClassFolder(Q(gone));
    PlayAndWrite("Ali", {1, 2, 3, 6});
    ASSERT_EQ(UnwrittenClassGames(), 1);
    Dialogs::Recorded().clear();
    Dialogs::SetNextAnswer(QStringLiteral("Ohne sie beenden"));
    ClassTab again;
    ASSERT_TRUE(again.EndButton->isEnabled());
    QTest::mouseClick(again.EndButton, Qt::LeftButton);
    Dialogs::SetNextAnswer({});
    ASSERT_FALSE(Dialogs::Recorded().isEmpty());
    EXPECT_TRUE(Dialogs::Recorded().last().startsWith(
        QStringLiteral("question: 1 Spiel von dir ist noch nicht im Klassenordner")))
        << Dialogs::Recorded().last().toStdString();
    EXPECT_EQ(ClassFolder(), "");

    // A share that hangs holds the end for the bound only, then asks.
    ClassModeTimes().EndWait = Short;
    SetClassFolder(Q(folder.Path()));
    HungShare share;
    Play("Ida", {1, 2, 3, 7});
    ASSERT_TRUE(ClassWriteUnderWay());
    Dialogs::Recorded().clear();
    ClassTab hung;
    QTest::mouseClick(hung.EndButton, Qt::LeftButton);
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(Dialogs::Recorded()[0].startsWith(QStringLiteral("question: ")));
    EXPECT_EQ(ClassFolder(), "");
}

TEST_F(ClassGameWindow, AShareThatHangsHoldsNeitherTheGameNorTheEnd)
{
    SetClassFolder(Q(folder.Path()));
    HungShare share;
    // A pick and the end of a round come back while the write hangs.
    Play("Eva", {1, 2, 3, 5});
    EXPECT_EQ(Game()->Highscores.Entries().size(), 1u);
    EXPECT_TRUE(ClassWriteUnderWay());
    Play("Ali", {1, 2, 3, 6});
    EXPECT_EQ(Game()->Highscores.Entries().size(), 2u);
    // The end waits for the bound only, then asks; ended without them here.
    FinishClassGames(Short);
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(Dialogs::Recorded()[0].startsWith(
        QStringLiteral("question: 2 Spiele von dir sind noch nicht im Klassenordner")))
        << Dialogs::Recorded()[0].toStdString();
    // Or saved elsewhere.
    const std::filesystem::path saved = folder.Path() / "meine.csv";
    Dialogs::SetNextAnswer(QStringLiteral("Als CSV speichern…"));
    Dialogs::SetNextDialogAnswer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(Q(saved));
        return int(QDialog::Accepted);
    });
    FinishClassGames(Short);
    Dialogs::SetNextDialogAnswer({});
    Dialogs::SetNextAnswer({});
    std::vector<ClassGame> games;
    ParseClassCsv(ReadBytes(saved), "x", games);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].Name, "Ali");
    // Back again: the writes fail, are told once, and the games stay unwritten.
    share.Release();
    ASSERT_TRUE(WritesDone());
    EXPECT_EQ(UnwrittenClassGames(), 2);
}

// A game of the measures named, with m, c and v as the list of Lines() gives them ("Name 1" and
// "Name 2" add 1 to m, "Name 3" takes 2 from c), and the rate claimed: a rate that the measures
// do not give marks the game as not matching its list.
ClassRecord Record(const std::string& name, std::array<std::string, 4> measures, float rate,
                   const std::string& list)
{
    GameValues values{2, 8, 2, rate, false};
    for (const std::string& measure : measures) {
        values.m += measure == "Name 1" || measure == "Name 2" ? 1.0f : 0.0f;
        values.c -= measure == "Name 3" ? 2.0f : 0.0f;
    }
    return {{name, std::move(measures), values, "16.12.2026 07:01"}, list, ""};
}

// Writes records as a run of its own under name.
void WriteAs(const std::string& folder, const std::string& name,
             const std::vector<ClassRecord>& records, char decimalSeparator)
{
    ClassFileState state{name};
    WriteClassFile(folder, state, records, decimalSeparator);
}

class ClassPage : public ClassMode
{
protected:
    void SetUp() override
    {
        ClassMode::SetUp();
        classFolder = folder.Path() / "klasse";
        std::filesystem::create_directory(classFolder);
        const std::string ours = ListColumnText(list, true);
        WriteAs(classFolder.string(), "profitrate-a.csv",
                {Record("Eva", {"Name 1", "Name 2", "Name 6", "Name 7"}, 40, ours),
                 Record("Eva", {"Name 5", "Name 1", "Name 3", "Name 2"}, 50, ours)},
                ',');
        WriteAs(
            classFolder.string(), "profitrate-b.csv",
            {Record("<b>Ali</b>", {"Name 3", "Name 2", "Name 1", "Name 5"}, 50, ours),
             Record("Zoe", {"Name 1", "Name 2", "Name 3", "Name 5"}, 99, "eigene Liste 01234567")},
            ',');
        WriteBytes(classFolder / "notizen.txt", "Hausaufgaben");
        WriteBytes(
            classFolder / "profitrate-c.csv",
            ClassCsv({Record("Ida", {"Name 6", "Name 7", "Name 8", "Name 9"}, 20, ours)}, ',') +
                "Kaputt;\r\n");
        SetClassFolder(Q(classFolder));
        tab = std::make_unique<ClassTab>();
        tab->resize(760, 560);
        tab->SetList(list, ',');
    }
    void TearDown() override
    {
        tab.reset();
        ClassMode::TearDown();
    }
    // Shows the tab and waits for its first read.
    void ShowAndWait(int rows)
    {
        tab->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->Model->rowCount() == rows; }, 5000))
            << tab->Model->rowCount();
    }
    QString Cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return tab->Model->index(row, column).data(role).toString();
    }
    static QList<qreal> Values(QChartView* chart)
    {
        const auto* series = static_cast<QBarSeries*>(chart->chart()->series().constFirst());
        QList<qreal> values;
        for (int i = 0; i < series->barSets().constFirst()->count(); ++i)
            values << series->barSets().constFirst()->at(i);
        return values;
    }

    const MeasureList list = ListOf(Lines());
    std::filesystem::path classFolder;
    std::unique_ptr<ClassTab> tab;
};

TEST_F(ClassPage, ShowsEveryGameSortedWithTheOtherListApart)
{
    ShowAndWait(5);
    EXPECT_EQ(Cell(0, 0), "Eva");
    EXPECT_EQ(Cell(0, 8), "50,00");
    EXPECT_EQ(Cell(1, 0), "<b>Ali</b>"); // a name is text, never markup
    EXPECT_EQ(Cell(2, 8), "40,00");
    EXPECT_EQ(Cell(3, 0), "Ida");
    EXPECT_EQ(Cell(4, 0), "Zoe");
    // The list by its kind, in the words of the CSV; the fingerprint only in the tooltip; the
    // other list by its grey and italics.
    EXPECT_EQ(Cell(4, 10), "eigene Liste");
    EXPECT_TRUE(tab->Model->index(4, 10).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_TRUE(tab->Model->index(4, 0).data(ClassGamesModel::OtherListRole).toBool());
    EXPECT_TRUE(Cell(4, 10, Qt::ToolTipRole).contains("Fingerabdruck der Liste: 01234567"));
    EXPECT_EQ(Cell(0, 10), "Standardliste");
    EXPECT_TRUE(Cell(4, 0, Qt::ToolTipRole).contains("anderen Maßnahmenliste"));
    EXPECT_FALSE(Cell(3, 0, Qt::ToolTipRole).contains("anderen Maßnahmenliste"));
    EXPECT_EQ(tab->Model->OtherListFrom(), 4u);

    EXPECT_EQ(tab->Notes->text(),
              "1 Datei im Ordner ist keine Spieldatei dieses Programms, ist beschädigt oder zu "
              "groß und wurde übersprungen. 1 unlesbare Zeile wurde übersprungen. 1 Spiel wurde "
              "mit einer anderen Maßnahmenliste gespielt; es steht grau am Ende der Tabelle.");
    // m 2 + 1 + 1, c 8 - 2, v 2: 400 / 8 = 50 percent at best, reached by Eva and Ali; three
    // different sets of four.
    EXPECT_EQ(tab->Sentences->text(),
              "Die Klasse hat die beste Auswahl gefunden (50,00 %, Eva und <b>Ali</b>): Name 5, "
              "Name 1, Name 3 und Name 2.\n"
              "Die Klasse hat 3 der 3.060 möglichen Auswahlen ausprobiert.");
    EXPECT_FALSE(tab->BestButton->isEnabled()) << "nothing better to show";

    // Picks of the four games with this list, counted by hand; then the rates 50, 50, 40, 20
    // in bins of 5: 20 to 25 one, 40 to 45 one, 50 to 55 two.
    EXPECT_EQ(Values(tab->PicksChart),
              (QList<qreal>{3, 3, 2, 0, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(tab->RatesChart), (QList<qreal>{1, 0, 0, 0, 1, 0, 2}));

    // Each player's best only: the table, the charts, the sentences, the CSV and the print.
    QTest::mouseClick(tab->BestOnly, Qt::LeftButton);
    ASSERT_TRUE(tab->BestOnly->isChecked());
    ASSERT_EQ(tab->Model->rowCount(), 4);
    EXPECT_EQ(Cell(0, 0), "Eva");
    EXPECT_EQ(Cell(1, 0), "<b>Ali</b>");
    EXPECT_EQ(Cell(2, 0), "Ida");
    EXPECT_EQ(Cell(3, 0), "Zoe");
    // Eva's {5,1,3,2}, Ali's {3,2,1,5}, Ida's {6,7,8,9}; the rates 50, 50 and 20.
    EXPECT_EQ(Values(tab->PicksChart),
              (QList<qreal>{2, 2, 2, 0, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(tab->RatesChart), (QList<qreal>{1, 0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(tab->Sentences->text().endsWith("Die Klasse hat 2 der 3.060 möglichen Auswahlen "
                                                "ausprobiert."))
        << tab->Sentences->text().toStdString();
    EXPECT_EQ(tab->ShownGames().size(), 4u);
    EXPECT_EQ(tab->Printout().Rows.size(), 4);
    EXPECT_TRUE(tab->Printout().Paragraphs.contains("Nur das beste Spiel je Spieler."));
}

TEST_F(ClassPage, RefreshesByItselfWhenAFileChanges)
{
    ClassModeTimes().PollInterval = Short;
    ShowAndWait(5);
    WriteAs(
        classFolder.string(), "profitrate-d.csv",
        {Record("Max", {"Name 1", "Name 2", "Name 3", "Name 6"}, 50, ListColumnText(list, true))},
        ',');
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->Model->rowCount() == 6; }, 5000));
}

TEST_F(ClassPage, TellsOfAFolderThatIsGoneAndKeepsWorking)
{
    SetClassFolder(Q(folder.Path() / "fehlt"));
    tab->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab->Notes->text().contains("nicht erreichbar"); }, 5000));
    EXPECT_EQ(tab->Model->rowCount(), 0);
    EXPECT_FALSE(tab->SaveButton->isEnabled());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
    // Chosen again in the tab, with the folder dialog.
    Dialogs::SetNextDialogAnswer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(Q(classFolder));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(tab->ChooseButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClassFolder() == Q(classFolder); }, 5000));
    Dialogs::SetNextDialogAnswer({});
    EXPECT_TRUE(tab->ChooseButton->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->Model->rowCount() == 5; }, 5000));
}

TEST_F(ClassPage, WithoutAFolderItSaysHowToChooseOne)
{
    SetClassFolder({});
    tab->show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab->Notes->text().startsWith("Noch kein Klassenordner gewählt."); }, 5000));
    EXPECT_EQ(tab->FolderLabel->text(), "keiner");
}

TEST_F(ClassPage, SavesTheWholeClassAsOneCsv)
{
    ShowAndWait(5);
    const std::filesystem::path saved = folder.Path() / "ganze-klasse.csv";
    Dialogs::SetNextDialogAnswer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(Q(saved));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(tab->SaveButton, Qt::LeftButton);
    Dialogs::SetNextDialogAnswer({});
    std::vector<ClassGame> games;
    const ClassFileRead read = ParseClassCsv(ReadBytes(saved), "x", games);
    EXPECT_TRUE(read.Ours);
    ASSERT_EQ(games.size(), 5u);
    EXPECT_EQ(games[1].Name, "<b>Ali</b>");
    EXPECT_EQ(games[4].ListKind, "eigene Liste");
    // The two ratios as the students' files hold them: Eva's m 4, c 6, v 2.
    EXPECT_EQ(games[0].SurplusRate, "200,00");
    EXPECT_EQ(games[0].Composition, "3,00");
    // Proposed under today's date, so that last lesson's file stays.
    EXPECT_EQ(ClassTab::SaveFileName(),
              "Klasse " + QDate::currentDate().toString("yyyy-MM-dd") + ".csv");
}

TEST_F(ClassPage, EndsTheClassModeAndShowsOneNoteForWhatItSkipped)
{
    // A read that runs out of memory: one note, never a box, however often the tab reads.
    const ClassFileLayer saved = ClassFiles();
    // Shared with a read that may still be under way at the test's end.
    auto reads = std::make_shared<std::atomic<int>>(0);
    ClassFiles().Read = [reads](const std::string&, ClassFolderCache*) -> ClassFolderRead {
        ++*reads;
        throw std::bad_alloc();
    };
    ClassModeTimes().PollInterval = Short;
    tab->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return *reads >= 2; }, 5000));
    ClassFiles() = saved;
    EXPECT_TRUE(tab->Notes->text().contains("Nicht alle Spiele des Ordners wurden gelesen"))
        << tab->Notes->text().toStdString();
    EXPECT_TRUE(Dialogs::Recorded().isEmpty()) << Dialogs::Recorded().join('\n').toStdString();

    ASSERT_TRUE(tab->EndButton->isEnabled());
    QTest::mouseClick(tab->EndButton, Qt::LeftButton);
    EXPECT_EQ(ClassFolder(), "");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab->Notes->text().startsWith("Noch kein Klassenordner gewählt."); }, 5000));
    EXPECT_FALSE(tab->EndButton->isEnabled());
}

TEST_F(ClassPage, AReadThatHangsHoldsNeitherTheTabNorItsEnd)
{
    auto share = std::make_unique<HungShare>();
    tab->show();
    // The window's thread is free: the tab answers, and goes without waiting for the read.
    QTest::mouseClick(tab->EndButton, Qt::LeftButton);
    EXPECT_EQ(ClassFolder(), "");
    tab.reset();
    share.reset();
}

TEST_F(ClassPage, OnAShareThatHangsFromTheStartTheTabSaysSoAndTheFolderCanBeChosen)
{
    auto share = std::make_unique<HungShare>();
    ClassModeTimes().SlowRead = Short;
    // Long enough to see the window answer many times meanwhile.
    ClassModeTimes().EndWait = 600;
    tab->show();
    // Opened on a share that never answers: no read comes back, and the note says why.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab->Notes->text().contains("antwortet gerade nicht"); }, 5000))
        << tab->Notes->text().toStdString();
    // "Ordner wählen…": the window answers meanwhile, and the dialog opens in the home folder
    // once the bound has passed, never in the folder that hangs.
    QString openedIn;
    const std::filesystem::path chosen = folder.Path() / "neu";
    std::filesystem::create_directory(chosen);
    Dialogs::SetNextDialogAnswer([&](QDialog& dialog) {
        openedIn = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        static_cast<QFileDialog&>(dialog).selectFile(Q(chosen));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(tab->ChooseButton, Qt::LeftButton);
    EXPECT_FALSE(tab->ChooseButton->isEnabled()) << "one dialog at a time";
    int answered = 0;
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, [&] { ++answered; });
    ping.start(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClassFolder() == Q(chosen); }, 5000));
    Dialogs::SetNextDialogAnswer({});
    EXPECT_GE(answered, ClassModeTimes().EndWait / 50 / 2) << "the window's thread was held";
    EXPECT_EQ(openedIn, QDir::homePath());
    EXPECT_TRUE(tab->ChooseButton->isEnabled());
    tab.reset();
    share.reset();
}

TEST_F(ClassPage, TheViewSurvivesADropAndUpdatesWhenTheFolderIsBack)
{
    // Counts the reads; shared with a read that may still be under way at the test's end.
    auto reads = std::make_shared<std::atomic<int>>(0);
    ClassFiles().Read = [reads, real = ClassFiles().Read](const std::string& folder,
                                                          ClassFolderCache* cache) {
        ++*reads;
        return real(folder, cache);
    };
    ClassModeTimes().PollInterval = Short;
    ShowAndWait(5);
    // The share drops: the view stays, with the time it was read, and can be saved and printed.
    const std::filesystem::path away = folder.Path() / "weg";
    std::filesystem::rename(classFolder, away);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tab->Notes->text().contains("Ordner gerade nicht erreichbar"); }, 5000))
        << tab->Notes->text().toStdString();
    EXPECT_TRUE(tab->Notes->text().startsWith("Stand ")) << tab->Notes->text().toStdString();
    EXPECT_EQ(tab->Model->rowCount(), 5);
    EXPECT_EQ(Cell(0, 0), "Eva");
    EXPECT_FALSE(tab->Sentences->text().isEmpty());
    EXPECT_TRUE(tab->SaveButton->isEnabled());
    EXPECT_TRUE(tab->PrintButton->isEnabled());
    EXPECT_EQ(tab->ShownGames().size(), 5u);
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
    // Still away at the next reads: nothing changes. A read starts once the one before is
    // shown.
    const int readsBefore = *reads;
    ASSERT_TRUE(QTest::qWaitFor([&] { return *reads >= readsBefore + 2; }, 5000));
    EXPECT_EQ(tab->Model->rowCount(), 5);

    // Back, with a game more: updated by itself, the note gone.
    std::filesystem::rename(away, classFolder);
    WriteAs(
        classFolder.string(), "profitrate-d.csv",
        {Record("Max", {"Name 1", "Name 2", "Name 3", "Name 6"}, 50, ListColumnText(list, true))},
        ',');
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->Model->rowCount() == 6; }, 5000));
    EXPECT_FALSE(tab->Notes->text().contains("nicht erreichbar"));
}

TEST_F(ClassPage, AReadThatTakesLongSaysSo)
{
    ClassModeTimes().PollInterval = Short;
    ShowAndWait(5);
    HungShare share;
    ClassModeTimes().SlowRead = Short;
    // The next poll hangs: the last view stays, and after a while the note says so.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab->Notes->text().contains("antwortet gerade nicht"); }, 5000))
        << tab->Notes->text().toStdString();
    EXPECT_EQ(tab->Model->rowCount(), 5);
    tab.reset();
}

TEST_F(ClassPage, AClickOnAHeaderSortsNumbersAsNumbers)
{
    WriteAs(
        classFolder.string(), "profitrate-d.csv",
        {Record("anna", {"Name 1", "Name 2", "Name 3", "Name 6"}, 100, ListColumnText(list, true)),
         Record("Bert", {"Name 1", "Name 2", "Name 3", "Name 7"}, 9, ListColumnText(list, true))},
        ',');
    ShowAndWait(7);
    QHeaderView* header = tab->Table->horizontalHeader();
    // Name and rate come first.
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(header->logicalIndex(1), 8);
    const auto column = [&](int logical) {
        QStringList shown;
        for (int row = 0; row < tab->Sorted->rowCount(); ++row)
            shown << tab->Sorted->index(row, logical).data().toString();
        return shown;
    };
    const auto click = [&](int logical) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + 4, header->height() / 2));
    };
    const struct
    {
        const char* name;
        int column;
        QStringList wanted;
    } clicks[] = {
        {"rate, highest first", 8, {"50,00", "50,00", "40,00", "20,00", "100,00", "99,00", "9,00"}},
        {"rate again, lowest first",
         8,
         {"20,00", "40,00", "50,00", "50,00", "9,00", "99,00", "100,00"}},
        {"name, ascending and without regard to case",
         0,
         {"<b>Ali</b>", "Eva", "Eva", "Ida", "anna", "Bert", "Zoe"}},
    };
    for (const auto& test : clicks) {
        SCOPED_TRACE(test.name);
        click(test.column);
        EXPECT_EQ(column(test.column), test.wanted);
    }
    // The games that do not count stay below the others in either order: Zoe's of another list,
    // and anna's 100 and Bert's 9, which their measures do not give.
    EXPECT_EQ(tab->Sorted->index(6, 0).data().toString(), "Zoe");
    EXPECT_EQ(tab->Sorted->index(4, 10).data().toString(), "nicht prüfbar: Standardliste");
}

// The texts of a column as the view shows them: none cut where it is a number or a time.
void ExpectNumbersInFull(ClassTab& tab)
{
    const QFontMetrics metrics = tab.Table->fontMetrics();
    for (const int column : {5, 6, 7, 8, 9})
        for (int row = 0; row < tab.Model->rowCount(); ++row) {
            const QString text = tab.Model->index(row, column).data().toString();
            ASSERT_GE(tab.Table->columnWidth(column), metrics.horizontalAdvance(text) + 6)
                << "column " << column << ": " << text.toStdString();
        }
}

TEST_F(ClassPage, ColumnsAreFittedAtEveryReadAndResizeAndNumbersNeverCut)
{
    ClassModeTimes().PollInterval = Short;
    ShowAndWait(5);
    ExpectNumbersInFull(*tab);
    // A later game with longer numbers and a long name: refitted, the numbers in full, and all
    // columns in sight without scrolling sideways.
    const std::string longName(60, 'Q');
    ClassRecord big =
        Record(longName, {"Arbeitstag verlängern um zwei Stunden", "Name 2", "Name 3", "Name 6"},
               1234.5f, ListColumnText(list, true));
    big.Game.Final.m = 10;
    WriteAs(classFolder.string(), "profitrate-d.csv", {big}, ',');
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->Model->rowCount() == 6; }, 5000));
    ExpectNumbersInFull(*tab);
    for (const int width : {760, 1366, 1920}) {
        SCOPED_TRACE(width);
        tab->resize(width, 560);
        QApplication::processEvents();
        ExpectNumbersInFull(*tab);
        int columns = 0;
        for (int column = 0; column < tab->Model->columnCount(); ++column)
            columns += tab->Table->columnWidth(column);
        EXPECT_LE(columns, tab->Table->viewport()->width());
        // A cut name shows whole in its tooltip.
        // Its numbers are not what its measures give: it stands first among those that do
        // not count.
        const QModelIndex name = tab->Model->index(int(tab->Model->OtherListFrom()), 0);
        EXPECT_EQ(name.data().toString().toStdString(), longName);
        EXPECT_TRUE(name.data(Qt::ToolTipRole)
                        .toString()
                        .startsWith(QString::fromStdString(longName) + '\n'));
    }
}

TEST_F(ClassPage, NumbersOfAFileOfAnotherLocaleAreShownInOurs)
{
    // m 2 + 1, c 8 - 2, v 2: 37.5 percent, written as "37.50".
    const std::filesystem::path other = folder.Path() / "andere";
    std::filesystem::create_directory(other);
    WriteAs(other.string(), "profitrate-d.csv",
            {Record("Max", {"Name 1", "Name 3", "Name 6", "Name 7"}, 37.5f,
                    ListColumnText(list, true))},
            '.');
    SetClassFolder(Q(other));
    ShowAndWait(1);
    EXPECT_EQ(Cell(0, 0), "Max");
    EXPECT_EQ(Cell(0, 8), "37,50");
    EXPECT_EQ(Cell(0, 5), "3,00");
    EXPECT_EQ(Cell(0, 10), "Standardliste") << "the game counts";
    EXPECT_TRUE(tab->Sentences->text().contains("37,50 %")) << tab->Sentences->text().toStdString();
}

TEST_F(ClassPage, TheBestPossibleSetOnlyWhenAskedFor)
{
    // Eva's 40 is the best of this folder: short of the list's 50.
    SetClassFolder(Q(folder.Path() / "andere"));
    std::filesystem::create_directory(folder.Path() / "andere");
    WriteAs(
        (folder.Path() / "andere").string(), "profitrate-a.csv",
        {Record("Eva", {"Name 1", "Name 2", "Name 6", "Name 7"}, 40, ListColumnText(list, true))},
        ',');
    ShowAndWait(1);
    EXPECT_FALSE(tab->Sentences->text().contains("Beste mögliche Auswahl"));
    ASSERT_TRUE(tab->BestButton->isEnabled());
    QTest::mouseClick(tab->BestButton, Qt::LeftButton);
    EXPECT_TRUE(tab->Sentences->text().contains(
        "Beste mögliche Auswahl der Liste: Name 1, Name 2, Name 3 und Name 5 mit 50,00 %."))
        << tab->Sentences->text().toStdString();
    EXPECT_FALSE(tab->BestButton->isEnabled());
}

// A layer whose check of the folder waits until released, and says whether it was asked and
// whether the looks that asked have ended.
class CheckedShare
{
public:
    CheckedShare() : saved_(ClassFiles())
    {
        ClassFiles().Writable = [this, hung = release_.get_future().share(), looks = looks_,
                                 real = saved_.Writable](const std::string& path) {
            asked_ = true;
            if (hang_)
                hung.wait();
            return real(path);
        };
    }
    ~CheckedShare()
    {
        Release();
        ClassFiles() = saved_;
    }
    void Hang() { hang_ = true; }
    void Release()
    {
        if (!released_)
            release_.set_value();
        released_ = true;
    }
    bool Asked() const { return asked_; }
    // Whether every look has ended, its answer handed to the window's thread: the thread of a
    // look holds a copy of the layer until then.
    bool LooksEnded() const { return looks_.use_count() == 2; } // ours and the layer's

private:
    ClassFileLayer saved_;
    std::shared_ptr<int> looks_ = std::make_shared<int>();
    std::promise<void> release_;
    std::atomic<bool> hang_ = false, asked_ = false;
    bool released_ = false;
};

TEST_F(ClassMode, TheFolderIsCheckedAtTheStartAndTheUserToldOnce)
{
    const QString missing = Q(folder.Path() / "7b-tippfehler");
    const QString there = Q(folder.Path());
    // A group folder without the sticky bit, where a student may delete another's file, and
    // one with it.
    const std::filesystem::path open = folder.Path() / "offen";
    const std::filesystem::path sticky = folder.Path() / "sticky";
    std::filesystem::create_directory(open);
    std::filesystem::create_directory(sticky);
    std::filesystem::permissions(open, std::filesystem::perms(0775));
    std::filesystem::permissions(sticky, std::filesystem::perms(01775));
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
    const struct
    {
        const char* name;
        QString folder;
        bool hangs;
        QString told; // the start of the message, empty for none
    } cases[] = {
        {"a typo after --klasse", missing, false,
         "message: Der Klassenordner \"" + missing + "\" ist nicht da oder nicht erreichbar."},
        {"a folder that is there", there, false, ""},
        {"a share that does not answer", there, true,
         "message: Der Klassenordner \"" + there + "\" antwortet nicht."},
        {"a group folder without the sticky bit", Q(open), false,
         "message: Im Klassenordner \"" + Q(open) +
             "\" kann jeder, der dort schreiben darf, "
             "auch deine Datei löschen"},
        {"a group folder with the sticky bit", Q(sticky), false, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Dialogs::Recorded().clear();
        CheckedShare share;
        // The bound passes only where the share never answers, so that the test waits for it;
        // elsewhere the answer comes first.
        ClassModeTimes().StartCheckWait = test.hangs ? Short : programTimes.StartCheckWait;
        if (test.hangs)
            share.Hang();
        TakeClassFolderArgument({"profitrate", "--klasse", test.folder});
        CheckClassFolderAtStart(); // returns at once, whatever the share does
        if (test.told.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.LooksEnded(); }, 5000));
            ASSERT_TRUE(PostedCallsDone());
            ASSERT_TRUE(share.Asked());
            EXPECT_TRUE(Dialogs::Recorded().isEmpty())
                << Dialogs::Recorded().join('\n').toStdString();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([] { return !Dialogs::Recorded().isEmpty(); }, 5000));
            ASSERT_EQ(Dialogs::Recorded().size(), 1);
            EXPECT_TRUE(Dialogs::Recorded()[0].startsWith(test.told))
                << Dialogs::Recorded()[0].toStdString();
        }
        // The answer of a share that comes back late tells nothing more.
        share.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return share.LooksEnded(); }, 5000));
        ASSERT_TRUE(PostedCallsDone());
        EXPECT_LE(Dialogs::Recorded().size(), 1);
        ForgetClassGames();
    }
}

// A class of 30 with three games each, on a list of long names; two students named Max on two
// computers.
class ClassOfThirty : public ClassMode
{
protected:
    void SetUp() override
    {
        ClassMode::SetUp();
        std::vector<std::string> lines = Lines();
        // In the list file's Windows-1252.
        const char* names[] = {"Vollautomatisierung",
                               "Arbeitstag verl\xE4ngern um zwei Stunden",
                               "Mehrschichtbetrieb",
                               "L\xF6hne senken",
                               "\xDC"
                               "berstunden bezahlen",
                               "Fair produzieren"};
        for (int n = 1; n <= 6; ++n)
            lines[std::size_t(NameLine(n))] = names[n - 1];
        list = ListOf(lines);
        const char* students[] = {
            "Anna", "Ben",  "Cem",  "Dana", "Emil",  "Fatma", "Gero", "Hanna",  "Ilias", "Jana",
            "Kai",  "Lea",  "Max",  "Mia",  "Noah",  "Ole",   "Pia",  "Quirin", "Rana",  "Sven",
            "Tara", "Ugur", "Vera", "Wim",  "Xenia", "Yusuf", "Zoe",  "Jonas",  "Max",   "Lina"};
        classFolder = folder.Path() / "7b";
        std::filesystem::create_directory(classFolder);
        const std::string ours = ListColumnText(list, true);
        for (int s = 0; s < 30; ++s) {
            std::vector<ClassRecord> records;
            for (int g = 0; g < 3; ++g) {
                const int n = s * 3 + g;
                // Played with the list, so that every game counts.
                const std::array<int, 4> picks = {1 + n % 6, 1 + (n + 1) % 6, 7 + n % 5,
                                                  12 + n % 6};
                ::Game played;
                played.NewGame();
                std::array<std::string, 4> measures;
                for (std::size_t i = 0; i < 4; ++i) {
                    played.TakeMeasure(picks[i], list, ',');
                    measures[i] = Cp1252ToUtf8(list.Line(NameLine(picks[i])));
                }
                ClassRecord record = Record(students[s], measures, played.Rate(), ours);
                record.Game.Final = {played.m(), played.c(), played.v(), played.Rate(), false};
                record.Computer = s == 28 ? "0bbb" : "aaaa";
                // Everyone guessed "steigt" each time; what happened varies.
                for (std::size_t pick = 0; pick < 4; ++pick) {
                    record.Game.Predictions[pick] = Direction::Rises;
                    record.Game.Effects[pick] = (n + int(pick)) % 3 == 0   ? Direction::Rises
                                                : (n + int(pick)) % 3 == 1 ? Direction::Falls
                                                                           : Direction::Stays;
                }
                records.push_back(record);
            }
            WriteAs(classFolder.string(), "profitrate-" + std::to_string(100 + s) + ".csv", records,
                    ',');
        }
        SetClassFolder(Q(classFolder));
    }

    MeasureList list;
    std::filesystem::path classFolder;
};

TEST_F(ClassOfThirty, PrintsAsAClassTableWithTheChartsOnAPageOfTheirOwn)
{
    ClassTab tab;
    tab.resize(760, 560);
    tab.SetList(list, ',');
    tab.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.Model->rowCount() == 90; }, 5000));
    const PrintedTable printout = tab.Printout();
    EXPECT_TRUE(printout.Title.startsWith("Klasse 7b – Stand ")) << printout.Title.toStdString();
    EXPECT_EQ(printout.Headers.value(1), "Profitrate in %") << "name and rate first";
    EXPECT_EQ(printout.Rows.size(), 90);
    EXPECT_EQ(printout.Charts.size(), 2);
    EXPECT_TRUE(printout.ChartNotes.value(0).contains("1 Vollautomatisierung"));
    // The class's guesses under the sentences, as the tab shows them.
    EXPECT_TRUE(printout.Paragraphs.join('\n').contains("Am häufigsten falsch geschätzt"))
        << printout.Paragraphs.join('\n').toStdString();
    EXPECT_EQ(PrintOrientation(printout), QPageLayout::Landscape);
    const PrintedLayout layout = PrintAndCheck(printout, folder.Path() / "Klasse.pdf");
    // The table's pages, then one page for both charts.
    EXPECT_EQ(layout.Pages, layout.FirstRowOfPage.size() + 1);
    EXPECT_LE(layout.FirstRowOfPage.size(), 5);
    // Max on two computers: two players, each by the label of the computer.
    bool computerA = false, computerB = false;
    for (const QStringList& row : printout.Rows) {
        computerA = computerA || row[0] == "Max (Computer aaaa)";
        computerB = computerB || row[0] == "Max (Computer 0bbb)";
    }
    EXPECT_TRUE(computerA && computerB);

    // Each player's best only: the guesses count those games alone, on the tab and in print.
    const QString all = tab.Predictions->Guesses->text();
    tab.BestOnly->setChecked(true);
    const QString best = tab.Predictions->Guesses->text();
    EXPECT_NE(best, all);
    EXPECT_TRUE(tab.Printout().Paragraphs.join('\n').contains(best)) << best.toStdString();
}

TEST_F(ClassOfThirty, FitsTheScreenOfALaptopAndOfADesktop)
{
    ResultsWindow window;
    window.ClassPage->SetList(list, ',');
    window.Tabs->setCurrentWidget(window.ClassPage);
    const char* look = std::getenv("PROFITRATE_LOOK"); // a folder: wait there for a screenshot
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        // The screen less a panel and the window's frame.
        window.setGeometry(QRect(QPoint(0, 0), screen - QSize(10, 70)));
        window.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window.ClassPage->Model->rowCount() == 90; }, 5000));
        QApplication::processEvents();
        ExpectNumbersInFull(*window.ClassPage);
        EXPECT_FALSE(window.ClassPage->Table->horizontalScrollBar()->isVisible())
            << "no sideways scrolling";
        if (look) {
            const auto folder = std::filesystem::path(look);
            WriteBytes(folder / ("ready-" + std::to_string(screen.width())), "");
            // Goes on after a while without the screenshot, too.
            [[maybe_unused]] const bool taken = QTest::qWaitFor(
                [&] {
                    return std::filesystem::exists(folder /
                                                   ("next-" + std::to_string(screen.width())));
                },
                30000);
        }
    }
}

// Where a student's laptop puts it on a screen of 1366 × 768, less the frames and the title bar:
// beside a game window of 794 pixels, or over its tiles beside its final rate.
TEST_F(ClassOfThirty, UsableOnALaptopScreen)
{
    for (const int width : {1366 - 794 - 16, 464 + (1366 - 794) / 2 - 8}) {
        SCOPED_TRACE(width);
        const QSize laptop(width, 768 - 30);
        ResultsWindow window;
        window.ClassPage->SetList(list, ',');
        window.Tabs->setCurrentWidget(window.ClassPage);
        window.resize(laptop);
        window.show();
        ClassTab& tab = *window.ClassPage;
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab.Model->rowCount() == 90; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.Predictions->Guesses->text().isEmpty(); }));
        QApplication::processEvents();
        // The window manager cannot make it smaller than its contents ask for: on every tab they
        // fit the screen, so nothing runs off its bottom.
        EXPECT_LE(window.minimumSizeHint().width(), laptop.width());
        EXPECT_LE(window.minimumSizeHint().height(), laptop.height());
        ASSERT_EQ(window.size(), laptop);

        // Every control of the tab and the window in sight, or scrolled into sight in the page.
        QWidget* page = tab.Scroll->widget();
        const QList<QWidget*> controls = {
            tab.ChooseButton,        tab.EndButton,      tab.BestOnly,
            tab.SaveButton,          tab.PrintButton,    tab.BestButton,
            tab.Predictions->Switch, window.CloseButton, window.PredictionsSwitch};
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            ASSERT_TRUE(control->isVisibleTo(&window));
            if (page->isAncestorOf(control)) {
                tab.Scroll->ensureWidgetVisible(control);
                QApplication::processEvents();
                const QRect seen(control->mapTo(tab.Scroll->viewport(), QPoint()), control->size());
                EXPECT_TRUE(tab.Scroll->viewport()->rect().contains(seen));
            } else {
                EXPECT_TRUE(window.rect().contains(
                    QRect(control->mapTo(&window, QPoint()), control->size())));
            }
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << "its text cut";
        }

        // The table shows eight rows at least, the others scroll inside it; the numbers whole.
        const int row = tab.Table->verticalHeader()->defaultSectionSize();
        EXPECT_GE(tab.Table->viewport()->height(), ClassTab::MinimumRows * row);
        EXPECT_GT(tab.Table->verticalScrollBar()->maximum(), 0);
        ExpectNumbersInFull(tab);
        // Beside the final rate there is room for every column without scrolling sideways.
        if (width > 600) {
            EXPECT_FALSE(tab.Table->horizontalScrollBar()->isVisible()) << "sideways scrolling";
        }
        // No column narrower than a few letters; a measure's header keeps its number.
        const int few = tab.Table->fontMetrics().horizontalAdvance(QStringLiteral("Ma…"));
        for (int column = 0; column < tab.Model->columnCount(); ++column)
            EXPECT_GE(tab.Table->columnWidth(column), few) << "column " << column;
        for (int pick = 1; pick <= 4; ++pick)
            EXPECT_TRUE(tab.Model->headerData(pick, Qt::Horizontal, Qt::DisplayRole)
                            .toString()
                            .endsWith(QString::number(pick)));

        // The guesses, down to the most misjudged measures, whole and reached by scrolling.
        QLabel* guesses = tab.Predictions->Guesses;
        EXPECT_TRUE(guesses->text().contains("Am häufigsten falsch geschätzt"));
        EXPECT_GE(guesses->height(), guesses->heightForWidth(guesses->width()));
        const int bottom = guesses->mapTo(page, QPoint(0, guesses->height())).y();
        EXPECT_LE(bottom, page->height());
        EXPECT_GE(tab.Scroll->verticalScrollBar()->maximum() + tab.Scroll->viewport()->height(),
                  bottom);
        for (QLabel* label : {tab.Sentences, tab.PicksLegend})
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->objectName().toStdString();

        // The charts' names and ranges lie beside the bars, never over them or each other.
        const auto inPage = [page](const QWidget* widget) {
            return QRect(widget->mapTo(page, QPoint()), widget->size());
        };
        EXPECT_FALSE(inPage(tab.PicksLegend).intersects(inPage(tab.PicksChart)));
        EXPECT_FALSE(inPage(tab.PicksLegend).intersects(inPage(tab.RatesChart)));
        EXPECT_FALSE(inPage(tab.PicksChart).intersects(inPage(tab.RatesChart)));
        for (QChartView* view : {tab.PicksChart, tab.RatesChart}) {
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_FALSE(view->chart()->legend()->isVisible());
            auto* axis = static_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal)[0]);
            const QFontMetrics metrics(axis->labelsFont());
            int widest = 0;
            for (const QString& label : axis->categories())
                widest = std::max(widest, metrics.horizontalAdvance(label));
            const qreal each = view->chart()->plotArea().width() / axis->categories().size();
            EXPECT_TRUE(axis->labelsAngle() != 0 || widest < each)
                << widest << " pixels of label in " << each;
        }
    }
}

TEST_F(ClassMode, TheResultsWindowHasTheTab)
{
    auto window = std::make_unique<ResultsWindow>();
    ASSERT_EQ(window->Tabs->count(), 3);
    EXPECT_EQ(window->Tabs->tabText(2), "Klasse");
    EXPECT_EQ(window->Tabs->widget(2), window->ClassPage);
}

} // namespace
