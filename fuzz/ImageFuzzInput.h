// Shared by the image reader harnesses: the fuzz input served as the one file every path opens (or cut into
// several named files), and a check that a decoded image is consistent with its size.
#pragma once

#include "base/ByteOrder.h"
#include "base/PFile.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FuzzImage {

class InputPak : public PakInterface {
public:
    PFILE* FOpen(const char*, const char* mode, bool) override {
        uint8_t* block = new uint8_t[size > 0 ? size : 1];
        if (size > 0)
            std::memcpy(block, data, size);
        return Lumo::MemFile::New(block, static_cast<int32_t>(size), mode, true);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
    const uint8_t* data = nullptr;
    size_t size = 0;
};

inline void Serve(const uint8_t* data, size_t size) {
    static InputPak* pak = [] {
        InputPak* p = new InputPak;
        InstallPakInterface(p);
        return p;
    }();
    pak->data = data;
    pak->size = size;
}

// Serves a set of named files and nothing else; every other path is missing. A harness installs a new one for
// each run.
class NamedFilesPak : public PakInterface {
public:
    PFILE* FOpen(const char* path, const char* mode, bool) override {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        const std::vector<uint8_t>& bytes = it->second;
        uint8_t* block = new uint8_t[bytes.empty() ? 1 : bytes.size()];
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        return Lumo::MemFile::New(block, static_cast<int32_t>(bytes.size()), mode, true);
    }
    int32_t GetFileDate(const char* path) override { return files.count(path) ? 1 : 0; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
    std::map<std::string, std::vector<uint8_t>> files;
};

// Decodes bigger than this are skipped after the size read: they only make the run slow.
constexpr int64_t kMaxFuzzPixels = 1 << 20;

inline bool SmallEnough(const Lumo::ImageLib::Image* size) {
    return size && int64_t(size->mWidth) * int64_t(size->mHeight) <= kMaxFuzzPixels;
}

// The size the first image descriptor of a GIF states, found the way the reader walks the blocks. The screen
// size that a dimensions-only read gives says nothing about it.
inline int64_t GifFirstImagePixels(const uint8_t* data, size_t size) {
    if (size < 13)
        return 0;
    size_t p = 13;
    if (data[10] & 0x80)
        p += 3 * (size_t(1) << ((data[10] & 7) + 1));
    while (p < size) {
        const uint8_t introducer = data[p++];
        if (introducer == 0x3B)
            return 0;
        if (introducer == 0x21) {
            ++p;
            while (p < size && data[p] != 0)
                p += size_t(data[p]) + 1;
            ++p;
        } else if (introducer == 0x2C) {
            if (p + 8 > size)
                return 0;
            return int64_t(Lumo::LoadLE16(data + p + 4)) * int64_t(Lumo::LoadLE16(data + p + 6));
        }
    }
    return 0;
}

// Touches every pixel so that the sanitizers see any buffer that is too small or not initialised.
inline void CheckImage(const Lumo::ImageLib::Image* image) {
    if (!image)
        return;
    if (image->mWidth < 0 || image->mHeight < 0 || image->mWidth > Lumo::ImageLib::kMaxImageSide ||
        image->mHeight > Lumo::ImageLib::kMaxImageSide)
        std::abort();
    const size_t n = size_t(image->mWidth) * size_t(image->mHeight);
    uint32_t sum = 0;
    if (image->mBits) {
        for (size_t i = 0; i < n; ++i)
            sum += image->mBits[i];
    }
    if (image->mIndices) {
        if (!image->mPalette)
            std::abort();
        for (size_t i = 0; i < n; ++i)
            sum += image->mPalette[image->mIndices[i]];
    }
    if (sum == 0x12345678)
        std::abort();
}

using Reader = Lumo::ImageLib::Image* (*)(const std::string& path, Lumo::ImageLoadRequest& request);

// One input through one reader: read once for its size (which must come without pixels) and then, when that size
// is small enough and decodeFully allows it, in full.
inline void ReadSizeThenPixels(const uint8_t* data, size_t size, Reader reader, bool decodeFully = true) {
    if (size > (1u << 20))
        return;
    Serve(data, size);
    Lumo::ImageLoadRequest request("input", false);
    request.mDimensionsOnly = true;
    std::unique_ptr<Lumo::ImageLib::Image> dimensions(reader("input", request));
    if (dimensions && (dimensions->mBits || dimensions->mIndices || dimensions->mPalette))
        std::abort();
    if ((dimensions && !SmallEnough(dimensions.get())) || !decodeFully)
        return;
    request.mDimensionsOnly = false;
    std::unique_ptr<Lumo::ImageLib::Image> image(reader("input", request));
    CheckImage(image.get());
}

} // namespace FuzzImage
