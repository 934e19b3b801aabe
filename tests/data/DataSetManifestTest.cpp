// The resource manifest inside the built archive: the 699 ids declared in id order under the exact group names,
// with the per-group counts of the binding's group table, every declared file present in the archive, and the
// parameters file as the game expects it.
#include "DataSet.h"

#include "base/XMLParser.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Lumo;

namespace {

// One row of the binding's group table: how many images, sounds and fonts are declared under that
// group name.
struct GroupRow {
    const char* name;
    int images;
    int sounds;
    int fonts;
};

// The binding's group table, in id order.
const GroupRow kGroups[] = {
    {"Init", 5, 2, 0},      {"Wexal", 3, 1, 0},         {"LoadingScreen", 13, 0, 0}, {"LoadingThread", 400, 41, 11},
    {"MainMenu", 19, 0, 0}, {"MainMenu2", 14, 0, 0},    {"Help", 9, 0, 0},           {"Mode", 21, 0, 0},
    {"Fame", 28, 0, 0},     {"Story", 33, 0, 0},        {"StoryEnd", 9, 0, 0},       {"Trophy", 16, 0, 0},
    {"Touch", 13, 7, 6},    {"Localization", 25, 0, 8}, {"Fonts_eu", 0, 0, 3},       {"Fonts_ru", 0, 0, 3},
    {"Fonts_ja", 0, 0, 3},  {"Fonts_ko", 0, 0, 3},      {"Fonts_zh", 0, 0, 3},
};

// One manifest element with its SetDefaults applied: the id carries the prefix and the path
// carries the folder, with no file extension.
struct Declared {
    std::string group;
    std::string kind;
    std::string id;
    std::string path;
    int rows;
};

// Reads the manifest the way the resource manager does: SetDefaults sets the folder and the id prefix for
// every later element, across groups.
std::vector<Declared> ReadManifest(std::string& error) {
    std::vector<Declared> declared;
    XMLParser parser;
    // The path is resolved through the mounted archive, so the test fixture mounts it before this
    // is called.
    if (!parser.OpenFile("properties/resources.xml", false)) {
        error = "cannot open properties/resources.xml";
        return declared;
    }
    XMLElement e;
    std::string group, folder, prefix;
    bool root = false;
    bool first = true;
    while (parser.NextElement(e)) {
        // The manager takes the first element for the root: an XML declaration there would be an element too.
        if (first && (e.type != XMLElement::TYPE_START || e.value.ToStdString() != "ResourceManifest")) {
            error = "the first element is not the ResourceManifest start tag";
            return declared;
        }
        first = false;
        // End tags and text are skipped; only start tags declare groups, defaults and resources.
        if (e.type != XMLElement::TYPE_START)
            continue;
        std::string tag = e.value.ToStdString();
        if (tag == "ResourceManifest") {
            root = true;
        } else if (tag == "Resources") {
            // The group stays in force for every element until the next Resources tag.
            group = e.GetAttribute("id");
        } else if (tag == "SetDefaults") {
            folder = e.GetAttribute("path");
            prefix = e.GetAttribute("idprefix");
        } else {
            // Any tag other than Image, Sound or Font stops the read with an error, returning what
            // was declared so far.
            std::string kind = tag == "Image" ? "image" : tag == "Sound" ? "sound" : tag == "Font" ? "font" : "";
            if (kind.empty()) {
                error = "unexpected element " + tag;
                return declared;
            }
            std::string path = e.GetAttribute("path");
            // For example, folder "images", path "x" and prefix "IMAGE_" with id "FOO" give id
            // "IMAGE_FOO" and path "images/x"; with no folder the path stands alone. Rows defaults
            // to 1.
            declared.push_back({group, kind, prefix + e.GetAttribute("id"), folder.empty() ? path : folder + "/" + path,
                                e.GetAttributeInt("rows", 1)});
        }
    }
    // A parser failure is reported before a missing root; an empty error means the whole manifest
    // was read.
    if (parser.HasFailed())
        error = parser.GetErrorText().ToStdString();
    else if (!root)
        error = "no ResourceManifest element";
    return declared;
}

class ManifestTest : public testing::Test {
protected:
    // The archive is mounted first because the manifest is read from it.
    void SetUp() override {
        REQUIRE_DATA_SET();
        mArchive.reset(new DataSet::MountedArchive());
        ASSERT_TRUE(mArchive->Mounted());
        std::string error;
        mDeclared = ReadManifest(error);
        ASSERT_TRUE(error.empty()) << error;
    }
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::vector<Declared> mDeclared;
};

TEST_F(ManifestTest, IdsAreDeclaredInOrderUnderTheirGroups) {
    std::vector<DataSet::Id> ids = DataSet::ReadIds();
    ASSERT_EQ(ids.size(), 699u);
    ASSERT_EQ(mDeclared.size(), ids.size());
    // Compared index by index, so the manifest must match the id list in order, not just as a set.
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].name);
        EXPECT_EQ(mDeclared[i].id, ids[i].name);
        EXPECT_EQ(mDeclared[i].kind, ids[i].kind);
        EXPECT_EQ(mDeclared[i].group, ids[i].group);
    }
    // The numbering skips 504 only.
    EXPECT_EQ(ids.front().number, 0);
    EXPECT_EQ(ids.back().number, 699);
    // 699 ids run from 0 to 699 with one number skipped: after 503 the next must be 505, and every
    // other step is 1.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i].number, ids[i - 1].number + (ids[i - 1].number == 503 ? 2 : 1));
}

TEST_F(ManifestTest, GroupCountsAreThoseOfTheBinding) {
    std::vector<std::string> order;
    std::map<std::string, std::map<std::string, int>> counts;
    for (const Declared& d : mDeclared) {
        // A group opens a new entry only when it differs from the element before, so a group split
        // into two runs appears twice and fails the checks below.
        if (order.empty() || order.back() != d.group)
            order.push_back(d.group);
        ++counts[d.group][d.kind];
    }
    // All 19 groups of kGroups must appear, in the same order.
    ASSERT_EQ(order.size(), sizeof(kGroups) / sizeof(kGroups[0]));
    for (size_t g = 0; g < order.size(); ++g) {
        const GroupRow& row = kGroups[g];
        EXPECT_EQ(order[g], row.name);
        EXPECT_EQ(counts[row.name]["image"], row.images) << row.name;
        EXPECT_EQ(counts[row.name]["sound"], row.sounds) << row.name;
        EXPECT_EQ(counts[row.name]["font"], row.fonts) << row.name;
    }
    // "LoadingThread" declares its fonts, then its sounds, then its images.
    std::string previous;
    std::vector<std::string> runs;
    // Only LoadingThread elements are looked at; each change of kind starts a new run, so a kind
    // that came back later would show as an extra run.
    for (const Declared& d : mDeclared)
        if (d.group == "LoadingThread" && d.kind != previous)
            runs.push_back(previous = d.kind);
    EXPECT_EQ(runs, (std::vector<std::string>{"font", "sound", "image"}));
}

TEST_F(ManifestTest, EveryDeclaredFileIsInTheArchive) {
    // An image id with no art-table row reads as 0 rows here and fails the row check.
    std::map<std::string, int> rows;
    for (const DataSet::Picture& p : DataSet::ReadPictures())
        rows[p.name] = p.rows;
    std::vector<unsigned char> bytes;
    for (const Declared& d : mDeclared) {
        SCOPED_TRACE(d.id);
        if (d.kind == "image") {
            // Declared paths have no extension: images must exist as .png, sounds as .ogg; fonts
            // are not checked here.
            EXPECT_TRUE(DataSet::ReadEntry(d.path + ".png", bytes)) << d.path;
            EXPECT_EQ(d.rows, rows[d.id]);
        } else if (d.kind == "sound") {
            EXPECT_TRUE(DataSet::ReadEntry(d.path + ".ogg", bytes)) << d.path;
        }
    }
}

TEST_F(ManifestTest, ParametersAreThoseTheGameShipsWith) {
    std::vector<unsigned char> bytes;
    // This first proves the file is in the archive itself before it is parsed.
    ASSERT_TRUE(DataSet::ReadEntry("properties/params.xml", bytes));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("properties/params.xml", false));
    XMLElement e;
    std::map<std::string, std::string> values;
    std::string id;
    // Each text is stored under the id of the latest start tag; text after a start tag with an
    // empty id is dropped.
    while (parser.NextElement(e)) {
        if (e.type == XMLElement::TYPE_START)
            id = e.GetAttribute("id");
        else if (e.type == XMLElement::TYPE_TEXT && !id.empty())
            values[id] = e.value.ToStdString();
    }
    EXPECT_EQ(values["Localize"], "true");
    EXPECT_EQ(values["FullScreen"], "false");
    EXPECT_EQ(values["Cheat"], "false");
    EXPECT_EQ(values["Partner1"], "_wexal");
    // Checked with count because indexing the map would insert an empty value and hide whether
    // Partner2 was declared at all.
    EXPECT_EQ(values.count("Partner2"), 0u);
}

} // namespace
