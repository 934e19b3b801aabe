// The game's string table and its number formats, over the project's own strings file.
#include "game/model/GameStrings.h"

#include "../GameTestSupport.h"
#include "RecordingApp.h"
#include "TestPlatform.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

using namespace Mervale;

namespace {

class GameStringsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test reads the one table; the define is set before
    // the file is loaded.
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    // Converts to UTF-8 so results compare with plain string literals.
    static std::string Text(const Lumo::UniString& text) { return text.ToUtf8(); }
};

TEST_F(GameStringsTest, LookupsReadTheTableAndAreSafeOutOfRange) {
    EXPECT_EQ(Text(GetGameString(0)), "OK");
    // Indices below zero or past the table give an empty string instead of failing.
    EXPECT_EQ(Text(GetGameString(-1)), "");
    EXPECT_EQ(Text(GetGameString(1000000)), "");
    // "XPOS" finds the attribute that "xpos" reads below, so the upper-case name matches too; a
    // missing attribute returns the given default.
    EXPECT_EQ(GetGameStringInt(25, "XPOS", -7), 6);
    EXPECT_EQ(GetGameStringInt(25, "ypos", -7), -7);
    EXPECT_EQ(GetStringInt(-1, "xpos", 3), 3);
    EXPECT_EQ(GetGameStringAttr(25, "xpos"), "6");
    EXPECT_EQ(GetStringAttribute(25, "nothing"), "");
    EXPECT_EQ(GetGameStringValueCount(25), 1);
    EXPECT_EQ(GetGameStringId(-3), "");
    // HudTextX holds 6, the same value as string 25's xpos attribute.
    EXPECT_EQ(HudTextX, 6);
    EXPECT_EQ(Text(FormatGameString(9, Lumo::UniString("3"), Lumo::UniString("4"))), "3/4");
}

TEST_F(GameStringsTest, MoneyIsGroupedAndSignedByTheTable) {
    // Digits are grouped in threes with commas, and the minus sign goes before the dollar sign.
    EXPECT_EQ(Text(FormatMoney(1234567, false)), "1,234,567");
    EXPECT_EQ(Text(FormatMoney(-5, false)), "-5");
    EXPECT_EQ(Text(FormatMoney(0, false)), "0");
    EXPECT_EQ(Text(FormatMoney(0, true)), "$0");
    EXPECT_EQ(Text(FormatMoney(-1500, true)), "-$1,500");
    // INT_MIN comes out one short of its true magnitude, as 2,147,483,647.
    EXPECT_EQ(Text(FormatMoney(INT_MIN, false)), "-2,147,483,647");
}

TEST_F(GameStringsTest, PlayTimeSwitchesFormatAtTheMinuteAndTheHour) {
    // Times count hundredths of a second: 6000 is one minute and 99 still shows 0:00. The hour
    // field appears only from 360000.
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},       {99, "0:00"},        {5999, "0:59"},      {6000, "1:00"},
        {359999, "59:59"}, {360000, "1:00:00"}, {366100, "1:01:01"}, {3600000, "10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FormatPlayTime(c.first)), c.second) << c.first;
}

TEST_F(GameStringsTest, MoneyTitlesByThreshold) {
    // Each case gives the campaign and money, the expected title string, the next threshold, and
    // the previous title with its threshold.
    struct Case {
        int campaign;
        int money;
        int string;
        int next;
        int previousString;
        int previousThreshold;
        int threshold;
    };
    // Example: campaign 0 with 7500 reaches title 372 at 7500, with 10000 next and title 371 at
    // 5000 before it. Below 250 the previous string index is -1, which reads as empty. Campaign 5
    // lands in the same range as campaign 0, while campaign 1 uses strings 379 to 390. Past the
    // top title, next is -1.
    const Case cases[] = {
        {0, 249, 365, 250, -1, 0, 0},
        {0, 250, 366, 500, 365, 0, 250},
        {0, 7500, 372, 10000, 371, 5000, 7500},
        {0, 40000, 378, -1, 377, 30000, 40000},
        {0, 1000000, 378, -1, 377, 30000, 40000},
        {0, -1, 365, 250, -1, 0, 0},
        {5, 7499, 371, 7500, 370, 3000, 5000},
        {1, 2499, 379, 2500, -1, 0, 0},
        {1, 2500, 380, 5000, 379, 0, 2500},
        {1, 50000, 390, -1, 389, 45000, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + ": " + std::to_string(c.money));
        int next = 0;
        int previousThreshold = 0;
        int threshold = 0;
        // The previous title starts as "x", so an empty result proves it was overwritten.
        Lumo::UniString previous("x");
        Lumo::UniString title = GetMoneyTitle(c.campaign, c.money, &next, &previous, &previousThreshold, &threshold);
        EXPECT_EQ(Text(title), Text(GetGameString(c.string)));
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(Text(previous), Text(GetGameString(c.previousString)));
        EXPECT_EQ(previousThreshold, c.previousThreshold);
        EXPECT_EQ(threshold, c.threshold);
    }
    // Every output pointer may be null.
    EXPECT_EQ(Text(GetMoneyTitle(0, 7500, nullptr, nullptr, nullptr, nullptr)), "Sous Chef");
}

TEST_F(GameStringsTest, MedalAndGroupNames) {
    EXPECT_EQ(Text(GetMedalName(0)), "Bronze");
    EXPECT_EQ(Text(GetMedalName(2)), Text(GetGameString(333)));
    // Indices outside 0 to 2 give an empty name.
    EXPECT_EQ(Text(GetMedalName(-1)), "");
    EXPECT_EQ(Text(GetMedalName(3)), "");
    EXPECT_EQ(Text(GetLevelGroupName(0)), "Diner");
    EXPECT_EQ(Text(GetLevelGroupName(7)), Text(GetGameString(260)));
    EXPECT_EQ(Text(GetLevelGroupName(8)), "");
    EXPECT_EQ(Text(GetDeviceName()), "");
}

TEST(GameStringsLoadTest, AnUnreadableFileIsShownAndEndsTheProgram) {
    TestSupport::AppHarness harness;
    // Program exit is caught as AppExit, so the test survives LoadGameStrings ending the program.
    TestSupport::ScopedTestExit exitScope;
    TestUtil::TempDir dir;
    // The closing tag is misspelt, so the file is not valid XML.
    TestUtil::WriteFileText(dir / "strings.xml", "<Group id=\"A\"><String id=\"0\">x</Strin></Group>\n");
    // The count is taken first so that only the box this load adds is checked.
    size_t boxes = harness.Platform().mMessageBoxes.size();
    int code = -1;
    try {
        LoadGameStrings(dir / "strings.xml");
    } catch (const TestSupport::AppExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(harness.Platform().mMessageBoxes.size(), boxes + 1);
    EXPECT_NE(harness.Platform().mMessageBoxes.back().text.find(dir / "strings.xml"), std::string::npos);
}

} // namespace
