/*
 * Tests Localizer, which loads a string-table XML into an indexed list of strings, each with an
 * id, optional named values and a "Group_Id" name for lookup. The file covers groups, id prefixes,
 * platform variants picked by AddDefine, macro texts, error messages carrying file and line,
 * out-of-range indices, reloading and clearing, and then the placeholder rules of SubstituteArgs.
 * The Load helper writes the text to a temporary file, parses it and rewrites the temporary path
 * in the error text, so each test calls AddDefine first, then Load, then queries.
 */
#include "base/Localizer.h"

#include "TestUtil.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/StringUtils.h"
#include "base/XMLElement.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Lumo::Localizer;
using Lumo::UniString;

namespace {

// Loads the text as a string table; the error text has the file's folder removed.
struct Loaded {
    bool ok;
    std::string error;
};

// Each call makes a new temporary folder, so the path differs per run; every occurrence of it is
// replaced by "strings.xml" to let expected error texts be fixed strings.
Loaded Load(Localizer& table, const std::string& text) {
    TestUtil::TempDir dir;
    std::string path = dir / "strings.xml";
    TestUtil::WriteFileText(path, text);
    bool ok = table.ParseFile(path, false);
    std::string error = table.GetErrorText().ToUtf8();
    // Searches from the start each time; this ends because the replacement is shorter than the
    // full path and cannot contain it.
    for (size_t at; (at = error.find(path)) != std::string::npos;)
        error.replace(at, path.size(), "strings.xml");
    return Loaded{ok, error};
}

// Eight strings result: four in Menu, "top", then Money (or the variant that takes its place),
// Empty and Greet in Board. The empty Group and the DefSub add no string, and DefVals sets the "B"
// prefix for the ids after it.
const char* const kTable = R"(<!-- numbered strings in groups -->
<Group id="Menu">
<String id="0">Play</String>
<String id="1" xpos="6" _ypos="-3" Label="left">Quit  now</String>
<String id="!">  spaced  out  </String>
<String id="Title">Mervale &amp; Co</String>
</Group>
<String id="top">outside</String>
<Group id="Empty"></Group>
<Group id="Board">
<DefVals prefix="B"/>
<String id="Money">$%s1</String>
<String id="@mac">Command-Q</String>
<String id="@win">Alt-F4</String>
<String id="Empty"></String>
<DefSub id="greet">Hello, %s1!</DefSub>
<String id="Greet"><DoSub id="greet"/></String>
</Group>
)";

TEST(LocalizerTest, LooksStringsUpByNumberAndName) {
    Localizer table;
    table.AddDefine("mac");
    Loaded loaded = Load(table, kTable);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The count is 8 with "mac" defined because the @mac variant takes the place of Money rather
    // than adding a string, and @win is skipped.
    ASSERT_EQ(table.GetCount(), 8);

    struct Expected {
        int index;
        const char* text;
        const char* id;
    };
    // Rows show text trimmed at both ends but inner spaces kept, the entity &amp; decoded, the "!"
    // id coming back as "2" (its index), and the "B" prefix put before ids in Board.
    const Expected expected[] = {
        {0, "Play", "0"},
        {1, "Quit  now", "1"},
        {2, "spaced  out", "2"},
        {3, "Mervale & Co", "Title"},
        {4, "outside", "top"},
        // The platform variant took the number and the full id of the string before it, behind the prefix.
        {5, "Command-Q", "BBMoney"},
        {6, "", "BEmpty"},
        {7, "Hello, %s1!", "BGreet"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(table.GetString(e.index), UniString(e.text));
        EXPECT_EQ(table.GetStringId(e.index), e.id);
    }

    struct Name {
        const char* name;
        int index;
    };
    // A string outside every group keeps the group name of the strings before it.
    const Name names[] = {{"Menu_Title", 3},   {"menu_title", 3},   {"Menu_top", 4},      {"BOARD_BBMONEY", 5},
                          {"Board_BEmpty", 6}, {"Board_BGreet", 7}, {"Board_BMoney", -1}, {"Menu_0", -1},
                          {"Board_Money", -1}, {"_Title", -1},      {"Empty_BEmpty", -1}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(table.FindIndex(n.name), n.index);
    }
}

// Every index below 0 or at or past the count gives references to the shared empty strings
// (compared by address), the default value, a zero value count, and an output cleared by
// FormatString; SetValueInt is called with each one too, with nothing checked afterwards.
TEST(LocalizerTest, OutOfRangeGivesSharedEmptyValues) {
    Localizer table;
    ASSERT_TRUE(Load(table, kTable).ok);
    for (int index : {-1, -100, table.GetCount(), 1 << 30}) {
        EXPECT_EQ(&table.GetString(index), &Lumo::EmptyUniString());
        EXPECT_EQ(&table.GetStringId(index), &Lumo::EmptyStdString());
        EXPECT_EQ(table.GetValueInt(index, "xpos", 9), 9);
        EXPECT_EQ(table.GetValueCount(index), 0);
        UniString out("stale");
        table.FormatString(out, index, "a");
        EXPECT_EQ(out, UniString());
        table.SetValueInt(index, "x", 1);
    }
}

// String 1 holds three values: xpos, _ypos and Label, and value names ignore case. Setting an
// existing value changes its number but keeps its text, while setting a new name adds a value
// whose text is the number, "-40".
TEST(LocalizerTest, NamedValues) {
    Localizer table;
    ASSERT_TRUE(Load(table, kTable).ok);
    EXPECT_EQ(table.GetValueCount(1), 3);
    EXPECT_EQ(table.GetValueInt(1, "XPOS", 0), 6);
    // A leading underscore is dropped from the name.
    EXPECT_EQ(table.GetValueInt(1, "ypos", 0), -3);
    EXPECT_EQ(table.GetValueInt(1, "_ypos", 77), 77);
    // A value that is no number reads as 0 and keeps its text.
    EXPECT_EQ(table.GetValueInt(1, "label", 5), 0);
    EXPECT_EQ(table.GetValueText(1, "label"), "left");
    EXPECT_EQ(table.GetValueText(1, "none"), "");
    EXPECT_EQ(table.GetValueCount(0), 0);

    table.SetValueInt(1, "Label", 12);
    EXPECT_EQ(table.GetValueInt(1, "label", 0), 12);
    EXPECT_EQ(table.GetValueText(1, "label"), "left");
    table.SetValueInt(0, "challengedx", -40);
    EXPECT_EQ(table.GetValueCount(0), 1);
    EXPECT_EQ(table.GetValueInt(0, "ChallengeDX", 0), -40);
    EXPECT_EQ(table.GetValueText(0, "challengedx"), "-40");
}

// The define "WIN" picks the "@win" variant, so matching a define ignores case; the second Load
// starts over but keeps the defines already added.
TEST(LocalizerTest, PlatformVariantsFollowTheDefines) {
    Localizer table;
    ASSERT_TRUE(Load(table, kTable).ok);
    // Without "mac" both variants are skipped and the string before them stays.
    ASSERT_EQ(table.GetCount(), 8);
    EXPECT_EQ(table.GetString(5), UniString("$%s1"));
    EXPECT_EQ(table.GetStringId(5), "BMoney");
    EXPECT_EQ(table.GetStringId(6), "BEmpty");

    table.AddDefine("WIN");
    ASSERT_TRUE(Load(table, kTable).ok);
    EXPECT_EQ(table.GetString(5), UniString("Alt-F4"));
    EXPECT_EQ(table.GetStringId(5), "BBMoney");
}

// The Greet string holds the macro text, and FormatString fills its %s1 with "Ana".
TEST(LocalizerTest, MacroTextsAndFormatting) {
    Localizer table;
    ASSERT_TRUE(Load(table, kTable).ok);
    int greet = table.FindIndex("Board_BGreet");
    ASSERT_GE(greet, 0);
    UniString out;
    table.FormatString(out, greet, "Ana");
    EXPECT_EQ(out, UniString("Hello, Ana!"));
}

// Each case uses a fresh table with "mac" defined; count is the number of strings kept, so parsing
// stops at the error but keeps the strings read before it. The line number after each file name
// counts the newlines before the failing element.
TEST(LocalizerTest, Errors) {
    struct Case {
        const char* document;
        const char* error;
        int count; // strings kept after the failure
    };
    const Case cases[] = {
        {"<Group id=\"a\">\n<Group id=\"b\">", "Already in group. (strings.xml:2)", 0},
        {"<String id=\"0\">x</String><String id=\"1\">y</String>\n</String>", "Unexpected End (strings.xml:2)", 2},
        {"<Other/>", "Unexpected Element. (strings.xml:1)", 0},
        {"<?xml version=\"1.0\"?>", "Unexpected Element. (strings.xml:1)", 0},
        {"<IfDef val=\"mac\"></IfDef>", "Unexpected Element. (strings.xml:1)", 0},
        {"loose text<String id=\"0\"/>", "Unexpected Element. (strings.xml:1)", 0},
        {"<String>x</String>", "id parameter required (strings.xml:1)", 0},
        {"<String id=\"a\"><b/></String>", "Unexpected Element. (strings.xml:1)", 1},
        {"<String id=\"a\">x<b/></String>", "Expecting end element (strings.xml:1)", 1},
        {"<String id=\"@mac\">x</String>", "Def cannot be the first string. (strings.xml:1)", 0},
        {"<String id=\"a\">", "Unexpected Element. (strings.xml:1)", 1},
        {"<Group>\n<DefVals prefix=\"p\">x</DefVals>", "Expecting end element (strings.xml:2)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        Localizer table;
        table.AddDefine("mac");
        Loaded loaded = Load(table, c.document);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(table.GetCount(), c.count);
    }
}

// Writes only path + ".bin", holding a version long of 1 and then one end element; ParseFile(path)
// reads that binary file, as the error text naming ".bin" shows.
TEST(LocalizerTest, EndTagOutsideGroup) {
    // The text reader lets an end tag through only when it closes a start tag, so a stray one can only come from
    // a binary twin, which keeps no such path.
    TestUtil::TempDir dir;
    std::string path = dir / "strings.xml";
    Lumo::DataSync sync;
    sync.OpenWrite(16);
    int32_t version = 1;
    sync.SyncLong(version);
    Lumo::XMLElement end;
    end.type = Lumo::XMLElement::TYPE_END;
    end.Sync(sync);
    const uint8_t* data = sync.GetWriter()->GetData();
    TestUtil::WriteFileBytes(path + ".bin", std::vector<unsigned char>(data, data + sync.GetWriter()->GetLength()));
    Localizer table;
    EXPECT_FALSE(table.ParseFile(path, false));
    EXPECT_EQ(table.GetErrorText(), UniString("Unexpected end tag. (" + path + ".bin:1)"));
}

// A second Load drops everything from the first, and Clear empties the table and its name lookup.
TEST(LocalizerTest, LoadingAgainStartsOver) {
    Localizer table;
    ASSERT_TRUE(Load(table, kTable).ok);
    EXPECT_EQ(table.FindIndex("Menu_Title"), 3);
    ASSERT_TRUE(Load(table, "<Group id=\"Other\"><String id=\"Title\">t</String></Group>").ok);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.FindIndex("Menu_Title"), -1);
    EXPECT_EQ(table.FindIndex("Other_Title"), 0);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.FindIndex("Other_Title"), -1);
}

// Three names that differ only in case, across two groups, resolve to index 0, the first one
// added.
TEST(LocalizerTest, FirstOfTwoEqualNamesWins) {
    Localizer table;
    ASSERT_TRUE(Load(table, "<Group id=\"g\"><String id=\"Dup\">one</String><String id=\"DUP\">two</String></Group>"
                            "<Group id=\"G\"><String id=\"dup\">three</String></Group>")
                    .ok);
    EXPECT_EQ(table.FindIndex("g_dup"), 0);
}

// Rows show that %s1 to %s4 pick arguments and a bare %s takes the first. %s0, %s7 and %s9 are not
// argument indices ("%s0" gives "A0", and %s7 and %s9 give nothing). "%%" gives "%", and a %
// before another character keeps the % but drops that character ("100% done" gives "100%done",
// "%S1" gives "%1"). ":" after %s is consumed and gives nothing, and a trailing % stays.
TEST(SubstituteArgsTest, Placeholders) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%s2 %s1", "B A"}, {"%s", "A"},      {"%s3%s4", "CD"},
        {"100%", "100%"},   {"%%", "%"},      {"100% done", "100%done"},
        {"%s7", ""},        {"a%s:b", "ab"},  {"%s0", "A0"},
        {"%sx", "Ax"},      {"%S1", "%1"},    {"", ""},
        {"%s1%", "A%"},     {"%s5%s9.", "."}, {"%s%s", "AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Lumo::SubstituteArgs(UniString(c.format), "A", "B", "C", "D"), UniString(c.expected));
    }
}

// The output is the format string itself, and the result is "<", the wide character 0x4E2D, ">"
// with the wide character kept whole: three characters.
TEST(SubstituteArgsTest, OutputMayBeTheFormatAndKeepsWideArguments) {
    UniString text("<%s1>");
    UniString wide;
    wide.PushBack(0x4E2D);
    Lumo::SubstituteArgs(text, text, wide, UniString(), UniString(), UniString());
    ASSERT_EQ(text.Length(), 3);
    EXPECT_EQ(text.CharAt(1), 0x4E2D);
    EXPECT_EQ(text.CharAt(2), '>');
}

} // namespace
