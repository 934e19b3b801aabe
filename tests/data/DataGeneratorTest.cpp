// The data generators as the build runs them: a bad row of a table stops them with a message that names the
// file and the row and leaves the previous tree as it was, a second run gives byte-identical files and archive,
// and the help pictures carry the words of the string table, readable, or stop the build when a word cannot fit.
#include "DataSet.h"

#include "Wxpak.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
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

// A source folder with the tables the generators read and the string table, edited by the caller.
void WriteSourceFolder(const TestUtil::TempDir& source, const std::string& strings) {
    for (const char* folder : {"data", "data/art", "data/strings"})
        ASSERT_EQ(::mkdir((source / folder).c_str(), 0755), 0);
    for (const char* table : {"data/resource-ids.txt", "data/art/images.txt", "data/art/sounds.txt",
                              "data/art/fonts.txt", "data/art/belts.txt"})
        TestUtil::WriteFileText(source / table, ReadText(Source(table)));
    TestUtil::WriteFileText(source / "data/strings/strings.xml", strings);
}

// The string table with the text of every string emptied: its strings keep their places and named values.
std::string WithoutWords(std::string table) {
    for (size_t at = table.find("<String"); at != std::string::npos; at = table.find("<String", at + 1)) {
        const size_t open = table.find('>', at);
        if (open == std::string::npos || table[open - 1] == '/')
            continue;
        const size_t close = table.find("</String>", open);
        if (close != std::string::npos)
            table.erase(open + 1, close - open - 1);
    }
    return table;
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

Pixels ReadPicture(const std::string& path) {
    Pixels p;
    Lumo::ImageLoadRequest request(path, false);
    std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::ReadPNG(path, request));
    if (!image || image->GetBits() == nullptr) {
        ADD_FAILURE() << path << " does not decode";
        return p;
    }
    p.width = image->mWidth;
    p.height = image->mHeight;
    p.argb.assign(image->GetBits(), image->GetBits() + size_t(p.width) * size_t(p.height));
    return p;
}

// Relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21).
double RelativeLuminance(uint32_t argb) {
    auto linear = [](uint32_t c) {
        const double s = double(c & 0xFF) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels where two pictures of one size differ, gathered into blocks: pixels closer than reach (in rows or
// columns) belong to one block, so the letters and lines of one text make one block and texts set apart do not.
std::vector<std::vector<size_t>> DifferingBlocks(const Pixels& a, const Pixels& b, int reach) {
    std::vector<int> block(a.argb.size(), -1);
    std::vector<size_t> parent;
    auto root = [&](size_t k) {
        while (parent[k] != k)
            k = parent[k] = parent[parent[k]];
        return k;
    };
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = size_t(y) * size_t(a.width) + size_t(x);
            if (a.argb[i] == b.argb[i])
                continue;
            block[i] = int(parent.size());
            parent.push_back(parent.size());
            // Join the blocks of the differing pixels within reach that were seen before this one.
            for (int dy = -reach; dy <= 0; ++dy) {
                for (int dx = -reach; dx <= reach && !(dy == 0 && dx >= 0); ++dx) {
                    const int px = x + dx;
                    const int py = y + dy;
                    if (px < 0 || py < 0 || px >= a.width)
                        continue;
                    const int other = block[size_t(py) * size_t(a.width) + size_t(px)];
                    if (other >= 0)
                        parent[root(size_t(other))] = root(size_t(block[i]));
                }
            }
        }
    }
    std::map<size_t, std::vector<size_t>> byRoot;
    for (size_t i = 0; i < block.size(); ++i)
        if (block[i] >= 0)
            byRoot[root(size_t(block[i]))].push_back(i);
    std::vector<std::vector<size_t>> blocks;
    for (auto& entry : byRoot)
        blocks.push_back(std::move(entry.second));
    return blocks;
}

// The help pictures as built against the same pictures drawn from a string table without words: what differs is
// the words, and every text reads: the ratio that the strongest quarter of its pixels reach against the picture
// behind them is at least 4.5:1 (smoothed edges count for little), and it stands 10 px inside the picture, clear
// of the dialog's frame around it.
TEST(DataGenerator, TheHelpPicturesCarryTheStringTablesWordsReadably) {
    REQUIRE_DATA_SET();
    TestUtil::TempDir source;
    ASSERT_NO_FATAL_FAILURE(WriteSourceFolder(source, WithoutWords(ReadText(Source("data/strings/strings.xml")))));
    TestUtil::TempDir out;
    DataSet::CommandRun run =
        Generate(source.Path(), out / "tree", 1, {"--only pictures", "--pictures 'IMAGE_HELP_PAGE[1-7]'"});
    ASSERT_EQ(run.status, 0) << run.output;

    // The texts of each picture: a sentence, or several names and a sentence.
    const int texts[] = {1, 1, 1, 5, 2, 2, 5};
    for (int page = 1; page <= 7; ++page) {
        const std::string file = "images/help/help_page" + std::to_string(page) + ".png";
        SCOPED_TRACE(file);
        const Pixels with = ReadPicture(DataSet::TreeFolder() + "/" + file);
        const Pixels without = ReadPicture(out / ("tree/" + file));
        ASSERT_EQ(with.width, without.width);
        ASSERT_EQ(with.height, without.height);
        const std::vector<std::vector<size_t>> blocks = DifferingBlocks(with, without, 10);
        EXPECT_EQ(int(blocks.size()), texts[page - 1]) << "texts in the picture";
        for (const std::vector<size_t>& block : blocks) {
            std::vector<double> ratios;
            int left = with.width, top = with.height, right = -1, bottom = -1;
            for (size_t i : block) {
                ratios.push_back(ContrastRatio(with.argb[i], without.argb[i]));
                left = std::min(left, int(i % size_t(with.width)));
                right = std::max(right, int(i % size_t(with.width)));
                top = std::min(top, int(i / size_t(with.width)));
                bottom = std::max(bottom, int(i / size_t(with.width)));
            }
            std::sort(ratios.begin(), ratios.end());
            const std::string where = "the text at (" + std::to_string(left) + ", " + std::to_string(top) + ") - (" +
                                      std::to_string(right) + ", " + std::to_string(bottom) + ")";
            EXPECT_GE(ratios[ratios.size() * 3 / 4], 4.5) << where << ", median " << ratios[ratios.size() / 2];
            EXPECT_GE(left, 10) << where;
            EXPECT_GE(top, 10) << where;
            EXPECT_LT(right, with.width - 10) << where;
            EXPECT_LT(bottom, with.height - 10) << where;
        }
    }
}

// A text of the string table too long for its place in a help picture stops the generator, which names the
// picture and the string, rather than cutting the words off.
TEST(DataGenerator, AHelpTextTooLongForItsPlaceStopsTheGenerator) {
    REQUIRE_DATA_SET();
    TestUtil::TempDir source;
    ASSERT_NO_FATAL_FAILURE(WriteSourceFolder(
        source, Replace(ReadText(Source("data/strings/strings.xml")), ">Speed</String>",
                        ">Speed: every machine finishes its food at once, for a short while.</String>")));
    TestUtil::TempDir out;
    DataSet::CommandRun run =
        Generate(source.Path(), out / "tree", 1, {"--only pictures", "--pictures 'IMAGE_HELP_PAGE[1-7]'"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("IMAGE_HELP_PAGE4: string 1191 needs"), std::string::npos) << run.output;
    EXPECT_FALSE(Exists(out / "tree"));
}

} // namespace
