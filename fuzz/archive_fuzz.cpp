// Fuzz harness for the packed archive: the input is written as an archive file and mounted; every entry is then
// opened from the archive alone in binary and text mode and read by every means, and read whole into a buffer and
// a data stream. Nothing may crash, leak or read outside its buffers, whatever the table says.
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
#include <string>

using namespace Lumo;

namespace {

std::string gPath;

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
            if (entry.second.present) {
                Buffer buffer;
                DataSync sync;
                if (ReadFileToBuffer(name, buffer) && ReadFileToDataSync(name, sync) &&
                    sync.GetReader()->GetSize() != buffer.ByteLength())
                    std::abort();
            }
            std::string path;
            int32_t offset = 0, length = 0;
            pak->FindFileLocation(name, path, offset, length);
            GetFileTable()->HasPathPrefix(entry.first);
        }
    }
    RemovePakInterface();
    DeleteFileTable();
    return 0;
}
