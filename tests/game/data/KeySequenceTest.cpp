// The key sequence matcher fed scripts of codes: the steps at which it reports a completed sequence.
#include "game/data/KeySequence.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// The positions (0-based) in the fed codes at which Feed answered true.
std::vector<int> Completions(KeySequence& sequence, const std::vector<int>& fed) {
    std::vector<int> at;
    for (size_t i = 0; i < fed.size(); ++i)
        if (sequence.Feed(fed[i]))
            at.push_back(static_cast<int>(i));
    return at;
}

std::vector<int> Chars(const std::string& text) {
    return std::vector<int>(text.begin(), text.end());
}

} // namespace

TEST(KeySequenceTest, TypedWordCompletesOnItsLastLetterOnly) {
    struct Case {
        const char* typed;
        std::vector<int> completions;
    };
    const Case cases[] = {
        {"credits", {6}},
        // A second full word completes again.
        {"creditscredits", {6, 13}},
        // The second "c" resets without counting as the first letter, so "redits" that follows never matches.
        {"ccredits", {}},
        // A wrong letter in the middle: the word typed again from its start completes.
        {"crexcredits", {10}},
        {"credit", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        KeySequence sequence;
        sequence.SetFromString("credits");
        EXPECT_EQ(Completions(sequence, Chars(c.typed)), c.completions);
    }
}

TEST(KeySequenceTest, CodesAndBytesAreTakenAsGiven) {
    KeySequence buttons;
    const int ids[] = {3, 3, 7, -1};
    buttons.SetFromCodes(ids, 4);
    EXPECT_EQ(Completions(buttons, {3, 3, 7, -1, 3, 3, 3, 7, -1}), std::vector<int>{3});
    buttons.SetFromCodes(ids, 2);
    EXPECT_EQ(Completions(buttons, {3, 3}), std::vector<int>{1});

    // Bytes of 0x80 and above are widened with their sign and kept to 16 bits; a 16-bit code is fed unsigned.
    KeySequence bytes;
    bytes.SetFromString("\xE9"
                        "a");
    EXPECT_EQ(bytes.codes, (std::vector<int32_t>{0xFFE9, 'a'}));
    EXPECT_FALSE(bytes.Feed(0xE9));
    EXPECT_FALSE(bytes.Feed(uint16_t{0xFFE9}));
    EXPECT_TRUE(bytes.Feed(uint16_t{'a'}));

    // A loaded sequence starts from its beginning.
    KeySequence reloaded;
    reloaded.SetFromString("ab");
    reloaded.Feed('a');
    reloaded.SetFromString("ab");
    EXPECT_EQ(Completions(reloaded, Chars("b")), std::vector<int>{});
}

TEST(KeySequenceTest, AnEmptySequenceNeverCompletes) {
    KeySequence none;
    EXPECT_EQ(Completions(none, {0, 1, -1}), std::vector<int>{});
    none.SetFromCodes(nullptr, 0);
    none.SetFromCodes(nullptr, -5);
    EXPECT_EQ(Completions(none, {0}), std::vector<int>{});
    none.SetFromString("");
    EXPECT_EQ(Completions(none, {0}), std::vector<int>{});
    // A position outside the sequence (set from outside) answers false and changes nothing.
    KeySequence off;
    off.SetFromString("a");
    off.position = -1;
    EXPECT_FALSE(off.Feed('a'));
    EXPECT_EQ(off.position, -1);
}
