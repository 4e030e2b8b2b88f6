// The class mode: the games of a run written to the class folder after each game, the
// "--klasse" argument, and the tab "Klasse" of the results window on a prepared folder.
#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <future>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "results/class_tab.h"
#include "results/results_window.h"
#include "shell/class_session.h"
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

class ClassMode : public testing::Test, protected TestProgram
{
protected:
    void SetUp() override
    {
        Dialogs::Recorded().clear();
        SetClassFolder({});
        ForgetClassGames();
    }
    void TearDown() override { SetClassFolder({}); }

    TemporaryWorkingDirectory folder;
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
    FinishClassGames(200);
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
    FinishClassGames(200);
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

ClassRecord Record(const std::string& name, std::array<std::string, 4> measures, float rate,
                   const std::string& list)
{
    return {{name, std::move(measures), {2, 8, 2, rate, false}, "16.12.2026 07:01"}, list};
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
    EXPECT_EQ(Cell(4, 10), "andere Liste: eigene Liste 01234567");
    EXPECT_FALSE(tab->Model->index(4, 0).data(Qt::ToolTipRole).isNull());
    EXPECT_TRUE(tab->Model->index(3, 0).data(Qt::ToolTipRole).isNull());
    EXPECT_EQ(tab->Model->OtherListFrom(), 4u);

    EXPECT_EQ(tab->Notes->text(),
              "1 Datei im Ordner ist keine Spieldatei dieses Programms, ist beschädigt oder zu "
              "groß und wurde übersprungen. 1 unlesbare Zeile wurde übersprungen. 1 Spiel wurde "
              "mit einer anderen Maßnahmenliste gespielt; es steht grau am Ende der Tabelle.");
    // m 2 + 1 + 1, c 8 - 2, v 2: 400 / 8 = 50 percent at best; three different sets of four.
    EXPECT_EQ(tab->Sentences->text(),
              "Bestes Set der Klasse: Name 5, Name 1, Name 3 und Name 2 mit 50,00 % (Eva).\n"
              "Bestes mögliches Set der Liste: Name 1, Name 2, Name 3 und Name 5 mit 50,00 %.\n"
              "Die Klasse hat 3 der 3.060 möglichen Sets ausprobiert.");

    // Picks of the four games with this list, counted by hand; then the rates 50, 50, 40, 20
    // in bins of 5: 20 to 25 one, 40 to 45 one, 50 to 55 two.
    EXPECT_EQ(Values(tab->PicksChart),
              (QList<qreal>{3, 3, 2, 0, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(tab->RatesChart), (QList<qreal>{1, 0, 0, 0, 1, 0, 2}));

    // Each player's best only.
    tab->BestOnly->setChecked(true);
    ASSERT_EQ(tab->Model->rowCount(), 4);
    EXPECT_EQ(Cell(0, 0), "Eva");
    EXPECT_EQ(Cell(1, 0), "<b>Ali</b>");
    EXPECT_EQ(Cell(2, 0), "Ida");
    EXPECT_EQ(Cell(3, 0), "Zoe");
}

TEST_F(ClassPage, RefreshesByItselfWhenAFileChanges)
{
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
    Dialogs::SetNextDialogAnswer({});
    EXPECT_EQ(ClassFolder(), Q(classFolder));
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
}

TEST_F(ClassPage, EndsTheClassModeAndShowsOneNoteForWhatItSkipped)
{
    // A read that runs out of memory: one note, never a box, however often the tab reads.
    const ClassFileLayer saved = ClassFiles();
    std::atomic<int> reads = 0;
    ClassFiles().Read = [&reads](const std::string&, ClassFolderCache*) -> ClassFolderRead {
        ++reads;
        throw std::bad_alloc();
    };
    tab->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads >= 2; }, 3 * ClassTab::PollInterval));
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

TEST_F(ClassMode, TheResultsWindowHasTheTab)
{
    auto window = std::make_unique<ResultsWindow>();
    ASSERT_EQ(window->Tabs->count(), 3);
    EXPECT_EQ(window->Tabs->tabText(2), "Klasse");
    EXPECT_EQ(window->Tabs->widget(2), window->ClassPage);
}

} // namespace
