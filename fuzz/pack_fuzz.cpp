// Harness for the archive packer's pack side: the input describes a small file tree, which is written below a
// private temporary folder, packed, mounted and read back. Every file must come back byte for byte through the
// archive, the table must list exactly the files with the picture sizes their headers give, and a refused pack
// must leave no archive behind.
//
// Layout: byte 0 picks the compression (0 automatic, 1 stored, 2 compressed, by value modulo 3); then records of
// one flag byte (bits 0-1: no extension, ".png", ".jpg", ".gif"), a name length, the name bytes (each mapped onto
// a small alphabet with '/', '.', upper and lower case and a backslash), a content length (two bytes, low first)
// and the content. At most 16 files.
#include "ImageHeader.h"
#include "ScratchFile.h"
#include "Wxpak.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gRoot;

const char kAlphabet[] = "abcdeABCDE01._-/\\ \xE9";
const char* const kExtensions[4] = {"", ".png", ".jpg", ".gif"};

// Every component of the name is a plain file or folder name below the tree: no empty, "." or ".." component, so
// nothing is created outside the tree whatever the input says.
bool StaysInside(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// Creates the folders on the way and the file; false when a folder or file of the same name is in the way.
bool WriteTreeFile(const std::string& tree, const std::string& name, const std::vector<uint8_t>& bytes) {
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = tree + "/" + name.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0) {
            struct stat info;
            if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return false;
        }
    }
    const std::string path = tree + "/" + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0)
        return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

std::vector<uint8_t> ReadMember(const std::string& name, bool& opened) {
    std::vector<uint8_t> bytes;
    PFILE* file = PFileOpen(name.c_str(), "rb");
    opened = file != nullptr;
    if (!file)
        return bytes;
    uint8_t block[113];
    int32_t n = 0;
    while ((n = file->Read(block, 1, sizeof block)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    PFileClose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    if (gRoot.empty()) {
        gRoot = Scratch::MakeFolder("pack_fuzz_");
    }
    const std::string tree = gRoot + "/tree";
    const std::string archive = gRoot + "/archive.pak";
    Scratch::RemoveTree(tree);
    std::remove(archive.c_str());
    if (::mkdir(tree.c_str(), 0700) != 0)
        std::abort();

    const Wxpak::Compression compression = data[0] % 3 == 0   ? Wxpak::Compression::Auto
                                           : data[0] % 3 == 1 ? Wxpak::Compression::Store
                                                              : Wxpak::Compression::Compress;
    std::map<std::string, std::vector<uint8_t>> files;
    size_t at = 1;
    while (files.size() < 16 && at + 2 <= size) {
        const uint8_t flags = data[at];
        const size_t nameLength = data[at + 1];
        at += 2;
        if (nameLength == 0 || at + nameLength + 2 > size)
            break;
        std::string name;
        for (size_t i = 0; i < nameLength; ++i)
            name.push_back(kAlphabet[data[at + i] % (sizeof kAlphabet - 1)]);
        name += kExtensions[flags & 3];
        at += nameLength;
        const size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        at += 2;
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        if (StaysInside(name) && WriteTreeFile(tree, name, bytes))
            files[name] = std::move(bytes);
    }

    std::ostringstream out, err;
    const bool packed = Wxpak::PackFolder(tree, archive, compression, out, err);
    struct stat info;
    const bool archiveExists = ::stat(archive.c_str(), &info) == 0;
    if (!packed) {
        if (archiveExists)
            std::abort();
        return 0;
    }
    if (!archiveExists)
        std::abort();
    if (files.empty())
        return 0;

    if (!Lumo::MountPackFile(archive, 0))
        std::abort();
    const Lumo::LumoFileTable* table = Lumo::GetFileTable();
    if (table->GetEntries().size() != files.size())
        std::abort();
    for (const auto& file : files) {
        const Lumo::LumoFileTableInfo* entry = table->Find(file.first);
        if (!entry || !entry->present)
            std::abort();
        int32_t width = 0, height = 0;
        Wxpak::ReadImageSize(file.second.data(), file.second.size(), width, height);
        if (entry->imageWidth != width || entry->imageHeight != height)
            std::abort();
        bool opened = false;
        if (ReadMember(file.first, opened) != file.second || !opened)
            std::abort();
    }
    RemovePakInterface();
    Lumo::DeleteFileTable();
    return 0;
}
