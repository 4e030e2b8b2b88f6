// The player's name on its way into the highscore and the games of the run.
#include "game_window_fixture.h"

TEST_F(GameWindow, ThePlayersNameReachesTheHighscoreAndTheGamesAsTyped)
{
    const struct
    {
        const char* name;
        QString typed;
        QString entry;
        std::string kept; // UTF-8
    } cases[] = {
        {"umlauts and the euro sign", QStringLiteral("J\u00FCrgen \u00D6\u00DF \u20AC"),
         QStringLiteral("35,29  J\u00FCrgen \u00D6\u00DF \u20AC"),
         "J\u00FCrgen \u00D6\u00DF \u20AC"},
        {"a character beyond Windows-1252 becomes ?", QStringLiteral("Eva \u2713"),
         QStringLiteral("35,29  Eva ?"), "Eva ?"},
    };
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame("");
        Game()->Edit1->setText(c.typed);
        for (int tile : {1, 2, 5, 6})
            Pick(tile);
        ASSERT_FALSE(Highscore().isEmpty());
        // Equal rates: the newest entry is the last.
        EXPECT_EQ(Highscore().back(), c.entry);
        ASSERT_FALSE(Game()->Games.Entries().empty());
        EXPECT_EQ(Game()->Games.Entries().back().Name, c.kept);
    }
}
