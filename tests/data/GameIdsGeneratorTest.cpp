// The generator of the game's id header (tools/datagen/gen_game_ids.py): it numbers the string table as the game
// reads it, and refuses a list that names anything twice, names a string the table lacks, holds a number the header
// cannot write, bytes that are not text or a note that would run into the next id, naming the file and the row and
// leaving the header of the last good run as it was.
#include "DataSet.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Numbered as the game numbers it: the commented-out string and the platform variant ("@mac", which stands in for
// the string before it) take no number, "!" and a named id take the next one; so "Last" is string 3.
const char* const kIdsStrings = "<!-- <String id=\"0\">Commented out</String> -->\n"
                                "<Group id=\"First\">\n"
                                "<String id=\"0\">OK</String>\n"
                                "<String id=\"@mac\">Okay</String>\n"
                                "<String id=\"!\">Cancel &amp; close</String>\n"
                                "<String id=\"Name\"/>\n"
                                "</Group>\n"
                                "<Group id=\"Second\">\n"
                                "<String id=\"3\" x=\"4\">Last</String>\n"
                                "</Group>\n";

const char* const kIdsList = "dialog 1 DIALOG_RESULTS\n"
                             "button Map 0 BUTTON_MAP_PLAY\n"
                             "button Fame 0 BUTTON_FAME_TAB\n"
                             "string 0 STR_OK\n"
                             "string 1 STR_CANCEL  # two words\n"
                             "string 3 STR_LAST\n";

struct IdsRun {
    DataSet::CommandRun run;
    std::string header;
};

std::string ReadHeaderText(const std::string& path) {
    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the generator on the list and the string table; the header folder holds a previous header beforehand.
IdsRun RunGameIds(const TestUtil::TempDir& dir, const std::string& list) {
    IdsRun ids;
    TestUtil::WriteFileText(dir / "game-ids.txt", list);
    TestUtil::WriteFileText(dir / "strings.xml", kIdsStrings);
    TestUtil::WriteFileText(dir / "GameIds.h", "// the header of the last good run\n");
#ifdef MERVALE_PYTHON
    ids.run = DataSet::RunCommand(std::string(MERVALE_PYTHON) + " '" + MERVALE_SOURCE_DIR +
                                  "/tools/datagen/gen_game_ids.py' '" + (dir / "game-ids.txt") + "' '" +
                                  (dir / "strings.xml") + "' '" + dir.Path() + "'");
#endif
    ids.header = ReadHeaderText(dir / "GameIds.h");
    return ids;
}

TEST(GameIdsGenerator, NamesEachIdWithTheStringItStandsFor) {
#ifndef MERVALE_PYTHON
    GTEST_SKIP() << "the generators' interpreter is not configured";
#endif
    TestUtil::TempDir dir;
    const IdsRun ids = RunGameIds(dir, std::string(kIdsList) + "dialog 2147483647 DIALOG_LARGEST\n" +
                                           "dialog 2 DIALOG_PATH  # a \\ inside a note\n");
    ASSERT_EQ(ids.run.status, 0) << ids.run.output;
    for (const char* line : {
             "constexpr int DIALOG_RESULTS = 1;",
             "constexpr int DIALOG_LARGEST = 2147483647;",
             "constexpr int DIALOG_PATH = 2;  // a \\ inside a note",
             // One number may serve two screens.
             "constexpr int BUTTON_MAP_PLAY = 0;",
             "constexpr int BUTTON_FAME_TAB = 0;",
             "constexpr int STR_OK = 0;  // \"OK\"",
             "constexpr int STR_CANCEL = 1;  // two words: \"Cancel & close\"",
             "constexpr int STR_LAST = 3;  // \"Last\"",
         })
        EXPECT_NE(ids.header.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << ids.header;
}

struct BadIdsRow {
    const char* label;
    const char* row; // appended to the good list, as its line 7
    const char* message;
    const char* shown = nullptr; // the row as the message shows it, where that is not the row itself
};

void PrintTo(const BadIdsRow& row, std::ostream* out) {
    *out << row.label;
}

class BadIdRows : public testing::TestWithParam<BadIdsRow> {};

TEST_P(BadIdRows, StopTheGeneratorNamingTheRowAndKeepThePreviousHeader) {
#ifndef MERVALE_PYTHON
    GTEST_SKIP() << "the generators' interpreter is not configured";
#endif
    const BadIdsRow& bad = GetParam();
    TestUtil::TempDir dir;
    const IdsRun ids = RunGameIds(dir, std::string(kIdsList) + bad.row + "\n");
    EXPECT_EQ(ids.run.status, 1) << ids.run.output;
    const std::string shown = bad.shown ? bad.shown : bad.row;
    EXPECT_NE(ids.run.output.find("game-ids.txt:7: " + shown + ": "), std::string::npos) << ids.run.output;
    EXPECT_NE(ids.run.output.find(bad.message), std::string::npos) << ids.run.output;
    EXPECT_EQ(ids.header, "// the header of the last good run\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadIdRows,
    testing::Values(
        BadIdsRow{"NameOfADialogAgain", "dialog 2 DIALOG_RESULTS", "DIALOG_RESULTS repeats line 1"},
        BadIdsRow{"NameOfAStringAgain", "string 2 STR_OK", "STR_OK repeats line 4"},
        BadIdsRow{"StringNamedTwice", "string 0 STR_OKAY", "0 is already named on line 4"},
        BadIdsRow{"DialogIdTwice", "dialog 1 DIALOG_SHEET", "1 is already named on line 1"},
        BadIdsRow{"ButtonIdTwiceOnOneScreen", "button Map 0 BUTTON_MAP_REPLAY", "0 is already named on line 2"},
        BadIdsRow{"StringPastTheTable", "string 4 STR_AFTER", "the string table has no string 4"},
        BadIdsRow{"NameOfAnotherKind", "string 2 DIALOG_NAME", "a string name must begin with STR_"},
        BadIdsRow{"NameInLowerCase", "string 2 STR_name", "STR_name is not an id name"},
        BadIdsRow{"UnknownKind", "sound 2 SOUND_DING", "unknown kind sound"},
        // Digits of other kinds pass str.isdigit() and then fail int().
        BadIdsRow{"SuperscriptDigit", "dialog \u00b2 DIALOG_SQUARE", "the number is not a decimal number"},
        BadIdsRow{"ArabicIndicDigit", "string \u0662 STR_TWO", "the number is not a decimal number"},
        BadIdsRow{"NumberPastAnInt", "dialog 2147483648 DIALOG_HUGE", "2147483648 is larger than 2147483647"},
        BadIdsRow{"NumberFarPastAnInt", "button Map 99999999999 BUTTON_MAP_HUGE",
                  "99999999999 is larger than 2147483647"},
        BadIdsRow{"NotUtf8", "dialog 2 DIALOG_\xff", "the row is not UTF-8 text", "dialog 2 DIALOG_\\xff"},
        // A note ending in a backslash would carry the header's comment on to the next id's line and
        // take that id out of the header.
        BadIdsRow{"NoteEndingInABackslash", "dialog 2 DIALOG_NOTE  # ends in \\",
                  "a note must not end in a backslash"}),
    [](const testing::TestParamInfo<BadIdsRow>& row) { return std::string(row.param.label); });

} // namespace
