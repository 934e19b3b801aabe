// Fuzz harness for the packed archive: the input is written as an archive file and mounted; every entry is then
// opened from the archive alone in binary and text mode and read by every means, and read whole into a buffer and
// a data stream. Nothing may crash, leak or read outside its buffers, whatever the table says; the ways of reading
// a member (a stream read in blocks and byte by byte, the whole file, the block handed to a data stream) give the
// same bytes, and the table saved and loaded again is the same table.
#include "ScratchFile.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

std::string gPath;
std::string gTablePath;

std::vector<uint8_t> ReadInBlocks(PFILE* file) {
    std::vector<uint8_t> bytes;
    uint8_t block[97];
    int32_t n = 0;
    while ((n = file->Read(block, 1, sizeof block)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    return bytes;
}

std::vector<uint8_t> ReadByteByByte(PFILE* file) {
    std::vector<uint8_t> bytes;
    for (int c = file->GetChar(); c >= 0; c = file->GetChar())
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

// One member read every way that hands back its bytes; all must agree, and open or fail together.
void CheckReadsAgree(PakInterface* pak, const std::string& name) {
    PFILE* stream = pak->FOpen(name.c_str(), "rb", true);
    std::vector<uint8_t> blocks, single;
    if (stream) {
        blocks = ReadInBlocks(stream);
        if (stream->GetSize() != static_cast<int32_t>(blocks.size()))
            std::abort();
        stream->Seek(0, 0);
        single = ReadByteByByte(stream);
        PFileClose(stream);
        if (single != blocks)
            std::abort();
    }
    Buffer whole;
    DataSync handed;
    const bool wholeRead = ReadFileToBuffer(name, whole);
    const bool handedRead = ReadFileToDataSync(name, handed);
    if (wholeRead != (stream != nullptr) || handedRead != (stream != nullptr))
        std::abort();
    if (!stream)
        return;
    const uint8_t* wholeBytes = whole.Data();
    if (whole.ByteLength() != static_cast<int32_t>(blocks.size()) ||
        (!blocks.empty() && std::memcmp(wholeBytes, blocks.data(), blocks.size()) != 0))
        std::abort();
    const DataReader* reader = handed.GetReader();
    if (reader->GetSize() != static_cast<int32_t>(blocks.size()) ||
        (!blocks.empty() && std::memcmp(reader->GetData(), blocks.data(), blocks.size()) != 0))
        std::abort();
}

// The fields the table's format carries: the three archive fields only for present entries in pak mode. A
// repeated name reads into the first entry, so a non-present entry may hold archive fields from an earlier record
// that are never written.
bool SameEntries(const LumoFileTable& a, const LumoFileTable& b) {
    if (a.GetEntries().size() != b.GetEntries().size())
        return false;
    auto j = b.GetEntries().begin();
    for (auto i = a.GetEntries().begin(); i != a.GetEntries().end(); ++i, ++j) {
        const LumoFileTableInfo& x = i->second;
        const LumoFileTableInfo& y = j->second;
        if (i->first != j->first || x.unpackedSize != y.unpackedSize || x.present != y.present ||
            x.imageHeight != y.imageHeight || x.imageWidth != y.imageWidth)
            return false;
        if (a.IsPakMode() && x.present &&
            (x.fileTime != y.fileTime || x.offset != y.offset || x.storedLength != y.storedLength))
            return false;
    }
    return true;
}

// The mounted table written out and loaded back: the same entries, and the same bytes when written again.
void CheckTableRoundTrip(LumoFileTable& mounted) {
    const std::vector<uint8_t> saved = mounted.SaveToBytes(false);
    FILE* out = std::fopen(gTablePath.c_str(), "wb");
    if (!out)
        return;
    std::fwrite(saved.data(), 1, saved.size(), out);
    std::fclose(out);
    LumoFileTable loaded(false);
    if (!loaded.Load(gTablePath, 0) || loaded.IsPakMode() != mounted.IsPakMode() || !SameEntries(mounted, loaded) ||
        loaded.SaveToBytes(false) != saved)
        std::abort();
}

void ReadEverything(PFILE* file) {
    char buffer[257];
    int32_t size = file->GetSize();
    while (file->Read(buffer, 1, sizeof buffer) > 0) {
    }
    file->Seek(0, 0);
    while (file->GetChar() >= 0) {
    }
    file->Seek(size / 2, 0);
    file->UngetChar('x');
    while (file->GetLine(buffer, sizeof buffer)) {
    }
    file->Seek(-3, 2);
    file->Read(buffer, 4, 2);
    file->AtEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gPath.empty()) {
        gPath = Scratch::MakeFile("archive_fuzz_", ".pak");
        gTablePath = Scratch::MakeFile("archive_fuzz_", ".table");
    }
    FILE* out = std::fopen(gPath.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    if (MountPackFile(gPath, 0)) {
        PakInterface* pak = GetPakInterface();
        for (const auto& entry : GetFileTable()->GetEntries()) {
            const char* name = entry.first.c_str();
            for (const char* mode : {"rb", "r"}) {
                // Archive only: a name read from the input must never open a file on disk.
                if (PFILE* file = pak->FOpen(name, mode, true)) {
                    ReadEverything(file);
                    PFileClose(file);
                }
            }
            // The whole-file readers, which take over a member's memory block; only for present entries, since an
            // absent one would be looked for on disk.
            if (entry.second.present)
                CheckReadsAgree(pak, entry.first);
            std::string path;
            int32_t offset = 0, length = 0;
            pak->FindFileLocation(name, path, offset, length);
            GetFileTable()->HasPathPrefix(entry.first);
        }
        CheckTableRoundTrip(*GetFileTable());
    }
    RemovePakInterface();
    DeleteFileTable();
    return 0;
}
