// The debrief in the results window: what it tells before and after a game, the best set only
// on demand, the counts of playable sets, the ratio words on the headers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "analysis/verdict.h"
#include "app/program.h"
#include "classroom/class_file.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "results/results_window.h"
#include "results_controls.h"
#include "results_fixture.h"
#include "shell/dialogs.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_test_support.h"

namespace {

// 1 adds 2 to m, 2 adds 1 to m, 3 adds 10 to c, 5 adds 2 to v, 9 adds 1 to v, 10 cannot be
// read; 4 is the special measure. Of the 2.380 playable sets the best, {1, 2, 6, 7}, ends at
// 50 %, as do all 55 sets of {1, 2} with two of the 11 that add nothing; above 40 % stand
// also {1, 2, 5} (11 sets, 41,67 %) and {1, 2, 9} (11 sets, 45,45 %).
std::string DebriefListBytes()
{
    return ListBytes(WithAmounts(NamedLines("Ma\xDFnahme "), {{1, {"2", "0", "0"}},
                                                              {2, {"1", "0", "0"}},
                                                              {3, {"0", "10", "0"}},
                                                              {5, {"0", "0", "2"}},
                                                              {9, {"0", "0", "1"}},
                                                              {10, {"2-", "0", "0"}}}));
}

class Debrief : public ResultsTest
{
protected:
    std::string ListBytesOfTest() const override { return DebriefListBytes(); }
    std::shared_ptr<ResultsControls> OpenWithCtrlE()
    {
        QTest::keyClick(Game()->Edit1, Qt::Key_E, Qt::ControlModifier);
        return Window();
    }
    // The lines the core tells for the game window's game, as the window must show them.
    QString Expected(bool withBestSet)
    {
        const Verdict verdict =
            MakeVerdict(Game()->game, Analysis(Game()->Measures, ','), Game()->Measures, ',');
        // As the window shows them: "m/v" and "c/v" joined, so that no line breaks them.
        QStringList lines;
        for (const std::string& line : verdict.Lines(withBestSet))
            lines << QString::fromStdString(line)
                         .replace(QStringLiteral("m/v"), QStringLiteral("m/\u2060v"))
                         .replace(QStringLiteral("c/v"), QStringLiteral("c/\u2060v"));
        return lines.join('\n');
    }
};

} // namespace

TEST_F(Debrief, NoSolutionBeforeTheEndOfAGame)
{
    // Before the first game and in the middle of one, Ctrl+E tells no best or worst set.
    Game()->Edit1->setFocus();
    auto results = OpenWithCtrlE();
    ASSERT_NE(results, nullptr);
    for (int picks = 0; picks < 4; ++picks) {
        SCOPED_TRACE(picks);
        if (picks == 1)
            Play("Anna", {1});
        else if (picks > 1)
            QTest::mouseClick(Game()->Tiles[std::size_t(picks)].Label, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [this, results] { return results->VerdictLabel->text() == Expected(true); }));
        const QString text = results->VerdictLabel->text();
        EXPECT_FALSE(text.contains("Am besten"));
        EXPECT_FALSE(text.contains("beste Auswahl"));
        EXPECT_FALSE(text.contains("Platz"));
        EXPECT_FALSE(results->BestButton->isEnabled());
        QTest::mouseClick(results->BestButton, Qt::LeftButton);
        EXPECT_FALSE(results->VerdictLabel->text().contains("Am besten"));
    }
}

TEST_F(Debrief, AfterAGameTheBestSetOnlyOnAClickAndTheCountsOfPlayableSets)
{
    Play("Anna", {1, 6, 7, 8});
    auto results = Window();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Tabs->currentIndex(), 0);
    const QString text = results->VerdictLabel->text();
    EXPECT_EQ(text, Expected(false));
    // The 165 sets of 1 with three that add nothing share the place.
    EXPECT_TRUE(text.contains("Dein Platz: 78 von 2.380 spielbaren Auswahlen, gemeinsam mit 164 "
                              "anderen Auswahlen. Die beste Auswahl erreicht 50,00 %."));
    EXPECT_TRUE(text.contains("der 2.380 spielbaren Auswahlen schlagen die 20,00 % vom Start. "
                              "680 weitere Auswahlen lassen sich mit dieser Liste nicht zu Ende "
                              "spielen."));
    EXPECT_FALSE(text.contains("Am besten"));
    EXPECT_FALSE(text.contains("Du hast die beste Auswahl gefunden"));
    // Longer than its box, the text scrolls: it is laid out whole, never cut off, as high as a
    // plain label of the box's width lays it out.
    QLabel* label = results->VerdictLabel;
    const auto laidOutWhole = [label] {
        const QWidget* box = label->parentWidget();
        return label->isVisible() && label->width() == box->width() &&
               label->height() >= label->QLabel::heightForWidth(label->width());
    };
    EXPECT_TRUE(QTest::qWaitFor(laidOutWhole));

    // The click tells the names; the button has done its work.
    ASSERT_TRUE(results->BestButton->isEnabled());
    EXPECT_EQ(results->BestButton->text(), "&Beste Auswahl zeigen");
    QTest::mouseClick(results->BestButton, Qt::LeftButton);
    EXPECT_EQ(results->VerdictLabel->text(), Expected(true));
    EXPECT_TRUE(results->VerdictLabel->text().contains(
        "Am besten wären 55 Auswahlen mit je 50,00 %, zum Beispiel „Maßnahme 1“, „Maßnahme 2“, "
        "„Maßnahme 6“ und „Maßnahme 7“."));
    EXPECT_FALSE(results->BestButton->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor(laidOutWhole)) << "the longer text";
    // A narrower window wraps the text anew.
    results->window->resize(results->window->width() - 120, results->window->height());
    EXPECT_TRUE(QTest::qWaitFor(laidOutWhole)) << "a narrower window";

    // The table, and the words for its ratios on the headers.
    ASSERT_EQ(results->Table->rowCount(), 5);
    EXPECT_EQ(results->Table->item(4, 8)->text(), "200,00 %");
    const QString surplusRate = "Mehrwertrate m/v: der Mehrwert in Prozent des Lohns";
    EXPECT_EQ(results->Table->horizontalHeaderItem(8)->toolTip(), surplusRate);
    EXPECT_EQ(results->Table->horizontalHeaderItem(9)->toolTip(),
              "Wertzusammensetzung c/v: Euro für Maschinen und Material je Euro Lohn");
    EXPECT_EQ(results->GamesTable->horizontalHeaderItem(9)->toolTip(), surplusRate);

    // A player who looked at all games gets the next game on its own tab, the names hidden.
    results->Tabs->setCurrentIndex(1);
    Play("Ben", {1, 2, 6, 7});
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->GamesTable->rowCount() == 2; }));
    EXPECT_EQ(results->Tabs->currentIndex(), 0);
    EXPECT_EQ(results->VerdictLabel->text(), Expected(false));
    EXPECT_TRUE(results->VerdictLabel->text().contains(
        "Dein Platz: 1 von 2.380 spielbaren Auswahlen, gemeinsam mit 54 anderen Auswahlen. Du hast "
        "eine der 55 besten Auswahlen gefunden."));
    EXPECT_TRUE(results->BestButton->isEnabled());
}

// The verdict draws its own layout of the text until it is selected or focused; it must look
// exactly as the selectable label it is would draw it, before and after the text changes.
TEST_F(Debrief, TheVerdictLooksAsItsSelectableLabelWouldDrawIt)
{
    Play("Anna", {1, 6, 7, 8});
    auto results = Window();
    ASSERT_NE(results, nullptr);
    QLabel* verdict = results->VerdictLabel;
    ASSERT_TRUE(QTest::qWaitFor([verdict] { return verdict->isVisible(); }));
    const auto drawn = [](QLabel* label, bool ownPainting) {
        QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        if (ownPainting) {
            label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        } else {
            // A plain selectable label with the same text, look and size.
            QLabel reference;
            reference.setTextFormat(Qt::PlainText);
            reference.setWordWrap(true);
            reference.setAlignment(label->alignment());
            reference.setTextInteractionFlags(label->textInteractionFlags());
            reference.setFont(label->font());
            reference.setPalette(label->palette());
            reference.setBackgroundRole(label->backgroundRole());
            reference.setAutoFillBackground(label->autoFillBackground());
            reference.setText(label->text());
            reference.resize(label->size());
            reference.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return image;
    };
    EXPECT_EQ(drawn(verdict, true), drawn(verdict, false));
    QTest::mouseClick(results->BestButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([verdict] { return verdict->text().contains("Am besten"); }));
    EXPECT_EQ(drawn(verdict, true), drawn(verdict, false)) << "the longer text";
}

TEST_F(Debrief, RatiosOfThirdsWithTwoExactDecimals)
{
    // m 4, c 8, v 3 after 1 and 9: m/v = 4/3, c/v = 8/3.
    Play("Anna", {1, 9, 11, 12});
    auto results = Window();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Table->item(4, 8)->text(), "133,33 %");
    EXPECT_EQ(results->Table->item(4, 9)->text(), "2,67");
    EXPECT_EQ(results->GamesTable->item(0, 9)->text(), "133,33");
    EXPECT_TRUE(results->VerdictLabel->text().contains("auf 133,33 %"));
}

// Measure 4 is explained by Marx's theory only where the list is the one this program ships,
// known by its fingerprint.
TEST(ShippedList, FingerprintIsTheShippedFiles)
{
    EXPECT_EQ(ListFingerprint(ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt")),
              ShippedListFingerprint);
}
