// The data generators as the build runs them: a bad row of a table stops them with a message that names the
// file and the row and leaves the previous tree as it was, and a second run gives byte-identical files and archive.
#include "DataSet.h"

#include "Wxpak.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

std::string Source(const std::string& relative) {
    return std::string(MERVALE_SOURCE_DIR) + "/" + relative;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the generator on a source folder into a tree folder.
DataSet::CommandRun Generate(const std::string& source, const std::string& tree, int jobs,
                             const std::vector<std::string>& options = {}) {
#ifdef MERVALE_PYTHON
    // A hash seed of its own, whatever the environment fixes: strings hashed into an order would show.
    std::string command = "PYTHONHASHSEED=random " + std::string(MERVALE_PYTHON) + " '" +
                          Source("tools/datagen/build_data.py") + "' '" + source + "' '" + tree + "' --jobs " +
                          std::to_string(jobs);
    for (const std::string& option : options)
        command += " " + option;
    return DataSet::RunCommand(command);
#else
    (void)source;
    (void)tree;
    (void)jobs;
    (void)options;
    return DataSet::CommandRun();
#endif
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Replaces the first occurrence of from in a text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The relative paths of every file below a folder, sorted.
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat info;
        std::string path = folder + "/" + name;
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListFiles(path, prefix + name + "/", out);
        else
            out.push_back(prefix + name);
    }
}

struct BadRow {
    const char* label;   // the test's name
    const char* file;    // which table is changed
    const char* from;    // a text of the good table
    const char* to;      // what it becomes
    const char* message; // what the generator says
};

void PrintTo(const BadRow& row, std::ostream* out) {
    *out << row.label;
}

class BadTables : public testing::TestWithParam<BadRow> {};

TEST_P(BadTables, StopTheGeneratorNamingTheRowAndKeepThePreviousTree) {
    REQUIRE_DATA_SET();
    const BadRow& bad = GetParam();
    TestUtil::TempDir source;
    ASSERT_EQ(::mkdir((source / "data").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((source / "data/art").c_str(), 0755), 0);
    for (const char* table :
         {"data/resource-ids.txt", "data/art/images.txt", "data/art/sounds.txt", "data/art/fonts.txt"}) {
        std::string text = ReadText(Source(table));
        if (std::string(table) == bad.file)
            text = Replace(text, bad.from, bad.to);
        TestUtil::WriteFileText(source / table, text);
    }
    TestUtil::TempDir out;
    TestUtil::WriteFileText(out / "tree/previous.txt", "the tree of the last good run");

    DataSet::CommandRun run = Generate(source.Path(), out / "tree", 1);
    EXPECT_EQ(run.status, 1) << run.output;
    std::string file = std::string(bad.file).substr(std::string(bad.file).rfind('/') + 1);
    EXPECT_NE(run.output.find(file + ":"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(bad.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(bad.to), std::string::npos) << "the message quotes the row: " << run.output;
    EXPECT_EQ(ReadText(out / "tree/previous.txt"), "the tree of the last good run");
    EXPECT_FALSE(Exists(out / "tree.new"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadTables,
    testing::Values(
        BadRow{"UnknownPictureId", "data/art/images.txt", "IMAGE_CURSOR_HAND ", "IMAGE_CURSOR_HANDS ",
               "unknown id IMAGE_CURSOR_HANDS"},
        BadRow{"RowsDoNotDivideTheHeight", "data/art/images.txt", "44    48   3 =3", "44    50   3 =3",
               "3 rows do not divide the height 50"},
        BadRow{"BaseNameUsedTwice", "data/art/images.txt", "images/init/cursor_text.png", "images/init/cursor_hand.png",
               "already used on line"},
        BadRow{"FileEndingInUnderscore", "data/art/images.txt", "images/init/cursor_text.png",
               "images/init/cursor_text_.png", "ends in _"},
        BadRow{"CelRuleBroken", "data/art/images.txt", "80   660  11 =11", "80   600  10 =11",
               "10 rows break the cel rule =11"},
        BadRow{"UnknownSoundId", "data/art/sounds.txt", "SOUND_GOAL ", "SOUND_GOALS ", "unknown id SOUND_GOALS"},
        BadRow{"UnknownFontId", "data/art/fonts.txt", "FONT_TINY ", "FONT_TINIER ", "unknown id FONT_TINIER"},
        BadRow{"FontOfAnotherKind", "data/art/fonts.txt", "FONT_CURRENCY ", "SOUND_GOAL ", "is a sound id"},
        BadRow{"IdEndingInUnderscore", "data/resource-ids.txt", "IMAGE_CURSOR_TEXT", "IMAGE_CURSOR_TEXT_",
               "is not an id name"},
        BadRow{"IdRepeated", "data/resource-ids.txt", "IMAGE_CURSOR_TEXT", "IMAGE_CURSOR_HAND", "repeats line"},
        BadRow{"IdOutOfOrder", "data/resource-ids.txt", "3    image", "4    image", "out of order"}),
    [](const testing::TestParamInfo<BadRow>& row) { return std::string(row.param.label); });

// A second run of the generators, in other processes with another share of the work and another hash seed,
// repeats the build's tree. It makes a representative part of the tree only (every painter, every kind of font
// and of sound once), which is where a nondeterministic generator shows, at a fraction of a whole run's cost.
TEST(DataGenerator, ASecondRunRepeatsTheBuiltTree) {
    REQUIRE_DATA_SET();
    TestUtil::TempDir out;
    DataSet::CommandRun run = Generate(MERVALE_SOURCE_DIR, out / "tree", 2, {"--sample"});
    ASSERT_EQ(run.status, 0) << run.output;

    std::vector<std::string> again;
    ListFiles(out / "tree", "", again);
    std::map<std::string, int> perFolder;
    for (const std::string& name : again) {
        ++perFolder[name.substr(0, name.find('/'))];
        EXPECT_EQ(TestUtil::ReadFileBytes(DataSet::TreeFolder() + "/" + name),
                  TestUtil::ReadFileBytes(out / ("tree/" + name)))
            << name << " differs between two runs";
    }
    // Every generator took part: pictures, fonts, effects, music and the manifest.
    for (const char* folder : {"images", "fonts", "sounds", "music", "properties"})
        EXPECT_GT(perFolder[folder], 0) << folder;
    EXPECT_GT(perFolder["images"], 100) << "one picture of each painter";
}

// Packing the same files again, from fresh copies in another folder, gives the build's archive byte for byte.
TEST(DataGenerator, PackingTheTreeAgainGivesTheSameArchive) {
    REQUIRE_DATA_SET();
    TestUtil::TempDir out;
    std::vector<std::string> built;
    ListFiles(DataSet::TreeFolder(), "", built);
    built.erase(std::remove(built.begin(), built.end(), "Mervale.pak"), built.end());
    ASSERT_FALSE(built.empty());
    for (const std::string& name : built)
        TestUtil::WriteFileBytes(out / ("tree/" + name), TestUtil::ReadFileBytes(DataSet::TreeFolder() + "/" + name));

    std::ostringstream log, errors;
    ASSERT_TRUE(Wxpak::PackFolder(out / "tree", out / "again.pak", Wxpak::Compression::Auto, log, errors))
        << errors.str();
    EXPECT_EQ(TestUtil::ReadFileBytes(DataSet::ArchivePath()), TestUtil::ReadFileBytes(out / "again.pak"));
}

} // namespace
