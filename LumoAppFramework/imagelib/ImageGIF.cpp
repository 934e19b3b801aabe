#include "imagelib/ImageGIF.h"

#include "base/ByteOrder.h"
#include "base/PFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Lumo {
namespace ImageLib {

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxCodeSize = 12;
constexpr char kAlphaTag[] = "!gifalpha_wexal_version1!";
constexpr int32_t kAlphaTagLength = sizeof kAlphaTag - 1;

bool ReadExactly(PFILE* file, void* destination, int32_t length) {
    return length == 0 || file->Read(destination, 1, length) == length;
}

// Sub-blocks (a length byte, then that many bytes) up to a length of 0 or the end of the file.
void SkipSubBlocks(PFILE* file) {
    uint8_t skipped[255];
    for (;;) {
        const int length = file->GetChar();
        if (length <= 0 || !ReadExactly(file, skipped, length))
            return;
    }
}

// The first bytes of the sub-blocks' data, the rest skipped; the number of bytes kept.
int ReadSubBlockPrefix(PFILE* file, uint8_t* kept, int wanted) {
    uint8_t block[255];
    int count = 0;
    for (;;) {
        const int length = file->GetChar();
        if (length <= 0 || !ReadExactly(file, block, length))
            return count;
        for (int i = 0; i < length && count < wanted; ++i)
            kept[count++] = block[i];
    }
}

// Codes, least significant bit first, from the image data's sub-blocks.
class CodeReader {
public:
    explicit CodeReader(PFILE* file) : mFile(file) {}

    // The next code of size bits, or -1 when the data has ended (a sub-block of length 0, or the file's end).
    int Next(int size) {
        while (mBitCount < size) {
            if (mPosition == mLength) {
                const int length = mFile->GetChar();
                // A sub-block cut short by the end of the file still gives the bytes it has.
                const int32_t got = length > 0 ? mFile->Read(mBlock, 1, length) : 0;
                if (got <= 0)
                    return -1;
                mLength = got;
                mPosition = 0;
            }
            mBits |= uint32_t(mBlock[mPosition++]) << mBitCount;
            mBitCount += 8;
        }
        const int code = int(mBits & ((1u << size) - 1));
        mBits >>= size;
        mBitCount -= size;
        return code;
    }

private:
    PFILE* mFile;
    uint8_t mBlock[255];
    int mLength = 0;
    int mPosition = 0;
    uint32_t mBits = 0;
    int mBitCount = 0;
};

// Where each decoded row goes: in order, or in the four passes of an interlaced image.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : kPasses) {
        for (int y = pass[0]; y < height; y += pass[1])
            order.push_back(y);
    }
    return order;
}

// Writes decoded indices in pixel order, row by row through the row order; stops at width * height.
class PixelWriter {
public:
    PixelWriter(Image& image, bool interlaced)
        : mIndices(image.mIndices), mWidth(image.mWidth), mRows(RowOrder(image.mHeight, interlaced)) {
        StartRow();
    }

    bool Full() const { return mRowIndex >= mRows.size(); }

    void Put(uint8_t index) {
        mRow[mX] = index;
        if (++mX == mWidth) {
            ++mRowIndex;
            StartRow();
        }
    }

private:
    void StartRow() {
        mX = 0;
        if (!Full())
            mRow = mIndices + size_t(mRows[mRowIndex]) * size_t(mWidth);
    }

    uint8_t* mIndices;
    int mWidth;
    std::vector<int> mRows;
    size_t mRowIndex = 0;
    uint8_t* mRow = nullptr;
    int mX = 0;
};

void DecodeLzw(PFILE* file, Image& image, bool interlaced) {
    const int minimumSize = file->GetChar();
    // A clear code at or above the table's size leaves no room for entries: nothing can be decoded.
    if (minimumSize < 0 || minimumSize >= kMaxCodeSize)
        return;
    const int clearCode = 1 << minimumSize;
    const int endCode = clearCode + 1;
    std::unique_ptr<uint16_t[]> prefix(new uint16_t[kTableSize]);
    std::unique_ptr<uint8_t[]> suffix(new uint8_t[kTableSize]);
    std::unique_ptr<uint8_t[]> first(new uint8_t[kTableSize]);
    std::unique_ptr<uint8_t[]> stack(new uint8_t[kTableSize + 1]);
    for (int i = 0; i < clearCode; ++i) {
        prefix[i] = 0;
        suffix[i] = uint8_t(i);
        first[i] = uint8_t(i);
    }

    CodeReader codes(file);
    PixelWriter pixels(image, interlaced);
    int codeSize = minimumSize + 1;
    int mask = (1 << codeSize) - 1;
    int nextFree = clearCode + 2;
    // The stream's start counts as just after a clear code.
    bool afterClear = true;
    int previous = 0;
    while (!pixels.Full()) {
        const int code = codes.Next(codeSize);
        if (code < 0 || code == endCode)
            break;
        if (code == clearCode) {
            codeSize = minimumSize + 1;
            mask = (1 << codeSize) - 1;
            nextFree = clearCode + 2;
            afterClear = true;
            continue;
        }
        if (code > nextFree)
            break;
        if (afterClear) {
            // A first code must be a single byte: nothing else is in the table yet.
            if (code >= endCode)
                break;
            pixels.Put(uint8_t(code));
            previous = code;
            afterClear = false;
            continue;
        }
        // A full table stays as it is until a clear code (a "deferred clear"): codes go on naming its entries, and
        // none is added.
        const bool tableFull = nextFree >= kTableSize;

        int length = 0;
        int walk = code;
        if (code == nextFree) {
            stack[length++] = first[previous];
            walk = previous;
        }
        while (walk >= clearCode) {
            stack[length++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[length++] = uint8_t(walk);
        const uint8_t firstByte = uint8_t(walk);

        if (!tableFull) {
            prefix[nextFree] = uint16_t(previous);
            suffix[nextFree] = firstByte;
            first[nextFree] = first[previous];
            ++nextFree;
            if ((nextFree & mask) == 0 && nextFree < kTableSize && codeSize < kMaxCodeSize) {
                ++codeSize;
                mask += nextFree;
            }
        }

        while (length > 0 && !pixels.Full())
            pixels.Put(stack[--length]);
        previous = code;
    }
}

// The alpha tail: the tag and one alpha byte per colour table entry, at the very end of the file.
void ApplyAlphaTail(PFILE* file, uint32_t* palette, int entryCount) {
    const int32_t decodedUpTo = file->Tell();
    if (file->Seek(-(kAlphaTagLength + entryCount), 2) != 0 || file->Tell() <= decodedUpTo)
        return;
    char tag[kAlphaTagLength];
    uint8_t alphas[256];
    if (!ReadExactly(file, tag, kAlphaTagLength) || std::memcmp(tag, kAlphaTag, kAlphaTagLength) != 0 ||
        !ReadExactly(file, alphas, entryCount))
        return;
    for (int i = 0; i < entryCount; ++i)
        palette[i] = (palette[i] & 0xFFFFFF) | uint32_t(alphas[i]) << 24;
}

Image* DecodeGif(PFILE* file, const ImageLoadRequest& request) {
    uint8_t header[13];
    if (!ReadExactly(file, header, 6) || (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0))
        return nullptr;
    if (!ReadExactly(file, header + 6, 4))
        return nullptr;
    if (request.mDimensionsOnly) {
        const int width = int(LoadLE16(header + 6));
        const int height = int(LoadLE16(header + 8));
        if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
            return nullptr;
        Image* image = new Image(nullptr, width, height, false);
        image->mFlags = kImageFlagIndexed;
        return image;
    }
    if (!ReadExactly(file, header + 10, 3))
        return nullptr;
    uint8_t globalTable[768];
    int globalCount = 0;
    if (header[10] & 0x80) {
        globalCount = 1 << ((header[10] & 7) + 1);
        if (!ReadExactly(file, globalTable, 3 * globalCount))
            return nullptr;
    }

    int transparent = -1;
    for (;;) {
        const int introducer = file->GetChar();
        if (introducer < 0 || introducer == 0x3B)
            return nullptr;
        if (introducer == 0x21) {
            const int label = file->GetChar();
            if (label == 0xF9) {
                uint8_t control[4];
                if (ReadSubBlockPrefix(file, control, 4) == 4 && (control[0] & 1))
                    transparent = control[3];
            } else if (label >= 0) {
                SkipSubBlocks(file);
            }
            continue;
        }
        if (introducer != 0x2C)
            continue;

        uint8_t descriptor[9];
        if (!ReadExactly(file, descriptor, 9))
            return nullptr;
        const int width = int(LoadLE16(descriptor + 4));
        const int height = int(LoadLE16(descriptor + 6));
        const int packed = descriptor[8];
        uint8_t localTable[768];
        const uint8_t* table = globalTable;
        int count = globalCount;
        if (packed & 0x80) {
            count = 1 << ((packed & 7) + 1);
            if (!ReadExactly(file, localTable, 3 * count))
                return nullptr;
            table = localTable;
        }
        if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
            return nullptr;

        std::unique_ptr<Image> image(new Image(width, height, true));
        // Entries beyond the colour table, and pixels the data never reaches, are cleared.
        std::memset(image->mPalette, 0, 256 * sizeof(uint32_t));
        std::memset(image->mIndices, 0, size_t(width) * size_t(height));
        for (int i = 0; i < count; ++i)
            image->mPalette[i] =
                0xFF000000 | uint32_t(table[3 * i]) << 16 | uint32_t(table[3 * i + 1]) << 8 | table[3 * i + 2];
        if (transparent >= 0 && transparent < count)
            image->mPalette[transparent] = 0;
        DecodeLzw(file, *image, (packed & 0x40) != 0);
        ApplyAlphaTail(file, image->mPalette, count);
        return image.release();
    }
}

} // namespace

Image* ReadGIF(const std::string& path, ImageLoadRequest& request) {
    PFILE* file = PFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    Image* image = DecodeGif(file, request);
    PFileClose(file);
    return image;
}

} // namespace ImageLib
} // namespace Lumo
