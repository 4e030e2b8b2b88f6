/*
 * Checks three text rules of Dialogs against tables of cases: the title taken from an executable's
 * path, the full stop added to an error text, and the cut of an overlong message. The first two
 * compare returned strings, while the last reads back what ShowMessage recorded. SCOPED_TRACE
 * names the failing case, since the loops run on after a mismatch.
 */
#include <gtest/gtest.h>

#include "app/dialogs.h"

// The title is the file name up to its first dot, not its last, capitalised: ABC.DEF.EXE gives
// Abc.
TEST(ApplicationTitle, FollowsTheExecutableName)
{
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

// The cases fit a comparison by character code: ')' (0x29), the quote (0x27) and the full stop
// itself (0x2E) gain nothing, while '/' (0x2F) and letters lie above it and do.
TEST(ErrorBox, AddsAFullStopOnlyWhereTheTextEndsAfterIt)
{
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

TEST(Boxes, ShowAtMostAThousandCharactersAndSayWhereTheyCut)
{
    const QString thousand(Dialogs::ShownLength, QLatin1Char('x'));
    // %1 takes the whole length, not the excess: 1 << 20 characters give 1.048.576.
    const QString note = QStringLiteral("…\n\n(Die Meldung ist mit %1 Zeichen zu lang und wurde "
                                        "nach 1.000 Zeichen abgeschnitten.)");
    struct Case
    {
        const char* what;
        QString text;
        QString shown;
    } const cases[] = {
        {"a short text", QStringLiteral("Kurz"), QStringLiteral("Kurz")},
        {"a text of just the length shown", thousand, thousand},
        {"one character more", thousand + QLatin1Char('y'), thousand + note.arg("1.001")},
        {"a megabyte", QString(1 << 20, QLatin1Char('x')), thousand + note.arg("1.048.576")},
    };
    Dialogs::SetRecording(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An entry left from an earlier case would break the comparison with a one-entry list.
        Dialogs::Recorded().clear();
        Dialogs::ShowMessage(c.text);
        EXPECT_EQ(Dialogs::Recorded(), QStringList{QStringLiteral("message: ") + c.shown});
    }
}
