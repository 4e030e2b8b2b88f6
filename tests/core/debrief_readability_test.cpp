// The debrief a student reads: no sentence over 20 words, and every game's whole debrief at school
// grade 7 or below by the first Wiener Sachtextformel, over every set of the shipped list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/verdict.h"
#include "core/game.h"
#include "measures/list_file.h"

namespace {

// WSTF1 = 0,1935·MS + 0,1672·SL + 0,1297·IW − 0,0327·ES − 0,875 with MS the share of words of
// three or more syllables, SL the words per sentence, IW the share of words over six letters, ES
// the share of one-syllable words (shares in percent). Syllables are groups of vowels, "ei",
// "ai", "au", "äu", "eu" and "ie" one vowel each; numbers, formula letters and arrows are no
// words, and a measure's name in „…“ counts as one word.

std::u32string Decode(const std::string& utf8)
{
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + std::size_t(k) < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        text += code;
        i += std::size_t(length);
    }
    return text;
}

bool IsLetter(char32_t ch)
{
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') ||
           std::u32string_view(U"ÄÖÜäöüß").find(ch) != std::u32string_view::npos;
}

bool IsDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

char32_t Lower(char32_t ch)
{
    if (ch >= U'A' && ch <= U'Z')
        return ch + 32;
    return ch == U'Ä' ? U'ä' : ch == U'Ö' ? U'ö' : ch == U'Ü' ? U'ü' : ch;
}

int Syllables(const std::u32string& word)
{
    std::u32string lower;
    for (const char32_t ch : word)
        lower += Lower(ch);
    for (const std::u32string_view pair : {U"ei", U"ai", U"au", U"äu", U"eu", U"ie"})
        for (std::size_t at; (at = lower.find(pair)) != std::u32string::npos;)
            lower.replace(at, 2, U"a");
    int groups = 0;
    bool inVowels = false;
    for (const char32_t ch : lower) {
        const bool vowel = std::u32string_view(U"aeiouyäöü").find(ch) != std::u32string_view::npos;
        groups += vowel && !inVowels;
        inVowels = vowel;
    }
    return std::max(1, groups);
}

// The words of a sentence: letters, joined by hyphens between letters; no single letters.
std::vector<std::u32string> Words(const std::u32string& sentence)
{
    std::vector<std::u32string> words;
    for (std::size_t i = 0; i < sentence.size();) {
        if (!IsLetter(sentence[i])) {
            ++i;
            continue;
        }
        std::u32string word;
        while (i < sentence.size() &&
               (IsLetter(sentence[i]) || (sentence[i] == U'-' && i + 1 < sentence.size() &&
                                          IsLetter(sentence[i + 1]) && !word.empty())))
            word += sentence[i++];
        if (word.size() > 1)
            words.push_back(word);
    }
    return words;
}

// Sentences end at . ! ? before a blank or the end; not inside a number, nor after a list
// number like "1.".
std::vector<std::u32string> Sentences(std::u32string text)
{
    // A measure's name in „…“ counts as one word.
    for (std::size_t open; (open = text.find(U'„')) != std::u32string::npos;) {
        const std::size_t close = text.find(U'“', open);
        if (close == std::u32string::npos)
            break;
        text.replace(open, close - open + 1, U"Name");
    }
    std::u32string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'.' && i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() &&
            IsDigit(text[i + 1]))
            continue; // 3.060
        if (text[i] == U'.' && i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() &&
            text[i + 1] == U' ') {
            std::size_t first = i;
            while (first > 0 && IsDigit(text[first - 1]))
                --first;
            if (first == 0 || text[first - 1] == U' ' || text[first - 1] == U'\n')
                continue; // "1. „Löhne senken“"
        }
        joined += text[i];
    }
    std::vector<std::u32string> sentences;
    std::u32string current;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        current += joined[i];
        const bool end =
            (joined[i] == U'.' || joined[i] == U'!' || joined[i] == U'?') &&
            (i + 1 == joined.size() || joined[i + 1] == U' ' || joined[i + 1] == U'\n');
        if (end || i + 1 == joined.size()) {
            if (std::any_of(current.begin(), current.end(), IsLetter))
                sentences.push_back(current);
            current.clear();
        }
    }
    return sentences;
}

struct Readability
{
    double Wstf = 0;
    int LongestSentence = 0; // in words
};

Readability Measure(const std::string& utf8)
{
    const std::vector<std::u32string> sentences = Sentences(Decode(utf8));
    int words = 0, many = 0, longWords = 0, single = 0, longest = 0;
    for (const std::u32string& sentence : sentences) {
        const std::vector<std::u32string> inSentence = Words(sentence);
        longest = std::max(longest, int(inSentence.size()));
        for (const std::u32string& word : inSentence) {
            ++words;
            const int syllables = Syllables(word);
            many += syllables >= 3;
            single += syllables == 1;
            longWords += word.size() - std::size_t(std::count(word.begin(), word.end(), U'-')) > 6;
        }
    }
    const double n = words;
    const double ms = 100 * many / n, sl = n / double(sentences.size()), iw = 100 * longWords / n,
                 es = 100 * single / n;
    return {0.1935 * ms + 0.1672 * sl + 0.1297 * iw - 0.0327 * es - 0.875, longest};
}

} // namespace

// The counting agrees with the formula worked out by hand on a short text: 2 sentences, 10
// words (the name counts as "Name"); 3+ syllables and over 6 letters: "Profitrate", "Maßnahme";
// one syllable: "Die", "stieg", "um", "Das", "war".
TEST(Readability, CountsAsTheFormulaSays)
{
    const Readability r = Measure("Die Profitrate stieg um 3,50 %. Das war „Löhne senken“, "
                                  "eine gute Maßnahme.");
    const double ms = 100.0 * 2 / 10, sl = 10.0 / 2, iw = 100.0 * 2 / 10, es = 100.0 * 5 / 10;
    EXPECT_NEAR(r.Wstf, 0.1935 * ms + 0.1672 * sl + 0.1297 * iw - 0.0327 * es - 0.875, 1e-9);
    EXPECT_EQ(r.LongestSentence, 6);
}

// Every set of the shipped list in ascending order with a guess before each pick, the reasons
// and the best set shown: the whole text a student can get.
TEST(Readability, EveryDebriefOfTheShippedListAtGradeSevenWithShortSentences)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    constexpr std::array<Direction, 3> guesses = {Direction::Rises, Direction::Stays,
                                                  Direction::Falls};
    double worst = 0, sum = 0, worstFirst = 0, sumFirst = 0;
    int games = 0;
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= 18; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= 18; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= 18; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= 18; ++set[3]) {
                    Game game;
                    game.NewGame();
                    for (std::size_t i = 0; i < 4; ++i)
                        game.TakeMeasure(set[i], list, ',', guesses[(std::size_t(games) + i) % 3]);
                    const Verdict verdict = MakeVerdict(game, analysis, list, ',', true);
                    std::string all, first;
                    for (const std::string& line : verdict.Lines(true, true))
                        all += line + "\n";
                    for (const std::string& line : verdict.Lines())
                        first += line + "\n";
                    const Readability whole = Measure(all);
                    const Readability shown = Measure(first);
                    ASSERT_LE(whole.LongestSentence, 20) << all;
                    EXPECT_LE(whole.Wstf, 7.0) << all;
                    EXPECT_LE(shown.Wstf, 7.0) << first;
                    worst = std::max(worst, whole.Wstf);
                    worstFirst = std::max(worstFirst, shown.Wstf);
                    sum += whole.Wstf;
                    sumFirst += shown.Wstf;
                    ++games;
                }
    std::printf("WSTF1 over %d games: with reasons and best set max %.2f mean %.2f; as first "
                "shown max %.2f mean %.2f\n",
                games, worst, sum / games, worstFirst, sumFirst / games);
    EXPECT_EQ(games, Analysis::SetCount);
}
