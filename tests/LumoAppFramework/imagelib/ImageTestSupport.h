// Helpers of the image library tests: fixture reads through a reader, pixel and index copies, and an archive
// opener that serves disk files while recording how far each was read.
#pragma once

#include "TestUtil.h"
#include "base/PFile.h"
#include "imagelib/ImageLib.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ImageTest {

using ImagePtr = std::unique_ptr<Lumo::ImageLib::Image>;

inline std::string Fixture(const std::string& name) {
    return TestUtil::FixturePath("images/" + name);
}

// Reads a fixture with the given reader; a full read unless dimensionsOnly.
inline ImagePtr Read(Lumo::ImageLib::ImageReader reader, const std::string& name, bool dimensionsOnly = false) {
    Lumo::ImageLoadRequest request(Fixture(name), false);
    request.mDimensionsOnly = dimensionsOnly;
    return ImagePtr(reader(Fixture(name), request));
}

inline std::vector<uint32_t> Bits(const Lumo::ImageLib::Image& image) {
    if (!image.mBits)
        return {};
    return std::vector<uint32_t>(image.mBits, image.mBits + size_t(image.mWidth) * size_t(image.mHeight));
}

inline std::vector<uint8_t> Indices(const Lumo::ImageLib::Image& image) {
    if (!image.mIndices)
        return {};
    return std::vector<uint8_t>(image.mIndices, image.mIndices + size_t(image.mWidth) * size_t(image.mHeight));
}

inline std::vector<uint32_t> Palette(const Lumo::ImageLib::Image& image, int count = 256) {
    if (!image.mPalette)
        return {};
    return std::vector<uint32_t>(image.mPalette, image.mPalette + count);
}

// A file held in memory that remembers the furthest byte any read reached.
class WatchedFile : public Lumo::MemFile {
public:
    WatchedFile(uint8_t* data, int32_t size, int32_t* furthest) : MemFile(data, size), mFurthest(furthest) {
        mOwnsData = true;
    }
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override {
        const int32_t got = MemFile::Read(destination, itemSize, itemCount);
        if (mPosition > *mFurthest)
            *mFurthest = mPosition;
        return got;
    }
    int32_t GetChar() override {
        const int32_t ch = MemFile::GetChar();
        if (mPosition > *mFurthest)
            *mFurthest = mPosition;
        return ch;
    }

private:
    int32_t* mFurthest;
};

// Serves every path from disk through a WatchedFile and counts the opens.
class WatchingPak : public PakInterface {
public:
    PFILE* FOpen(const char* path, const char*, bool) override {
        ++opens;
        const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
        if (bytes.empty())
            return nullptr;
        uint8_t* block = new uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), block);
        return new WatchedFile(block, int32_t(bytes.size()), &furthest);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }

    int opens = 0;
    int32_t furthest = 0;
};

} // namespace ImageTest
