// Harness for the archive packer's list and extract commands over any archive. Extraction goes into a folder
// two levels below a private temporary folder: whatever the table names, nothing may appear beside the target
// folder or above it, and nothing the commands print may hold a control byte taken from the archive. Every file
// extracted holds the bytes the program reads for that member from the mounted archive; after an extraction
// that reports no failure, every present member was extracted.
#include "ScratchFile.h"
#include "Wxpak.h"
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gRoot;

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// Only line ends: names are shown with their control bytes escaped.
void CheckPrintable(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            std::abort();
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t block[4096];
        size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(file);
    }
    return bytes;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The extracted files against the members as the mounted archive gives them.
void CompareWithArchive(const std::string& archive, const std::string& target, bool extractedAll) {
    if (!Lumo::MountPackFile(archive, 0))
        return;
    for (const auto& entry : Lumo::GetFileTable()->GetEntries()) {
        if (!entry.second.present)
            continue;
        const std::string path = target + "/" + entry.first;
        const bool extracted = Wxpak::IsSafeEntryName(entry.first) && IsFile(path);
        if (!extracted) {
            if (extractedAll)
                std::abort();
            continue;
        }
        Lumo::Buffer member;
        if (!Lumo::ReadFileToBuffer(entry.first, member))
            std::abort();
        const std::vector<uint8_t> file = FileBytes(path);
        if (file.size() != size_t(member.ByteLength()) ||
            (!file.empty() && std::memcmp(file.data(), member.Data(), file.size()) != 0))
            std::abort();
    }
    RemovePakInterface();
    Lumo::DeleteFileTable();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (gRoot.empty()) {
        gRoot = Scratch::MakeFolder("wxpak_fuzz_");
    }
    const std::string archive = gRoot + "/archive.pak";
    const std::string target = gRoot + "/a/b/out";
    FILE* out = std::fopen(archive.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::ostringstream listed, listErrors, extracted, extractErrors;
    Wxpak::ListArchive(archive, listed, listErrors);
    const bool extractedAll = Wxpak::ExtractArchive(archive, target, extracted, extractErrors);
    CompareWithArchive(archive, target, extractedAll);
    CheckPrintable(listed.str());
    CheckPrintable(listErrors.str());
    CheckPrintable(extracted.str());
    CheckPrintable(extractErrors.str());

    const std::set<std::string> aboveTarget[3] = {{"archive.pak", "a"}, {"b"}, {"out"}};
    const std::string levels[3] = {gRoot, gRoot + "/a", gRoot + "/a/b"};
    for (int i = 0; i < 3; ++i) {
        std::set<std::string> found = Listing(levels[i]);
        // A failed extraction may stop before making the target folder.
        if (i == 0)
            found.insert("a");
        if (found != aboveTarget[i] && !(i > 0 && found.empty()))
            std::abort();
    }
    Scratch::RemoveTree(gRoot + "/a");
    return 0;
}
