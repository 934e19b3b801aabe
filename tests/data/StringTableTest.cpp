// Reads the game's string table through Localizer, as the game does at start (with the platform define "mac"),
// and walks the expectations of StringTableExpectations.h.
#include "base/Localizer.h"

#include "StringTableExpectations.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Lumo::Localizer;
using Lumo::UniString;
namespace E = StringTableExpectations;

namespace {

// Fixture whose static members hold one parsed string table, shared by every test in the suite, so
// the file is read only once.
class StringTableTest : public ::testing::Test {
protected:
    // The "mac" define is added before ParseFile so that the parse sees it. The load result and
    // error text are stored so that each test can report a failed parse.
    static void SetUpTestSuite() {
        table = new Localizer();
        table->AddDefine("mac");
        loaded = table->ParseFile(std::string(MERVALE_SOURCE_DIR) + "/" + E::kStringTablePath, false);
        error = table->GetErrorText().ToUtf8();
    }
    static void TearDownTestSuite() {
        delete table;
        table = nullptr;
    }
    // Each test stops here before touching the table if parsing failed, and prints the parser's
    // error text.
    void SetUp() override { ASSERT_TRUE(loaded) << error; }

    static std::string Text(int id) { return table->GetString(id).ToUtf8(); }
    static bool HasValue(int id, const char* name) {
        // Asks for the value twice, with opposite extreme fallbacks. The check relies on
        // GetValueInt returning the fallback when the name is absent: an absent value yields
        // INT_MIN and INT_MAX, which differ, while a present value yields the same number both
        // times.
        return table->GetValueInt(id, name, INT_MIN) == table->GetValueInt(id, name, INT_MAX);
    }
    static int Value(int id, const char* name, int fallback) { return table->GetValueInt(id, name, fallback); }

    static Localizer* table;
    static bool loaded;
    static std::string error;
};

// Static members defined outside the class; the table stays null until SetUpTestSuite runs.
Localizer* StringTableTest::table = nullptr;
bool StringTableTest::loaded = false;
std::string StringTableTest::error;

// Each id below kStringCount must report its own number as its full id unless kNamedIds lists it.
// For example, an unlisted id 7 must report "7". If an id is listed twice, the last entry wins.
TEST_F(StringTableTest, CountAndFullIds) {
    ASSERT_EQ(table->GetCount(), E::kStringCount);
    for (int id = 0; id < E::kStringCount; ++id) {
        std::string expected = std::to_string(id);
        for (const E::NamedId& named : E::kNamedIds)
            if (named.id == id)
                expected = named.fullId;
        EXPECT_EQ(table->GetStringId(id), expected) << "string " << id;
    }
}

// Rules must be sorted by first, stay inside the table and have a positive step, and together they
// must hit each id exactly once. For example, first 0, last 9, step 3 hits 0, 3, 6 and 9.
TEST_F(StringTableTest, TextRulesCoverEveryStringOnce) {
    std::vector<int> hits(E::kStringCount, 0);
    int previousFirst = -1;
    for (const E::TextRule& rule : E::kTextRules) {
        EXPECT_GE(rule.first, previousFirst) << "rules out of order at " << rule.first;
        previousFirst = rule.first;
        // These are asserts rather than expects, so a bad rule stops the test before it can index
        // hits out of range.
        ASSERT_GE(rule.first, 0);
        ASSERT_LT(rule.last, E::kStringCount);
        ASSERT_GT(rule.step, 0);
        for (int id = rule.first; id <= rule.last; id += rule.step)
            ++hits[static_cast<size_t>(id)];
    }
    for (int id = 0; id < E::kStringCount; ++id)
        EXPECT_EQ(hits[static_cast<size_t>(id)], 1) << "string " << id;
}

// Why a text breaks its rule, or "" when it keeps it.
std::string CheckText(const std::string& text, const E::TextRule& rule) {
    // Every character except a newline must lie in the printable range. Where char is signed,
    // bytes above 127 compare as negative and fail the lower bound.
    for (char c : text) {
        if (c != '\n' && (c < E::kFirstPrintable || c > E::kLastPrintable))
            return "a character outside printable ASCII";
        if (c == E::kColourTagMark)
            return "a colour tag mark";
    }
    // Raw texts may contain neither "%s" nor "%%".
    if (rule.form == E::Form::Raw) {
        if (text.find("%s") != std::string::npos || text.find("%%") != std::string::npos)
            return "a placeholder in a raw text";
    } else {
        unsigned present = 0;
        // "%%" is an escaped percent and is skipped as a pair. Any other '%' must start "%s"
        // followed by a digit from 1 to 4.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%')
                continue;
            if (i + 1 < text.size() && text[i + 1] == '%') {
                ++i;
                continue;
            }
            if (i + 2 >= text.size() || text[i + 1] != 's' || text[i + 2] < '1' || text[i + 2] > '4')
                return "a '%' that starts no placeholder";
            // The digit picks a bit: '1' gives 1 and '3' gives 4. For example, "%s2 of %s1" sets
            // bits 2 and 1, so present ends as 3.
            unsigned bit = 1u << (text[i + 2] - '1');
            if (!(rule.allowed & bit))
                return std::string("placeholder %s") + text[i + 2] + " not allowed";
            present |= bit;
            // Together with the loop's ++i, this skips all three characters of the placeholder.
            i += 2;
        }
        // Allowed placeholders are checked at each occurrence, required ones once at the end. A
        // repeated placeholder is accepted.
        if ((present & rule.required) != rule.required)
            return "a required placeholder is missing";
    }
    // Content flags are tested independently, so a rule with both kNonEmpty and kEmpty can never
    // pass.
    if ((rule.content & E::kNonEmpty) && text.empty())
        return "empty";
    if ((rule.content & E::kEmpty) && !text.empty())
        return "not empty";
    if ((rule.content & E::kSingleLine) && text.find('\n') != std::string::npos)
        return "more than one line";
    if ((rule.content & E::kEndsWithFullStop) && (text.empty() || text.back() != '.'))
        return "no full stop at the end";
    if ((rule.content & E::kStartsWithBlank) && (text.empty() || text.front() != ' '))
        return "no blank at the start";
    if ((rule.content & E::kEndsWithBlankOrBreak) && (text.empty() || (text.back() != ' ' && text.back() != '\n')))
        return "no blank or line break at the end";
    // A null contains means no substring is required.
    if (rule.contains && text.find(rule.contains) == std::string::npos)
        return std::string("no \"") + rule.contains + "\"";
    return "";
}

// The id < kStringCount bound keeps a faulty rule from reading past the table;
// TextRulesCoverEveryStringOnce reports such a rule.
TEST_F(StringTableTest, TextsKeepTheirRules) {
    for (const E::TextRule& rule : E::kTextRules)
        for (int id = rule.first; id <= rule.last && id < E::kStringCount; id += rule.step)
            EXPECT_EQ(CheckText(Text(id), rule), "") << "string " << id << ": \"" << Text(id) << "\"";
}

// Each id in the inclusive range must carry the named value within [min, max]. A missing value
// stops the test at the first such id.
TEST_F(StringTableTest, NamedValues) {
    for (const E::ValueRule& rule : E::kValueRules) {
        for (int id = rule.first; id <= rule.last; ++id) {
            SCOPED_TRACE("string " + std::to_string(id) + " value " + rule.name);
            ASSERT_TRUE(HasValue(id, rule.name));
            int value = Value(id, rule.name, 0);
            EXPECT_GE(value, rule.min);
            EXPECT_LE(value, rule.max);
        }
    }
}

// When a caption lacks them, x falls back to 10 and width to 465 - x, so x + width comes to 465
// and must still not exceed kStoryAreaWidth.
TEST_F(StringTableTest, StoryEntriesFitTheirArea) {
    for (const E::StoryEntry& entry : E::kStoryEntries) {
        SCOPED_TRACE("string " + std::to_string(entry.id));
        int id = entry.id;
        if (entry.kind == E::StoryKind::Caption) {
            int x = Value(id, "x", 10);
            int width = Value(id, "width", 465 - x);
            EXPECT_GE(x, 0);
            EXPECT_LE(x + width, E::kStoryAreaWidth);
            continue;
        }
        // Entries other than captions must give x, y and width explicitly.
        ASSERT_TRUE(HasValue(id, "x"));
        ASSERT_TRUE(HasValue(id, "y"));
        ASSERT_TRUE(HasValue(id, "width"));
        int x = Value(id, "x", 0);
        int y = Value(id, "y", 0);
        int width = Value(id, "width", 0);
        // With valign 1, y must be strictly positive; otherwise y may be 0.
        bool bottomAligned = Value(id, "valign", 0) == 1;
        EXPECT_GE(width, E::kStoryMinBoxWidth);
        EXPECT_GE(x, 0);
        EXPECT_LE(x + width, E::kStoryAreaWidth);
        EXPECT_LE(y, E::kStoryAreaHeight);
        if (bottomAligned) {
            EXPECT_GT(y, 0);
        } else {
            EXPECT_GE(y, 0);
        }

        // Each pointer position must lie at least kStoryPointerInset inside the box's left and
        // right edges.
        auto pointerInside = [&](int px) {
            EXPECT_GE(px, x + E::kStoryPointerInset) << "pointer at " << px;
            EXPECT_LE(px, x + width - E::kStoryPointerInset) << "pointer at " << px;
        };
        // When tail and tail2 are both non-negative, a tail of 0 places the pointer at the box
        // centre. For example, x 100 and width 200 give 200. In tail2 and tail3, zero means no
        // pointer.
        if (entry.tail >= 0 && entry.tail2 >= 0) {
            pointerInside(entry.tail == 0 ? x + width / 2 : entry.tail);
            for (int px : {entry.tail2, entry.tail3})
                if (px != 0)
                    pointerInside(px);
        } else if (entry.tail >= 0) {
            // With a negative tail2, the pointer sits at -tail2, and a box that is not bottom
            // aligned needs y of at least kStoryUpPointerReach.
            pointerInside(-entry.tail2);
            if (entry.tail3 != 0)
                pointerInside(entry.tail3);
            if (!bottomAligned) {
                EXPECT_GE(y, E::kStoryUpPointerReach);
            }
        } else if (entry.tail == -1 || entry.tail == -2) {
            EXPECT_GE(x, E::kStoryLeftPointerReach);
        }
        // Tail -2 is checked for room on both sides: on the left in the branch above and on the
        // right here.
        if (entry.tail == -2 || entry.tail == -3) {
            EXPECT_LE(x + width + E::kStoryRightPointerReach, E::kStoryAreaWidth);
        }
    }
}

TEST_F(StringTableTest, TutorialBubblesFitTheBoard) {
    for (const E::TutorialBubble& bubble : E::kTutorialBubbles) {
        SCOPED_TRACE("string " + std::to_string(bubble.id));
        int id = bubble.id;
        ASSERT_TRUE(HasValue(id, "x"));
        ASSERT_TRUE(HasValue(id, "y"));
        ASSERT_TRUE(HasValue(id, "width"));
        int x = Value(id, "x", 0);
        int y = Value(id, "y", 0);
        int width = Value(id, "width", 0);
        EXPECT_GE(width, E::kBubbleMinWidth);
        // With xanchor 1, x is the right edge. For example, x 300 and width 120 give left 180, so
        // the box spans 180 to 300.
        int left = Value(id, "xanchor", 0) == 1 ? x - width : x;
        EXPECT_GE(left, 0);
        EXPECT_LE(left + width, E::kBoardWidth);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, E::kBubbleLowestTop);
        // With a right-click picture, rx must be positive and the picture must fit inside the
        // width. Without one, rx must be absent.
        if (bubble.rightClickPicture) {
            int rx = Value(id, "rx", 0);
            EXPECT_GT(rx, 0);
            EXPECT_LE(rx + E::kRightClickPictureWidth, width);
        } else {
            EXPECT_FALSE(HasValue(id, "rx"));
        }
    }
}

TEST_F(StringTableTest, CreditLines) {
    int id = E::kCreditLinesFirst;
    // Credit lines run from kCreditLinesFirst until the first empty string. id reaches
    // kCreditLinesLimit only if no empty string is found.
    for (; id < E::kCreditLinesLimit && !table->GetString(id).IsEmpty(); ++id) {
        SCOPED_TRACE("string " + std::to_string(id));
        ASSERT_TRUE(HasValue(id, "type"));
        EXPECT_GE(Value(id, "type", 0), E::kCreditTypeMin);
        EXPECT_LE(Value(id, "type", 0), E::kCreditTypeMax);
        // yadd is optional but must not be negative.
        if (HasValue(id, "yadd")) {
            EXPECT_GE(Value(id, "yadd", 0), 0);
        }
    }
    EXPECT_LT(id, E::kCreditLinesLimit) << "no empty string ends the credit lines";
    // Every id from the ending empty string up to the limit must stay empty.
    for (; id < E::kCreditLinesLimit; ++id)
        EXPECT_TRUE(table->GetString(id).IsEmpty()) << "string " << id << " after the end of the credits";
}

TEST_F(StringTableTest, HelpPages) {
    // A page starts where the full id begins with kHelpPagePrefix, compared without regard to
    // case.
    auto startsPage = [](int id) {
        const std::string& fullId = table->GetStringId(id);
        std::string prefix = E::kHelpPagePrefix;
        return fullId.size() >= prefix.size() &&
               Lumo::CompareNoCase(fullId.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
    };
    // A help string must start a page exactly when kHelpPageStarts lists it. Font, color and
    // justify are range-checked only when present.
    for (int id = E::kHelpFirst; id <= E::kHelpLast; ++id) {
        SCOPED_TRACE("string " + std::to_string(id));
        bool expectedStart = false;
        for (int start : E::kHelpPageStarts)
            expectedStart = expectedStart || start == id;
        EXPECT_EQ(startsPage(id), expectedStart);
        const struct {
            const char* name;
            int min;
            int max;
        } ranges[] = {{"font", 0, 2}, {"color", 0, 1}, {"justify", -1, 1}};
        for (const auto& range : ranges) {
            if (!HasValue(id, range.name))
                continue;
            EXPECT_GE(Value(id, range.name, 0), range.min) << range.name;
            EXPECT_LE(Value(id, range.name, 0), range.max) << range.name;
        }
        if (HasValue(id, "image")) {
            const std::string& image = table->GetValueText(id, "image");
            bool known = false;
            // Image names are compared exactly, case included, against kHelpImages.
            for (const char* name : E::kHelpImages)
                known = known || image == name;
            EXPECT_TRUE(known) << "image " << image;
        }
    }
    // kHelpStop must also carry the page prefix.
    EXPECT_TRUE(startsPage(E::kHelpStop));
}

TEST_F(StringTableTest, SwitchStrings) {
    // Each listed string must be empty exactly when its entry says so.
    for (const E::SwitchString& entry : E::kSwitchStrings)
        EXPECT_EQ(table->GetString(entry.id).IsEmpty(), entry.empty) << "string " << entry.id;
    // Asserting that string 10 is non-empty first means CharAt(0) is never called on an empty
    // string.
    ASSERT_FALSE(table->GetString(10).IsEmpty());
    EXPECT_EQ(table->GetString(10).CharAt(0), E::kThousandsSeparator);
}

} // namespace
