/*
 * Tests the texts and message boxes of the program's shell: tables check how separators, titles
 * and error texts are derived, and the box tests open real dialogs or read back recorded ones.
 * Dialogs holds one recording switch and one recorded list for the whole process. WhileBoxIsOpen
 * turns recording off so that a box really opens, inspects it from a timer, and turns recording on
 * again for the tests after it. Style and toolkit language are process-wide too, so a change made
 * by one test reaches the next unless it is undone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "qt_printers.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"

TEST(DecimalSeparator, GermanWhereTheLocaleHasNoConventionsElseTheLocales)
{
    // C and POSIX name no country's conventions, so the comma is expected there. The de_CH row
    // shows that German alone does not mean a comma: the Swiss locale keeps its own point.
    const struct
    {
        const char* locale;
        char separator;
    } cases[] = {
        {"C", ','},     {"POSIX", ','}, {"de_DE", ','}, {"de_AT", ','},
        {"de_CH", '.'}, {"en_US", '.'}, {"en_GB", '.'}, {"fr_FR", ','},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(DecimalSeparatorOf(QLocale(QString::fromLatin1(row.locale))), row.separator);
    }
}

TEST(ApplicationTitle, FollowsTheExecutableName)
{
    // Folders and everything from the first dot on are dropped, then the first letter becomes
    // upper case and the rest lower: C:/Spiele/ABC.DEF.EXE gives ABC, then Abc.
    struct Case
    {
        const char* path;
        const char* title;
    } const cases[] = {
        {"/usr/bin/profitrate", "Profitrate"},
        {"C:/Spiele/ABC.DEF.EXE", "Abc"},
        {"./PROFIT.exe", "Profit"},
        {"/opt/x/mIxEd", "Mixed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Dialogs::TitleFromExecutable(QString::fromUtf8(c.path)).toStdString(), c.title);
    }
}

TEST(ErrorBox, AddsAFullStopOnlyWhereTheTextEndsAfterIt)
{
    // The rows fit a comparison of the last character with the full stop, code 46: the apostrophe
    // (39), the closing bracket (41) and the full stop itself add nothing, while letters and the
    // slash (47) get one. The stop inside '1.5' does not count, since only the end matters.
    struct Case
    {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"Cannot open file standardliste.txt", "Cannot open file standardliste.txt."},
        {"List index out of bounds (89)", "List index out of bounds (89)"},
        {"Stream write error", "Stream write error."},
        {"Ends with a full stop.", "Ends with a full stop."},
        {"'1.5' is not a valid floating point value", "'1.5' is not a valid floating point value."},
        {"quoted '", "quoted '"},
        {"slash /", "slash /."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialogs::ErrorText(QString::fromUtf8(c.text)).toStdString(), c.shown);
    }
}

namespace {

// Shows a box the way the program does and hands it to inspect while it is open; the box is
// then closed with its button, so nothing waits on it.
void WhileBoxIsOpen(const std::function<void()>& show,
                    const std::function<void(QDialog* box)>& inspect)
{
    Dialogs::SetRecording(false);
    bool inspected = false;
    QTimer poll;
    // show() returns only once the box is closed, so the box has to be inspected from a timer that
    // fires in the event loop the box runs meanwhile.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped first, so that events handled during inspect cannot start a second inspection of
        // the same box.
        poll.stop();
        inspect(box);
        // A failed ASSERT in inspect leaves only inspect, so the box is still closed below and
        // show() can return.
        inspected = true;
        box->accept();
    });
    poll.start(10);
    show();
    Dialogs::SetRecording(true);
    // Fails when show() came back without a visible modal dialog having been found; the checks in
    // inspect would then have been skipped silently.
    EXPECT_TRUE(inspected);
}

QStringList ButtonTexts(QWidget* box)
{
    QStringList texts;
    for (const QPushButton* button : box->findChildren<QPushButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

} // namespace

// The look of desktops that put icons on dialog buttons, the check mark on "OK" among them.
class IconButtonsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST(MessageBoxes, HaveOnePlainOkButton)
{
    // Kept as a name, since setStyle deletes the style it replaces and a pointer to the old one
    // would dangle.
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new IconButtonsStyle(styleName));
    // Runs on every way out of the test, so later tests do not inherit the icon style.
    const auto restore = qScopeGuard([&] { QApplication::setStyle(styleName); });
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"message box",
         [] {
             Dialogs::ShowMessage(QStringLiteral("Eine Nachricht"));
         }},
        {"error box",
         [] {
             Dialogs::ShowError(QStringLiteral("Stream write error"));
         }},
    };
    for (const auto& [what, show] : boxes) {
        SCOPED_TRACE(what);
        WhileBoxIsOpen(show, [](QDialog* box) {
            EXPECT_EQ(ButtonTexts(box), QStringList{"OK"});
            for (const QPushButton* button : box->findChildren<QPushButton*>())
                EXPECT_TRUE(button->icon().isNull());
            EXPECT_EQ(box->windowTitle(), Dialogs::ApplicationTitle());
        });
    }
}

TEST(ToolkitTexts, FollowTheUsersLanguage)
{
    auto* application = static_cast<Application*>(qApp);
    application->LoadToolkitTexts(QLocale(QLocale::German, QLocale::Germany));
    // Builds the context menu anew at each call, so it carries the texts loaded at that time. The
    // widget must be a QLineEdit or a QTextEdit, as whatever is not the first is cast to the
    // second.
    const auto menuTexts = [](QWidget& widget) {
        QStringList texts;
        std::unique_ptr<QMenu> menu;
        if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            menu.reset(edit->createStandardContextMenu());
        else
            menu.reset(static_cast<QTextEdit&>(widget).createStandardContextMenu());
        // The shortcut stands behind the tab: "&Copy\tCtrl+C" is cut to "&Copy" and then becomes
        // "Copy".
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0).remove('&');
        return texts;
    };
    QLineEdit nameField;
    nameField.setText(QStringLiteral("Rot"));
    nameField.selectAll();
    const QStringList editTexts = menuTexts(nameField);
    for (const char* text :
         {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen"})
        EXPECT_TRUE(editTexts.contains(QString::fromUtf8(text)))
            << text << editTexts.join('|').toStdString();
    QTextEdit infoBox;
    infoBox.setReadOnly(true);
    infoBox.setPlainText(QStringLiteral("Info"));
    infoBox.selectAll();
    const QStringList infoTexts = menuTexts(infoBox);
    for (const char* text : {"Kopieren", "Alles auswählen"})
        EXPECT_TRUE(infoTexts.contains(QString::fromUtf8(text)))
            << text << infoTexts.join('|').toStdString();

    // A language without translations gets the toolkit's own texts again.
    application->LoadToolkitTexts(QLocale::c());
    EXPECT_TRUE(menuTexts(nameField).contains(QStringLiteral("Copy")));
}

TEST(MessageBoxes, AreCentredAndWrapOnlyTextWiderThanHalfTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Words up to a width: one line of about 560 pixels, where the box wrapped at 470, and one
    // wider than half the screen.
    const auto textOfWidth = [](int pixels) {
        const QFontMetrics metrics(QApplication::font());
        QString text = QStringLiteral("Die Werte wurden nicht gespeichert:");
        while (metrics.horizontalAdvance(text) < pixels)
            text += QStringLiteral(" Zeichen");
        return text;
    };
    const QString longLine = textOfWidth(560);
    const QString wideLine = textOfWidth(800);
    // 154 characters without a space: there is no place to wrap between words, so the break must
    // come inside the word.
    const QString longWord =
        QStringLiteral("'7") + QString(150, QLatin1Char('a')) + u'\u2026' + QLatin1Char('\'');
    const struct
    {
        const char* what;
        std::function<void()> show;
        // Left empty where only the position of the box is to be checked.
        QString text;
        int lines;
    } cases[] = {
        {"a short message", [] { Dialogs::ShowMessage(QStringLiteral("Kurz")); }, "Kurz", 1},
        {"a long message line", [&] { Dialogs::ShowMessage(longLine); }, longLine, 1},
        {"a message wider than half the screen", [&] { Dialogs::ShowMessage(longLine + longLine); },
         longLine + longLine, 2},
        {"an error", [] { Dialogs::ShowError(QStringLiteral("Stream write error")); }, "", 1},
        {"a word wider than half the screen, broken within",
         [&] { Dialogs::ShowMessage(longWord); }, longWord, 2},
    };
    // Half of 1200 is 600 pixels: the line of about 560 stays whole there, while the doubled one,
    // at least 1120 wide, has to wrap.
    ASSERT_GE(screen.width(), 1200) << "run with the wide offscreen screen of tests/data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WhileBoxIsOpen(c.show, [&](QDialog* box) {
            // One pixel is allowed, because the centre of an even width or height is rounded.
            const QPoint offCentre = box->frameGeometry().center() - screen.center();
            EXPECT_LE(offCentre.manhattanLength(), 1) << offCentre.x() << ", " << offCentre.y();
            if (c.text.isEmpty())
                return;
            // The label holding the text: drawn on as many lines as expected.
            auto* label = box->findChild<QLabel*>(QStringLiteral("Text"));
            ASSERT_NE(label, nullptr);
            // Spaces and line breaks are left out on both sides, since the box may put a break
            // into the text or in place of a space.
            EXPECT_EQ(label->text().remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                      QString(c.text).remove(QLatin1Char(' ')));
            const int lineHeight = label->fontMetrics().lineSpacing();
            // Rounds to the nearest whole line: with a spacing of 16, a height of 34 gives (34 +
            // 8) / 16 = 2.
            EXPECT_EQ((label->contentsRect().height() + lineHeight / 2) / lineHeight, c.lines);
            EXPECT_LE(label->width(), screen.width() / 2);
            EXPECT_LE(label->sizeHint().width(), label->width()); // nothing cut off at the right
        });
    }
}

TEST(Boxes, ShowAtMostTwoThousandCharactersAndSayWhereTheyCut)
{
    // Holds ShownLength characters, which is 2000: one more is expected to be reported as 2.001.
    const QString thousand(Dialogs::ShownLength, QLatin1Char('x'));
    // %1 takes the length of the whole text, not of the part shown, with dots between the
    // thousands. The 2.000 is written out, so a new ShownLength needs a new note here.
    const QString note = QStringLiteral("…\n\n(Die Meldung ist mit %1 Zeichen zu lang und wurde "
                                        "nach 2.000 Zeichen abgeschnitten.)");
    struct Case
    {
        const char* what;
        QString text;
        QString shown;
    } const cases[] = {
        {"a short text", QStringLiteral("Kurz"), QStringLiteral("Kurz")},
        {"a text of just the length shown", thousand, thousand},
        {"one character more", thousand + QLatin1Char('y'), thousand + note.arg("2.001")},
        {"a megabyte", QString(1 << 20, QLatin1Char('x')), thousand + note.arg("1.048.576")},
    };
    Dialogs::SetRecording(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list grows with each box, so it is emptied to hold this row's entry alone.
        Dialogs::Recorded().clear();
        Dialogs::ShowMessage(c.text);
        EXPECT_EQ(Dialogs::Recorded(), QStringList{QStringLiteral("message: ") + c.shown});
    }
}
