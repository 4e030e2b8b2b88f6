// The start screen: layout, picture, "Info", "Hilfen", the help switch, "Start", the credit item.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "app/program.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "qt_printers.h"
#include "shell/dialogs.h"
#include "start/rtf_builder.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// In the form Dialogs records it: the prefix tells a message from an error, so a comparison also
// checks which kind of box came up.
const QString NotFound = QStringLiteral("message: Die Datei \"info.rtf\" ist nicht zu finden.");

// Builds the three windows as start-up does, in a fresh working folder holding the standard
// list, and shows the start screen.
class StartScreen : public WindowTest
{
protected:
    void PrepareFolder() override
    {
        WriteBytes("standardliste.txt", ReadBytes(SHIPPED_DATA_DIR "/standardliste.txt"));
    }
    // The windows exist only after the base class has set up, so Start() must not be used before.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        WindowTest::SetUp();
        Start()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Start()));
    }

    // Finds a control by object name and type, where a base class such as QWidget matches whatever
    // derives from it. A miss is recorded as a failure without ending the test, and the caller
    // gets null.
    template <typename Widget> Widget* Control(const char* name)
    {
        auto* widget = Start()->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // QAbstractButton covers push buttons and radio buttons alike. The event goes straight to the
    // control, so a button in a group box that is still hidden can be clicked too.
    void Click(const char* name)
    {
        QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton);
    }
    QString InfoText() { return Control<QTextEdit>("RichEdit1")->document()->toPlainText(); }
    // The info box is made at the first "Info"; before, it is not shown either.
    bool InfoShown() { return Start()->RichEdit1 && Start()->RichEdit1->isVisible(); }
    // Any readable file will do, as the box is made by the first "Info" that has a text to show.
    // The ASSERT leaves only this helper, not the test that called it.
    void ShowInfo()
    {
        WriteBytes("info.rtf", "{\\rtf1 Hallo}");
        Click("BitBtn1");
        ASSERT_TRUE(InfoShown());
    }
};

} // namespace

TEST_F(StartScreen, AtStartOnlyTheStartScreenIsVisible)
{
    EXPECT_TRUE(Start()->isVisible());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(Game()->isVisible());
    EXPECT_FALSE(Control<QGroupBox>("GroupBox1")->isVisible());
    EXPECT_FALSE(InfoShown());
    EXPECT_TRUE(Control<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_TRUE(program->ShowHelps());
    EXPECT_EQ(Start()->windowTitle(), QStringLiteral("Ein Spiel"));
    EXPECT_EQ(Start()->size(), QSize(585, 523));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(Start()->minimumSize(), Start()->maximumSize());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(StartScreen, ControlsSitWhereTheLayoutPutsThem)
{
    struct Case
    {
        const char* name;
        // Relative to the parent widget, as QWidget::geometry() gives it, not to the window.
        QRect geometry;
        // Compared for buttons and group boxes only; for the picture and the text box it stays
        // empty.
        const char* text;
        int pixelSize;
    } const cases[] = {
        {"Image1", {0, 0, 585, 523}, "", -1},
        {"BitBtn1", {516, 8, 65, 25}, "Info", 16},
        {"Button1", {516, 40, 65, 25}, "Hilfen", 16},
        {"BitBtn2", {516, 72, 65, 25}, "Werte", 16},
        {"BitBtn3", {516, 104, 65, 25}, "Start", 16},
        {"GroupBox1", {368, 8, 129, 57}, "Hilfen beim Spiel", 11},
        {"RadioButton1", {8, 16, 113, 17}, "anzeigen", 11},
        {"RadioButton2", {8, 32, 113, 17}, "nicht anzeigen", 11},
        {"RichEdit1", {8, 144, 233, 369}, "", 13},
    };
    // Needed before the loop: RichEdit1 does not exist until "Info" has shown a text.
    ShowInfo();
    Click("Button1"); // the group box is titled when first shown
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = Control<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), c.text);
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(group->title().toStdString(), c.text);
        }
        if (c.pixelSize > 0) {
            EXPECT_EQ(widget->font().pixelSize(), c.pixelSize);
        }
    }
    // The buttons, the group box and the text box lie above the picture.
    QWidget* picture = Control<QWidget>("Image1");
    for (const char* name : {"BitBtn1", "BitBtn3", "GroupBox1", "RichEdit1"}) {
        // Qt keeps child widgets in stacking order, later ones on top, so a higher index means
        // nearer to the viewer.
        const auto siblings = Start()->children();
        EXPECT_GT(siblings.indexOf(Control<QWidget>(name)), siblings.indexOf(picture)) << name;
    }
}

TEST_F(StartScreen, ThePictureHas256ColoursAndIsDrawnUnscaledFromTheTopLeft)
{
    const QImage picture(QStringLiteral(TITLE_PICTURE_PNG));
    // 22 rows taller than the window of 523, so the bottom of the picture is out of sight when
    // nothing is scaled.
    EXPECT_EQ(picture.size(), QSize(585, 545));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.colorCount(), 256);
    // Both sides are compared as RGB32, so that colours count and not palette indexes.
    const QImage original = picture.convertToFormat(QImage::Format_RGB32);

    // The window holds the drawn picture pixel for pixel, the rows out of sight included.
    const QImage held =
        Control<QLabel>("Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    // Reading a pixel outside an image is invalid, so the loops below need equal sizes.
    ASSERT_EQ(held.size(), original.size());
    int differentHeld = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            differentHeld += held.pixel(x, y) != original.pixel(x, y);
    EXPECT_EQ(differentHeld, 0);

    // A free stretch of the skyline, pixel for pixel as in the picture.
    const QImage shown = Start()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The area starts below the buttons, which end at y = 129, and right of the info box's place,
    // which ends at x = 241. Taking every third pixel each way gives 75 x 107 = 8025 samples.
    // Equal pixels at equal coordinates show that the picture is neither moved nor scaled.
    int different = 0;
    for (int y = 300; y < 523; y += 3)
        for (int x = 260; x < 580; x += 3)
            different += shown.pixel(x, y) != original.pixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST_F(StartScreen, StartHasTheFocusAndTabFollowsTheTabOrder)
{
    // Until the window is active the application has no focus widget, and the next check would
    // fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Start()));
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("BitBtn3"));
    // Shows the radio buttons, as Tab passes over hidden controls.
    Click("Button1");
    // The click may have moved the focus to Button1.
    Control<QWidget>("BitBtn3")->setFocus();
    WriteBytes("info.rtf", "{\\rtf1 Hallo}");
    QTest::keyClick(Control<QWidget>("BitBtn3"), Qt::Key_Tab);   // Start -> Info
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // shows the text box
    ASSERT_TRUE(Control<QWidget>("RichEdit1")->isVisible());
    Control<QWidget>("BitBtn3")->setFocus();
    // One full round from the start button back to itself. RadioButton2 is missing because Tab
    // enters a group of radio buttons at the checked one only.
    for (const char* name :
         {"BitBtn1", "BitBtn2", "Button1", "RadioButton1", "RichEdit1", "BitBtn3"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
}

TEST_F(StartScreen, InfoTellsWhatIsWrongWithTheFile)
{
    struct Case
    {
        const char* name;
        // Runs in the row's own empty folder and makes info.rtf there, or leaves it out.
        std::function<void()> prepare;
        QStringList recorded;
        // Rows that expect no text box must come before those that expect one: all rows share the
        // same windows, and a box once shown stays visible when the file is missing later.
        bool shown;
        QString text;
    } const cases[] = {
        {"missing", [] {}, {NotFound}, false, {}},
        {"a folder of that name counts as missing",
         [] { std::filesystem::create_directory("info.rtf"); },
         {NotFound},
         false,
         {}},
        {"a pipe is no file to read and must not block",
         [] { ASSERT_EQ(::mkfifo("info.rtf", 0600), 0); },
         {QStringLiteral("error: Cannot open file info.rtf.")},
         false,
         {}},
        {"larger than any info text",
         [] {
             // Extending the file with resize_file takes it one byte over the limit without
             // writing that much out.
             WriteBytes("info.rtf", "{\\rtf1 ");
             std::filesystem::resize_file("info.rtf", std::uintmax_t(InfoFileLimit) + 1);
         },
         {QStringLiteral("error: Failed to Load Stream.")},
         false,
         {}},
        {"not rich text is shown as Windows-1252 text",
         [] {
             // The literal is split before the e, as \xdfe would be read as a single escape. In
             // Windows-1252 fc is ü and df is ß, and the \r\n comes out as one line break.
             WriteBytes("info.rtf", "Hallo Welt\r\nGr\xfc\xdf"
                                    "e");
         },
         {},
         true,
         QStringLiteral("Hallo Welt\nGrüße")},
        {"rich text the reader refuses is shown as plain text",
         [] { WriteBytes("info.rtf", "{\\rtf1 " + std::string(300, '{') + "x"); },
         {},
         true,
         QStringLiteral("{\\rtf1 ") + QString(300, QLatin1Char('{')) + QStringLiteral("x")},
        {"rich text",
         [] { WriteBytes("info.rtf", "{\\rtf1\\ansi {\\b Gr\\'fc\\'dfe}\\par zwei}"); },
         {},
         true,
         QStringLiteral("Grüße\nzwei")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row, so the info.rtf of one row is gone in the next.
        TemporaryWorkingDirectory caseFolder;
        Dialogs::Recorded().clear();
        c.prepare();
        Click("BitBtn1");
        EXPECT_EQ(Dialogs::Recorded(), c.recorded);
        EXPECT_EQ(InfoShown(), c.shown);
        // Before the first text is shown there is no RichEdit1 for InfoText to read.
        if (c.shown) {
            EXPECT_EQ(InfoText(), c.text);
        }
        // Nothing else changes.
        EXPECT_TRUE(Start()->isVisible());
        EXPECT_FALSE(Control<QWidget>("GroupBox1")->isVisible());
        EXPECT_FALSE(Game()->isVisible());
    }
}

TEST_F(StartScreen, InfoOnAnUnreadableFileShowsTheOpenError)
{
    WriteBytes("info.rtf", "{\\rtf1 geheim}");
    ASSERT_EQ(::chmod("info.rtf", 0), 0);
    // Mode 0 does not stop a user such as root from reading, and then the error cannot be
    // provoked.
    if (::access("info.rtf", R_OK) == 0)
        GTEST_SKIP() << "running as a user who can read any file";
    Click("BitBtn1");
    EXPECT_EQ(Dialogs::Recorded(),
              QStringList{QStringLiteral("error: Cannot open file info.rtf.")});
    EXPECT_FALSE(InfoShown());
}

TEST_F(StartScreen, InfoReadsTheFileAnewOnEveryClick)
{
    WriteBytes("info.rtf", ReadBytes(SHIPPED_DATA_DIR "/info.rtf"));
    Click("BitBtn1");
    EXPECT_TRUE(Control<QWidget>("RichEdit1")->isVisible());
    EXPECT_TRUE(InfoText().startsWith(QStringLiteral("Jagd nach der Profitrate\n")));
    EXPECT_TRUE(InfoText().contains(QStringLiteral("Hilfen beim Spiel")));
    // A backslash left in the text would point to an RTF control word that was not interpreted.
    EXPECT_FALSE(InfoText().contains(QLatin1Char('\\')));

    WriteBytes("info.rtf", "{\\rtf1 Neuer Text}");
    Click("BitBtn1");
    EXPECT_EQ(InfoText(), QStringLiteral("Neuer Text"));

    // A file gone missing leaves the box as it was.
    std::filesystem::remove("info.rtf");
    Click("BitBtn1");
    EXPECT_EQ(Dialogs::Recorded(), QStringList{NotFound});
    EXPECT_TRUE(Control<QWidget>("RichEdit1")->isVisible());
    EXPECT_EQ(InfoText(), QStringLiteral("Neuer Text"));
}

TEST_F(StartScreen, TheInfoBoxShowsTheTextWithoutScrollBars)
{
    WriteBytes("info.rtf", ReadBytes(SHIPPED_DATA_DIR "/info.rtf"));
    Click("BitBtn1");
    auto* box = Control<QTextEdit>("RichEdit1");
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With both bars off the user gets no hint of text beyond the edge, which is why the size of
    // the document is checked below.
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    // The shipped text fits the box: nothing is cut at the bottom or the side.
    EXPECT_LE(box->document()->size().height(), box->viewport()->height());
    EXPECT_LE(box->document()->size().width(), box->viewport()->width());
}

TEST_F(StartScreen, InfoShowsATextTooTallToLayOutCutWithANote)
{
    // Qt's layout does not finish past about 2^23 pixels of height; this file is 18 million
    // pixels tall and hung the program for good.
    const std::string paragraphs = "{\\rtf1\\ansi\\sb31680\\sa31680 " +
                                   QByteArray("x\\par ").repeated(4254).toStdString() + "}";
    // 28 characters of head, 4254 times the 6 of "x\par " and the closing brace: 28 + 25524 + 1.
    // Each paragraph asks for 31680 twips above and below, 2112 pixels each at 15 twips a pixel,
    // so all of them come to 4254 x 4224 = 17,968,896 pixels.
    ASSERT_EQ(paragraphs.size(), 25'553u);
    WriteBytes("info.rtf", paragraphs);
    Click("BitBtn1");
    auto* box = Control<QTextEdit>("RichEdit1");
    // An ASSERT and not an EXPECT: with all 4254 paragraphs kept, the layout asked for below would
    // not finish.
    ASSERT_LT(box->document()->blockCount(), 4254);
    QTest::qWait(50); // the box is repainted; the program goes on
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
    // The last paragraph's space after it and the note may lie below the height limit.
    EXPECT_LE(box->document()->size().height(), DocumentMaxHeight + 31680 / 15 + 100);
    EXPECT_EQ(box->document()->lastBlock().text(), ShortenedNote);
    EXPECT_TRUE(InfoText().startsWith(QStringLiteral("x\nx\n")));
}

TEST_F(StartScreen, HilfenRevealsTheHelpSwitchForGood)
{
    Click("Button1");
    EXPECT_TRUE(Control<QWidget>("GroupBox1")->isVisible());
    // A second click must not hide it again.
    Click("Button1");
    EXPECT_TRUE(Control<QWidget>("GroupBox1")->isVisible());
    EXPECT_EQ(Control<QGroupBox>("GroupBox1")->palette().color(QPalette::Window),
              QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(StartScreen, RadioButtonsSetShowHelpsByMouseAndKeyboard)
{
    Click("Button1");
    auto* show = Control<QRadioButton>("RadioButton1");
    auto* hide = Control<QRadioButton>("RadioButton2");

    Click("RadioButton2");
    EXPECT_FALSE(program->ShowHelps());
    EXPECT_FALSE(show->isChecked());
    Click("RadioButton1");
    EXPECT_TRUE(program->ShowHelps());
    EXPECT_FALSE(hide->isChecked());

    show->setFocus();
    // In a group of radio buttons the arrow keys move the focus and also check the button reached,
    // with no space bar needed.
    QTest::keyClick(show, Qt::Key_Down);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(program->ShowHelps());
    QTest::keyClick(hide, Qt::Key_Up);
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(program->ShowHelps());

    // A double click on the game window's status line toggles ShowHelps and the switch does not
    // follow; a click on the button that is already checked changes nothing, only a button
    // that becomes checked sets it.
    Game()->Panel1DblClick();
    EXPECT_FALSE(program->ShowHelps());
    EXPECT_TRUE(show->isChecked());
    Click("RadioButton1");
    EXPECT_FALSE(program->ShowHelps());
}

TEST_F(StartScreen, TheHelpSwitchReachesTheGameWindow)
{
    Click("Button1");
    Click("RadioButton2");
    Game()->DecimalSeparator = ',';
    Click("BitBtn3");
    // A tile is clicked below, so the tiles must have been made first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return TileCount(Game()) == MeasureCount; }));
    QTest::keyClicks(Game()->Edit1, "Rot");
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(Game()->Tiles[0].Label, Qt::LeftButton);
    // The comment is there, written white on white.
    EXPECT_FALSE(Game()->Panel1->text().trimmed().isEmpty());
    EXPECT_EQ(Game()->Panel1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(StartScreen, StartHidesTheStartScreenAndShowsTheGameWindow)
{
    // The group box has not been shown yet; the click reaches the radio button all the same.
    Click("RadioButton2"); // the switch outlives the start screen
    Click("BitBtn3");
    EXPECT_FALSE(Start()->isVisible());
    EXPECT_TRUE(Game()->isVisible());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(program->ShowHelps());
}

TEST_F(StartScreen, EnterOnTheFocusedStartButtonStarts)
{
    Control<QWidget>("BitBtn3")->setFocus();
    QTest::keyClick(Control<QWidget>("BitBtn3"), Qt::Key_Return);
    EXPECT_FALSE(Start()->isVisible());
    EXPECT_TRUE(Game()->isVisible());
}

TEST_F(StartScreen, WerteOpensTheEditorBesideTheStartScreen)
{
    Click("BitBtn2");
    EXPECT_TRUE(Editor()->isVisible());
    // Unlike the start button, this one leaves the start screen open.
    EXPECT_TRUE(Start()->isVisible());
}

TEST_F(StartScreen, TheCreditItemDoesNothing)
{
    // With this policy Qt builds the context menu from the widget's own actions, so the list
    // checked next is the whole menu.
    EXPECT_EQ(Start()->contextMenuPolicy(), Qt::ActionsContextMenu);
    const auto actions = Start()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    QAction* credit = actions[1];
    EXPECT_EQ(credit, Start()->CreditItem);
    EXPECT_TRUE(credit->text().contains(QStringLiteral("2026")));
    EXPECT_TRUE(credit->isEnabled());
    EXPECT_EQ(credit->data().toInt(), 123);

    // Triggers the action as a choice from the menu would; the checks after it expect the state
    // found at start-up.
    credit->trigger();
    EXPECT_TRUE(Start()->isVisible());
    EXPECT_FALSE(Game()->isVisible());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(Control<QWidget>("GroupBox1")->isVisible());
    EXPECT_FALSE(InfoShown());
    EXPECT_TRUE(program->ShowHelps());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(StartScreen, ClosingTheStartScreenEndsTheProgramAlsoWhileTheEditorIsOpen)
{
    // With the editor still visible, closing the start screen is not the closing of the last
    // window, so Qt would not end the loop by itself.
    Click("BitBtn2");
    ASSERT_TRUE(Editor()->isVisible());
    // The close runs inside the event loop. The fallback, posted while the loop handles the
    // close, waits for the loop's next pass, which a requested end never reaches; without the
    // end it stops the loop with 7 instead of letting the test hang.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            Start()->close();
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(7); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(Start()->isVisible());
    QCoreApplication::processEvents(); // the fallback, now without a loop to stop
}

TEST_F(StartScreen, ScreenReadersNameThePictureAndTheInfoBox)
{
    // RichEdit1 is null until a text has been shown, and the list below takes the pointer.
    ShowInfo();
    for (QWidget* widget : std::initializer_list<QWidget*>{Start()->Image1, Start()->RichEdit1}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
    }
}
