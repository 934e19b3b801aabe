/*
 * Tests the conversion helpers and XMLElement: how a text becomes an integer, float or boolean, or
 * else a fallback or a KivException. It also covers how attributes are looked up ignoring case and
 * with an optional suffix, and how strictness picks between throwing and defaults. Further tests
 * cover what assignment copies, merging, $(NAME) substitution, and a write and read of elements
 * through DataSync. A seeded run checks a reset and refilled element against a fresh AttributeMap.
 * Thrown turns an expected exception into its message, so each outcome is one string comparison.
 */
#include "base/XMLElement.h"

#include "base/DataSync.h"
#include "base/KivException.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using Lumo::AttributeMap;
using Lumo::KivException;
using Lumo::UniString;
using Lumo::XMLElement;

namespace {

// The message of the KivException that the call throws, or "" when it throws none.
template <class Call> std::string Thrown(Call call) {
    // Only KivException is caught, so any other exception fails the test. An exception with an
    // empty message also gives "", which the cases read as no throw.
    try {
        call();
    } catch (const KivException& error) {
        return error.GetMessage().ToUtf8();
    }
    return "";
}

TEST(XMLElementConversionTest, Integers) {
    struct Case {
        const char* text;
        bool converts;
        int32_t value;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first unusable character:
    // "12abc" is 12, and "0X1F" stops after the 0 because only lowercase 0x starts hex.
    // "0xFFFFFFFF" wraps to -1 and "0x" alone is 0. Decimal values beyond the 32-bit range clamp
    // to INT32_MAX or INT32_MIN.
    const Case cases[] = {
        {"0x1F", true, 31},
        {"0X1F", true, 0},
        {"12abc", true, 12},
        {"  -7", true, -7},
        {"+5", true, 5},
        {"0xFFFFFFFF", true, -1},
        {"0x", true, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"x1", false, 0},
        {"99999999999", true, INT32_MAX},
        {"-99999999999", true, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With strict false, a text that does not convert returns the fallback, 42 here, instead
        // of throwing.
        EXPECT_EQ(Lumo::ParseIntValue(c.text, nullptr, false, 42), c.converts ? c.value : 42);
        EXPECT_EQ(Thrown([&] { Lumo::ParseIntValue(c.text, nullptr, true, 0); }), c.converts ? "" : "Integer expected");
        // A name adds itself to the message in parentheses; with nullptr the message has none.
        EXPECT_EQ(Thrown([&] { Lumo::ParseIntValue(c.text, "n", true, 0); }), c.converts ? "" : "Integer expected (n)");
    }
}

TEST(XMLElementConversionTest, FloatsAndBooleans) {
    // Float parsing likewise skips leading spaces, ignores trailing junk and accepts exponents.
    EXPECT_FLOAT_EQ(Lumo::ParseFloatValue("1.5x", "f", true, 0), 1.5f);
    EXPECT_FLOAT_EQ(Lumo::ParseFloatValue(" -2e1", "f", true, 0), -20.0f);
    EXPECT_FLOAT_EQ(Lumo::ParseFloatValue("x", "f", false, 3.0f), 3.0f);
    EXPECT_EQ(Thrown([] { Lumo::ParseFloatValue("x", "f", true, 0); }), "Float expected (f)");
    EXPECT_EQ(Thrown([] { Lumo::ParseFloatValue("", nullptr, true, 0); }), "Float expected");

    struct Case {
        const char* text;
        int expected; // 1 true, 0 false, -1 neither
    };
    // The whole text must be one of the words, in any letter case, or 1 or 0. "yes " and " 1" fail
    // on their space, and "tru" and "trueX" are not whole words.
    const Case cases[] = {{"YES", 1},  {"On", 1},     {"1", 1},     {"true", 1}, {"False", 0},
                          {"off", 0},  {"NO", 0},     {"0", 0},     {"2", -1},   {"", -1},
                          {"tru", -1}, {"trueX", -1}, {"yes ", -1}, {" 1", -1},  {"o", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool fallback : {false, true}) {
            // An unrecognised text returns the fallback, so both fallbacks are tried to show it
            // passes straight through.
            bool expected = c.expected < 0 ? fallback : c.expected == 1;
            EXPECT_EQ(Lumo::ParseBoolValue(c.text, "b", false, fallback), expected);
        }
        EXPECT_EQ(Thrown([&] { Lumo::ParseBoolValue(c.text, "b", true, false); }),
                  c.expected < 0 ? "Boolean expected (b)" : "");
    }
}

TEST(XMLElementTest, LookupIgnoresCaseAndKeepsTheFirstSpelling) {
    XMLElement element;
    EXPECT_TRUE(element.SetAttribute("Name", "1"));
    // A name that matches an existing one ignoring case makes SetAttribute return false and
    // replace the value under the first spelling, Name. AddAttribute never replaces, so the value
    // stays "2".
    EXPECT_FALSE(element.SetAttribute("NAME", "2"));
    EXPECT_FALSE(element.AddAttribute("name", "3"));
    ASSERT_EQ(element.attributes.size(), 1u);
    EXPECT_EQ(element.attributes.begin()->first, "Name");
    EXPECT_EQ(element.GetAttribute("name"), "2");
    EXPECT_TRUE(element.HasAttribute("nAmE"));
    EXPECT_EQ(element.GetAttribute("other"), "");
    // The address check shows that a miss yields the shared EmptyStdString itself, not a copy.
    EXPECT_EQ(&element.GetAttribute("other"), &Lumo::EmptyStdString());
    EXPECT_EQ(element.GetAttribute("other", "dflt"), "dflt");

    std::string out = "unchanged";
    // The output forms report whether the name was found and leave their argument unchanged on a
    // miss.
    EXPECT_FALSE(element.GetAttribute("other", &out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(element.GetAttribute("name", &out));
    EXPECT_EQ(out, "2");
    UniString text;
    EXPECT_TRUE(element.GetAttribute("name", &text));
    EXPECT_EQ(text, "2");
}

TEST(XMLElementTest, SuffixIsTriedFirstButNotByHasAttribute) {
    XMLElement element;
    element.SetAttribute("x", "plain");
    element.SetAttribute("x_de", "german");
    element.SetAttribute("y", "only plain");
    element.attributeSuffix = "_de";
    // With a suffix set, GetAttribute first tries the name plus suffix, x_de here, and falls back
    // to the plain name when that is absent, as for y.
    EXPECT_EQ(element.GetAttribute("x"), "german");
    EXPECT_EQ(element.GetAttribute("y"), "only plain");
    EXPECT_FALSE(element.HasAttribute("y_de"));
}

TEST(XMLElementTest, StrictnessDecidesBetweenThrowingAndDefaults) {
    XMLElement strict(true);
    strict.SetAttribute("n", "abc");
    strict.SetAttribute("ok", "0x10");
    // The lenient element gets the same attributes, so each pair of calls differs only in
    // strictness.
    XMLElement lenient(false, strict.attributes);

    EXPECT_EQ(Thrown([&] { strict.GetAttributeInt("n", 5); }), "Integer expected");
    int32_t out = 9;
    // The form with an output argument names the attribute in its message; the form with a default
    // does not.
    EXPECT_EQ(Thrown([&] { strict.GetAttributeInt("n", &out); }), "Integer expected (n)");
    EXPECT_EQ(Thrown([&] { strict.RequireAttributeInt("n"); }), "Integer expected");
    EXPECT_EQ(Thrown([&] { strict.RequireAttribute("missing"); }), "missing parameter required");
    // A missing required attribute throws even in a lenient element.
    EXPECT_EQ(Thrown([&] { lenient.RequireAttributeInt("missing"); }), "missing parameter required");
    EXPECT_EQ(Thrown([&] { strict.GetAttributeBool("n", true); }), "Boolean expected (n)");
    EXPECT_EQ(Thrown([&] { strict.RequireAttributeFloat("n"); }), "Float expected (n)");

    EXPECT_EQ(lenient.GetAttributeInt("n", 5), 5);
    // Lenient parsing of a malformed value still returns true because the name was found, yet
    // leaves out at 9.
    EXPECT_TRUE(lenient.GetAttributeInt("n", &out));
    EXPECT_EQ(out, 9);
    EXPECT_FALSE(lenient.GetAttributeInt("missing", &out));
    EXPECT_EQ(lenient.GetAttributeInt("missing", 6), 6);
    EXPECT_EQ(strict.GetAttributeInt("ok", 0), 16);
    EXPECT_TRUE(lenient.GetAttributeBool("missing", true));
    bool flag = true;
    EXPECT_TRUE(lenient.GetAttributeBool("n", &flag));
    EXPECT_TRUE(flag);
    // A strict lookup that finds nothing is no error.
    EXPECT_FLOAT_EQ(strict.GetAttributeFloat("missing", 1.25f), 1.25f);
}

TEST(XMLElementTest, AssignmentKeepsStrictnessAndSuffix) {
    XMLElement source(true);
    source.attributeSuffix = "_x";
    source.type = XMLElement::TYPE_TEXT;
    source.value = "v";
    source.SetAttribute("a", "1");
    XMLElement target(false);
    target = source;
    // Plain assignment copies type, value and attributes but keeps the target's own strictness and
    // suffix; CopyAll copies those as well.
    EXPECT_FALSE(target.strict);
    EXPECT_EQ(target.attributeSuffix, "");
    EXPECT_EQ(target.type, XMLElement::TYPE_TEXT);
    EXPECT_EQ(target.value, "v");
    EXPECT_EQ(target.GetAttribute("a"), "1");
    target.CopyAll(source);
    EXPECT_TRUE(target.strict);
    EXPECT_EQ(target.attributeSuffix, "_x");
}

TEST(XMLElementTest, AddAttributesReplacesOnlyWhenAsked) {
    XMLElement element;
    element.SetAttribute("a", "old");
    AttributeMap more = {{"A", "new"}, {"b", "2"}};
    // Names match ignoring case, so "A" meets the existing "a". With replace false its value stays
    // "old" and only "b" is added.
    element.AddAttributes(more, false);
    EXPECT_EQ(element.GetAttribute("a"), "old");
    EXPECT_EQ(element.GetAttribute("b"), "2");
    element.AddAttributes(more, true);
    EXPECT_EQ(element.GetAttribute("a"), "new");
}

TEST(XMLElementTest, Substitution) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // $(NAME) is replaced by the value of NAME matched ignoring case, and an unknown name by
    // nothing. An unclosed "$(" is dropped and the text after it kept, so "a$(Xb" gives "aXb".
    // Replacements are not substituted again, so $(R) gives the literal $(X), and a $ not followed
    // by ( is kept.
    const Case cases[] = {
        {"a$(X)b", "a1b"},  {"a$(Y)b", "ab"}, {"a$(Xb", "aXb"}, {"$(x)$(X)", "11"}, {"$(R)", "$(X)"},
        {"plain", "plain"}, {"a$()b", "ab"},  {"$(X", "X"},     {"$(X)$(", "1"},    {"$$(X))", "$1)"},
    };
    AttributeMap values = {{"X", "1"}, {"R", "$(X)"}};
    // The UniString map spells its keys in lowercase and the std map in uppercase, yet both give
    // the same result for every text.
    Lumo::UniStringMap uniValues = {{UniString("x"), UniString("1")}, {UniString("r"), UniString("$(X)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lumo::SubstituteDefinesStd(c.text, values), c.expected);
        EXPECT_EQ(Lumo::SubstituteDefines(UniString(c.text), uniValues), UniString(c.expected));
    }

    XMLElement element;
    element.SetAttribute("p", "$(X)/a");
    element.SetAttribute("q", "$(X)");
    // Only the named attribute is substituted; q keeps $(X) until the form without a name rewrites
    // every attribute.
    element.SubstituteAttributes("p", values);
    EXPECT_EQ(element.GetAttribute("p"), "1/a");
    EXPECT_EQ(element.GetAttribute("q"), "$(X)");
    // Substituting a missing attribute does not create it.
    element.SubstituteAttributes("absent", values);
    EXPECT_FALSE(element.HasAttribute("absent"));
    element.SubstituteAttributes(values);
    EXPECT_EQ(element.GetAttribute("q"), "1");
}

TEST(XMLElementTest, HasNonBlankValue) {
    XMLElement element;
    // Blank means only spaces, tabs, carriage returns and line feeds; a vertical tab makes the
    // value non-blank.
    for (const char* blank : {"", " \t\r\n"}) {
        element.value = blank;
        EXPECT_FALSE(element.HasNonBlankValue());
    }
    // Other white space counts as content.
    element.value = " \v ";
    EXPECT_TRUE(element.HasNonBlankValue());
}

TEST(XMLElementTest, RecordsRoundTrip) {
    UniString wide("w");
    wide.PushBack(0x3042);
    std::vector<XMLElement> elements(5);
    elements[0].type = XMLElement::TYPE_START;
    elements[0].value = "tag";
    elements[0].SetAttribute("Key", "v");
    elements[0].SetAttribute("e", "");
    elements[1].type = XMLElement::TYPE_TEXT;
    elements[1].value = wide;
    elements[2].type = XMLElement::TYPE_END;
    elements[2].value = "tag";
    elements[3].type = XMLElement::TYPE_INSTRUCTION;
    elements[4].type = XMLElement::TYPE_START;
    elements[4].value = "bare";

    Lumo::DataSync sync;
    sync.OpenWrite(16);
    for (XMLElement& element : elements)
        element.Sync(sync);
    // The same DataSync is reopened to read back what was just written, in the same order.
    sync.OpenRead(sync);
    for (const XMLElement& original : elements) {
        XMLElement read;
        // The read element starts with stale content, so Sync must replace the attributes and
        // value rather than merge with them.
        read.SetAttribute("stale", "x");
        read.value = "stale";
        read.Sync(sync);
        EXPECT_EQ(read.type, original.type);
        // End elements carry no name.
        EXPECT_EQ(read.value, original.type == XMLElement::TYPE_END ? UniString() : original.value);
        EXPECT_EQ(read.attributes, original.attributes);
    }
}

// An element that is reset and filled again stores its attributes in the nodes the reset removed. Over seeded
// sequences of inserts, replacements, resets and copies, it must hold what a fresh map given the same calls holds:
// the same names in their first spelling, values and answers.
TEST(XMLElementTest, ReusedAttributeStorageHoldsWhatAFreshMapHolds) {
    // A fixed seed makes every trial repeatable, so a failing trial and step can be replayed.
    std::mt19937 rng(20261214);
    // The names include spellings that differ only in case, an empty name, one longer than the
    // small-string buffer and two non-ASCII names. Whether the last two collide is decided by
    // AttributeMap, which the expected side uses too.
    const std::vector<std::string> names = {
        "id", "ID",    "Id",    "name",  "NAME", "x", "a-long-attribute-name-over-sso",
        "",   "Stage", "stage", "b\xC4", "b\xE4"};
    const std::vector<std::string> values = {"", "1", "two", "a value long enough to leave the small buffer", "0x1F"};
    for (int trial = 0; trial < 300; ++trial) {
        XMLElement element;
        AttributeMap expected;
        for (int step = 0; step < 60; ++step) {
            const std::string& name = names[rng() % names.size()];
            const std::string& value = values[rng() % values.size()];
            // Six outcomes: 0 resets, 1 adds, 2 copies and reassigns, and 3 to 5 set, so about
            // half the steps set a value.
            switch (rng() % 6) {
            case 0: {
                element.Reset();
                expected.clear();
                break;
            }
            case 1: {
                const bool isNew = expected.find(name) == expected.end();
                EXPECT_EQ(element.AddAttribute(name, value), isNew);
                // emplace leaves an existing entry alone, matching AddAttribute, which reports
                // only new names and never replaces.
                expected.emplace(name, value);
                break;
            }
            case 2: {
                // A copy starts with no spare storage of its own and carries on from the same attributes.
                XMLElement copy(element);
                // Resetting before assigning from the copy makes the assignment refill the storage
                // the reset left behind.
                element.Reset();
                element = copy;
                break;
            }
            default: {
                auto found = expected.find(name);
                // Both forms, the strings and the byte ranges.
                const bool isNew = rng() % 2
                                       ? element.SetAttribute(name, value)
                                       : element.SetAttribute(name.data(), name.size(), value.data(), value.size());
                EXPECT_EQ(isNew, found == expected.end());
                // The expected map keeps the key it first got, as the element keeps the first
                // spelling.
                if (found != expected.end())
                    found->second = value;
                else
                    expected.emplace(name, value);
                break;
            }
            }
            // After every step both maps must have the same size and, walked in AttributeMap
            // order, the same names and values. ASSERT ends the run at the first mismatch.
            ASSERT_EQ(element.attributes.size(), expected.size()) << "trial " << trial << " step " << step;
            auto got = element.attributes.begin();
            for (const auto& entry : expected) {
                ASSERT_EQ(got->first, entry.first) << "trial " << trial << " step " << step;
                ASSERT_EQ(got->second, entry.second) << "trial " << trial << " step " << step;
                ++got;
            }
        }
    }
}

} // namespace
