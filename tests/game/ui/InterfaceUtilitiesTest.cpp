// The number-row key table and the wildcard matcher.
#include "game/ui/KeyRow.h"
#include "game/ui/WildcardMatch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

TEST(KeyRowTest, TheNumberRowShiftedOrNot) {
    // Digits 1 to 9 give their own value and '0' gives 10. The shifted symbols from '!' to ')' go
    // on from 11 to 20. Letters, space, 0 and 300 give 0.
    const std::pair<int, int> cases[] = {{'1', 1},  {'9', 9},  {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13},
                                         {'$', 14}, {'%', 15}, {'^', 16}, {'&', 17}, {'*', 18}, {'(', 19},
                                         {')', 20}, {'a', 0},  {' ', 0},  {0, 0},    {300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyRowIndex(c.first, 20), c.second) << c.first;
    // The second argument caps the result and the cap is inclusive. '(' would be 19, which is
    // above 18, so the result is 0, while '7' at cap 7 still gives 7.
    EXPECT_EQ(KeyRowIndex('(', 18), 0);
    EXPECT_EQ(KeyRowIndex('(', 20), 19);
    EXPECT_EQ(KeyRowIndex('7', 7), 7);
    EXPECT_EQ(KeyRowIndex('8', 7), 0);
}

TEST(WildcardTest, MatchesAndCaptures) {
    struct Case {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool matches;
        std::vector<std::string> captures;
    };
    // Each star yields one capture, in pattern order, and the capture is empty when the star spans
    // nothing ("ab" with "a*b*" gives two empty strings).
    const Case cases[] = {
        {"abc", "a*c", true, true, {"b"}},
        {"abc", "a*", true, true, {"bc"}},
        {"ab", "a*b*", true, true, {"", ""}},
        {"abc", "abc", true, true, {}},
        {"ABC", "abc", true, false, {}},
        {"ABC", "a*C", false, true, {"B"}},
        {"abc", "*", true, true, {"abc"}},
        {"", "*", true, true, {""}},
        {"abcabc", "*c*c", true, true, {"ab", "ab"}},
        {"abc", "a*d", true, false, {}},
        {"a", "a*b", true, false, {}},
        {"xay", "*a*", true, true, {"x", "y"}},
        {"aXbXc", "a*b*c", true, true, {"X", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        std::vector<std::string> captures;
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive, &captures), c.matches);
        if (c.matches) {
            EXPECT_EQ(captures, c.captures);
        }
        // Passing no capture vector must not change the match result.
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive, nullptr), c.matches);
    }
    // With one star and no captures the text only has to be long enough for both ends.
    EXPECT_FALSE(WildcardMatch("ab", "ab*b", true, nullptr));
    EXPECT_TRUE(WildcardMatch("abb", "ab*b", true, nullptr));
    // Case-insensitive matching also covers the literal suffix after the star.
    EXPECT_TRUE(WildcardMatch("AB.TXT", "*.txt", false, nullptr));
}

TEST(WildcardTest, CapturesFillTheFormat) {
    // A backslash and digit inserts the capture with that 1-based number.
    EXPECT_EQ(SubstituteCaptures("<\\2-\\1>", {"a", "b"}), "<b-a>");
    // "\3" with one capture gives "3", "\\" gives one backslash and "\x" gives "x". A backslash
    // before anything that is not a present capture number leaves just the character after it.
    EXPECT_EQ(SubstituteCaptures("\\3\\\\\\x", {"a"}), "3\\x");
    // On a match the format is filled from the captures (the star spans "12"). On a mismatch the
    // result is an empty string.
    EXPECT_EQ(WildcardReplace("level12.xml", "level*.xml", "L\\1", true), "L12");
    EXPECT_EQ(WildcardReplace("map.xml", "level*.xml", "L\\1", true), "");
}

} // namespace
