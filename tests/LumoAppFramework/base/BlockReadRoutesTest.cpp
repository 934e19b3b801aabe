// Reading text in blocks against reading it one call at a time, over many seeded random contents: PFILE::GetChars of
// every file form gives what as many GetChar calls give, and the text reader's block reads give the same characters,
// errors, lines and end as its straightforward per-character route, for bytes, UTF-8 (valid and damaged) and
// UTF-16, from memory and archive files in both modes and from disk.
#include "base/FileReader.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include "PFilePtr.h"
#include "TestUtil.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using FilePtr = TestUtil::PFilePtr;

// Random content of one of several kinds: plain bytes with many CRs, UTF-8 with a mark (sometimes damaged),
// UTF-16 with a mark of either order, and the same kinds cut anywhere.
std::string RandomContent(std::mt19937& rng) {
    std::string out;
    const uint32_t kind = rng() % 4;
    const size_t length = rng() % 40000;
    if (kind == 1)
        out = "\xEF\xBB\xBF";
    else if (kind == 2)
        out = "\xFF\xFE";
    else if (kind == 3)
        out = "\xFE\xFF";
    while (out.size() < length) {
        const uint32_t pick = rng() % 20;
        if (pick == 0)
            out += '\r';
        else if (pick == 1)
            out += '\n';
        else if (kind == 1 && pick == 2)
            out += "\xC3\xA9"; // a two-byte character
        else if (kind == 1 && pick == 3)
            out += "\xE2\x82\xAC"; // a three-byte character
        else if (kind == 1 && pick == 4 && rng() % 50 == 0)
            out += "\xC0\x80"; // overlong: a decoding error
        else
            out += static_cast<char>(kind == 1 ? 0x20 + rng() % 0x5F : rng() % 256);
    }
    return out;
}

// Reads everything the reader gives, with its line count, error flag and end as it goes.
std::string ReadAllChars(FileReader& reader) {
    std::string log;
    for (int guard = 0; guard < 200000; ++guard) {
        const int32_t ch = reader.GetChar();
        log += std::to_string(ch) + (reader.HasError() ? "!" : "") + ",";
        if (guard % 997 == 0)
            log += "L" + std::to_string(reader.GetLineNumber()) + (reader.AtEnd() ? "E" : "") + ",";
        if (ch == -1 && reader.AtEnd())
            break;
    }
    return log;
}

TEST(BlockReadRoutesTest, GetCharsGivesWhatGetCharGivesInEveryFileForm) {
    std::mt19937 rng(616);
    TestUtil::TempDir dir;
    for (int c = 0; c < 60; ++c) {
        const std::string content = RandomContent(rng);
        TestUtil::WriteFileBytes(dir / "f.bin", std::vector<unsigned char>(content.begin(), content.end()));
        const int32_t size = int32_t(content.size());
        const auto block = [&]() {
            auto* bytes = new uint8_t[content.size() + 1];
            std::copy(content.begin(), content.end(), bytes);
            return bytes;
        };
        for (const char* mode : {"r", "rb"}) {
            std::vector<std::pair<FilePtr, FilePtr>> pairs;
            pairs.emplace_back(FilePtr(MemFile::New(block(), size, mode, true)),
                               FilePtr(MemFile::New(block(), size, mode, true)));
            pairs.emplace_back(FilePtr(new MemFilePiece(block(), size, mode)),
                               FilePtr(new MemFilePiece(block(), size, mode)));
            // The bytes as a mapped archive member sees them (any memory the piece keeps alive will do).
            const auto kept = std::make_shared<const std::string>(content);
            const auto* keptBytes = reinterpret_cast<const uint8_t*>(kept->data());
            pairs.emplace_back(FilePtr(new MappedFilePiece(kept, keptBytes, size, mode, nullptr)),
                               FilePtr(new MappedFilePiece(kept, keptBytes, size, mode, nullptr)));
            pairs.emplace_back(FilePtr(StdioFile::New((dir / "f.bin").c_str(), mode)),
                               FilePtr(StdioFile::New((dir / "f.bin").c_str(), mode)));
            pairs.emplace_back(FilePtr(StdioFilePiece::Open((dir / "f.bin").c_str(), 0, size, mode)),
                               FilePtr(StdioFilePiece::Open((dir / "f.bin").c_str(), 0, size, mode)));
            for (size_t form = 0; form < pairs.size(); ++form) {
                PFILE* bulk = pairs[form].first.get();
                PFILE* single = pairs[form].second.get();
                ASSERT_TRUE(bulk && single);
                // A pushed-back character first, now and then, as the readers do.
                if (rng() % 3 == 0 && size > 0) {
                    bulk->GetChar();
                    single->GetChar();
                    EXPECT_EQ(bulk->UngetChar('x'), single->UngetChar('x'));
                }
                std::vector<uint8_t> got(size_t(size) + 16);
                int32_t total = 0;
                for (;;) {
                    const int32_t want = int32_t(1 + rng() % 5000);
                    const int32_t n = bulk->GetChars(got.data() + total, std::min(want, int32_t(got.size()) - total));
                    if (n == 0)
                        break;
                    total += n;
                }
                std::string expected;
                for (int32_t ch = single->GetChar(); ch >= 0; ch = single->GetChar())
                    expected += static_cast<char>(ch);
                ASSERT_EQ(std::string(got.begin(), got.begin() + total), expected)
                    << "case " << c << " mode " << mode << " form " << form;
                EXPECT_EQ(bulk->AtEnd() != 0, single->AtEnd() != 0);
                EXPECT_EQ(bulk->Tell(), single->Tell());
            }
        }
    }
}

TEST(BlockReadRoutesTest, TheReaderGivesTheSameCharactersAsOneCallAtATime) {
    std::mt19937 rng(717);
    TestUtil::TempDir dir;
    for (int c = 0; c < 80; ++c) {
        const std::string content = RandomContent(rng);
        // The same bytes from disk, and as stored and compressed members of a mounted archive.
        TestUtil::WriteFileBytes(dir / "loose.txt", std::vector<unsigned char>(content.begin(), content.end()));
        for (int source = 0; source < 2; ++source) {
            if (source == 1) {
                LumoFileTable table(true);
                LumoFileTableInfo info;
                info.present = true;
                info.storedLength = int32_t(content.size());
                table.SetEntry("member.txt", info);
                table.AssignOffsets();
                std::vector<unsigned char> archive = table.SaveToBytes(false);
                archive.insert(archive.end(), content.begin(), content.end());
                TestUtil::WriteFileBytes(dir / "game.pak", archive);
                ASSERT_TRUE(MountPackFile(dir / "game.pak", 0));
            }
            const std::string path = source == 0 ? dir / "loose.txt" : std::string("member.txt");
            FileReader blocks, single;
            single.SetBlockReads(false);
            ASSERT_TRUE(blocks.OpenFile(path));
            ASSERT_TRUE(single.OpenFile(path));
            // A few characters pushed back in the middle, as the parsers do.
            std::string prefixBlocks, prefixSingle;
            for (int i = 0; i < 5; ++i) {
                prefixBlocks += std::to_string(blocks.GetChar()) + ",";
                prefixSingle += std::to_string(single.GetChar()) + ",";
            }
            blocks.PutBackChar('<');
            single.PutBackChar('<');
            ASSERT_EQ(prefixBlocks + ReadAllChars(blocks), prefixSingle + ReadAllChars(single))
                << "case " << c << " source " << source;
            if (source == 1) {
                RemovePakInterface();
                DeleteFileTable();
            }
        }
    }
}

} // namespace
