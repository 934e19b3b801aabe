/*
 * Reads PNG files into Image objects through libpng and writes Image objects back out as PNG. Grey
 * and palette files become 8-bit indices over a 256-entry palette, and every other kind becomes
 * 32-bit ARGB words. A libpng error longjmps back to the setjmp in DecodePng or EncodePng.
 * Everything that must be freed therefore lives in heap or outer-frame state objects, and their
 * destructors release it on both the success and failure paths. On the read side, ReadPNG opens
 * the file, ReadPNGFromFile builds the state and DecodePng fills it. On the write side, EncodePng
 * streams rows into a memory sink, which WritePNG hands to AtomicWriteFile only after the libpng
 * structures are gone.
 */
#include "imagelib/ImagePNG.h"

#include "base/FileUtils.h"
#include "base/PFile.h"

#include <png.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

// png_set_bgr with an after-filler lays out each pixel as B, G, R, A bytes, which only a
// little-endian load reads as A<<24 | R<<16 | G<<8 | B. A big-endian build stops here instead.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "rows are read as bytes B, G, R, A into ARGB words");

namespace Lumo {
namespace ImageLib {

namespace {

// libpng calls this for every chunk it needs. A short read, or a length that an int32_t cannot
// hold, raises png_error, so the decoder never continues on partial data.
void ReadFromPFile(png_structp png, png_bytep data, png_size_t length) {
    PFILE* file = static_cast<PFILE*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || file->Read(data, 1, int32_t(length)) != int32_t(length))
        png_error(png, "Read Error");
}

// Everything a read touches after setjmp lives here, outside the frame that longjmp returns to.
struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image* image = nullptr;
    png_bytep* rows = nullptr;

    // Passes info only once it exists. image is still set here only when the decode failed or
    // ReadPNGFromFile has not taken it yet, so a partial image is deleted with the state.
    ~PngReadState() {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete[] rows;
        delete image;
    }
};

// Reads the file's rows straight into the image's buffer, rowBytes apart.
void ReadRows(PngReadState* state, uint8_t* buffer, size_t rowBytes, png_uint_32 height) {
    // The row table is kept in the state, so it is still freed when png_read_image longjmps out
    // partway.
    state->rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y)
        state->rows[y] = buffer + size_t(y) * rowBytes;
    png_read_image(state->png, state->rows);
}

// No object with a destructor lives in this frame: a library error longjmps back into it.
bool DecodePng(PngReadState* state, PFILE* file, bool dimensionsOnly) {
    png_structp png = state->png;
    png_infop info = state->info;
    // A nonzero return means libpng reported an error. The caller's state destructor then frees
    // any partly built image.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, file, ReadFromPFile);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Zero or oversized sides are rejected before anything is allocated, which also bounds every
    // width * height product below.
    if (width == 0 || height == 0 || width > png_uint_32(kMaxImageSide) || height > png_uint_32(kMaxImageSide))
        return false;

    // The size-only image has no buffer. Its flags record whether a full load would be palette or
    // grey indexed, and other colour types keep the constructor's flags.
    if (dimensionsOnly) {
        state->image = new Image(nullptr, int(width), int(height), false);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            state->image->mFlags = kImageFlagIndexed;
        else if (colorType == PNG_COLOR_TYPE_GRAY)
            state->image->mFlags = kImageFlagIndexed | kImageFlagGreyscale;
        return true;
    }

    // 16-bit channels and sub-byte pixels are brought to one byte per sample, so every row fits its buffer.
    png_set_strip_16(png);
    png_colorp filePalette = nullptr;
    int paletteCount = 0;
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY;
    // A palette file without a readable PLTE chunk is not treated as palette and takes the expand
    // branch.
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE &&
                         png_get_PLTE(png, info, &filePalette, &paletteCount) == PNG_INFO_PLTE && filePalette;
    // Grey alpha is a different colour type, so it goes through the last branch and becomes ARGB.
    // That branch expands palette, low-depth and transparency data, turns grey to RGB, orders
    // bytes B, G, R and adds an opaque 0xFF alpha where the file has none.
    if (grey) {
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (palette) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Lets png_read_image run every interlace pass, so interlaced files arrive as whole rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // With width 100, a palette or grey row must be 100 bytes and an RGBA row 400. Any other
    // result would overrun or underfill the image's rows, so it is refused.
    const size_t expectedRowBytes = (grey || palette) ? size_t(width) : size_t(width) * 4;
    if (png_get_rowbytes(png, info) != expectedRowBytes)
        return false;

    if (grey || palette) {
        Image* image = new Image(int(width), int(height), true);
        state->image = image;
        // Entries past the file's palette read as 0, transparent black.
        std::memset(image->mPalette, 0, 256 * sizeof(uint32_t));
        if (grey) {
            for (uint32_t i = 0; i < 256; ++i)
                image->mPalette[i] = 0xFF000000 | i << 16 | i << 8 | i;
        } else {
            png_bytep transparency = nullptr;
            int transparencyCount = 0;
            // Without a tRNS chunk every entry is opaque. With 2 transparency values over 16
            // colours, entries 0 and 1 take the file's alpha and entries 2 to 15 get 255.
            if (png_get_tRNS(png, info, &transparency, &transparencyCount, nullptr) != PNG_INFO_tRNS || !transparency)
                transparencyCount = 0;
            // The image palette holds 256 entries, so a longer file palette is cut there.
            if (paletteCount > 256)
                paletteCount = 256;
            for (int i = 0; i < paletteCount; ++i) {
                const uint32_t alpha = i < transparencyCount ? transparency[i] : 255;
                image->mPalette[i] = alpha << 24 | uint32_t(filePalette[i].red) << 16 |
                                     uint32_t(filePalette[i].green) << 8 | filePalette[i].blue;
            }
        }
        ReadRows(state, image->mIndices, size_t(width), height);
    } else {
        Image* image = new Image(int(width), int(height), false);
        state->image = image;
        image->mBits[size_t(width) * size_t(height)] = 0;
        ReadRows(state, reinterpret_cast<uint8_t*>(image->mBits), size_t(width) * 4, height);
    }
    // Consumes the chunks after the image data, and passing no info discards them.
    png_read_end(png, nullptr);
    return true;
}

// The encoded file grows in memory and is written whole at the end.
struct PngSink {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    ~PngSink() { std::free(data); }
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // Capacity doubles from 4096 until the new data fits. For example, with size 4000, capacity
    // 4096 and 200 more bytes, it grows to 8192. The SIZE_MAX / 2 check stops the doubling before
    // it can wrap, and both that failure and a failed realloc become png_error.
    if (length > sink->capacity - sink->size) {
        size_t capacity = sink->capacity ? sink->capacity : 4096;
        while (capacity - sink->size < length) {
            if (capacity > SIZE_MAX / 2)
                png_error(png, "Write Error");
            capacity *= 2;
        }
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(sink->data, capacity));
        if (!grown)
            png_error(png, "Write Error");
        sink->data = grown;
        sink->capacity = capacity;
    }
    std::memcpy(sink->data + sink->size, data, length);
    sink->size += length;
}

// Nothing needs flushing because no byte reaches disk until encoding has finished.
void FlushSink(png_structp) {}

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngWriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

enum class PngForm { Grey, Palette, Rgba };

// The palette's extent: every used index and every entry that is not 0 is written, and the transparency runs
// to the last of those whose alpha is not 255, so transparent black entries read back transparent.
void PaletteExtent(const Image& image, int& paletteCount, int& transparencyCount) {
    int last = 0;
    for (int i = 255; i > 0; --i) {
        if (image.mPalette[i] != 0) {
            last = i;
            break;
        }
    }
    const size_t n = size_t(image.mWidth) * size_t(image.mHeight);
    for (size_t i = 0; i < n; ++i) {
        if (image.mIndices[i] > last)
            last = image.mIndices[i];
    }
    paletteCount = last + 1;
    int lastTranslucent = 0;
    for (int i = last; i > 0; --i) {
        if ((image.mPalette[i] >> 24) != 255) {
            lastTranslucent = i;
            break;
        }
    }
    transparencyCount = lastTranslucent + 1;
}

// No object with a destructor lives in this frame: a library error longjmps back into it.
bool EncodePng(PngWriteState* state, PngSink* sink, const Image* image, PngForm form) {
    png_structp png = state->png;
    png_infop info = state->info;
    // A nonzero return means libpng failed. The sink and state are freed by WritePNG's objects.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, sink, WriteToSink, FlushSink);

    // Records that every written channel carries all 8 of its bits.
    png_color_8 significant;
    std::memset(&significant, 0, sizeof significant);
    if (form == PngForm::Grey) {
        significant.gray = 8;
    } else {
        significant.red = significant.green = significant.blue = significant.alpha = 8;
    }
    const int colorType = form == PngForm::Grey      ? PNG_COLOR_TYPE_GRAY
                          : form == PngForm::Palette ? PNG_COLOR_TYPE_PALETTE
                                                     : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, png_uint_32(image->mWidth), png_uint_32(image->mHeight), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sBIT(png, info, &significant);
    if (form == PngForm::Palette) {
        int paletteCount = 0, transparencyCount = 0;
        PaletteExtent(*image, paletteCount, transparencyCount);
        png_color colors[256];
        png_byte alphas[256];
        for (int i = 0; i < paletteCount; ++i) {
            const uint32_t word = image->mPalette[i];
            colors[i].red = png_byte(word >> 16);
            colors[i].green = png_byte(word >> 8);
            colors[i].blue = png_byte(word);
            alphas[i] = png_byte(word >> 24);
        }
        png_set_PLTE(png, info, colors, paletteCount);
        // Entry 0's alpha is written even when every entry is opaque.
        png_set_tRNS(png, info, alphas, transparencyCount, nullptr);
    }
    png_write_info(png, info);
    // Set after the header, so each ARGB word's B, G, R, A bytes go out in the file's R, G, B, A
    // order.
    if (form == PngForm::Rgba)
        png_set_bgr(png);
    for (int y = 0; y < image->mHeight; ++y) {
        const size_t offset = size_t(y) * size_t(image->mWidth);
        // RGBA rows are width * 4 bytes of mBits, and grey or palette rows are width bytes of
        // mIndices.
        const png_byte* row =
            form == PngForm::Rgba ? reinterpret_cast<const png_byte*>(image->mBits + offset) : image->mIndices + offset;
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

// Every early return destroys only what has been created so far. On success the image is detached
// from the state and the caller owns it. The request is consulted only for mDimensionsOnly.
Image* ReadPNGFromFile(PFILE* file, ImageLoadRequest& request) {
    if (!file)
        return nullptr;
    std::unique_ptr<PngReadState> state(new PngReadState);
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state->png)
        return nullptr;
    state->info = png_create_info_struct(state->png);
    if (!state->info)
        return nullptr;
    if (!DecodePng(state.get(), file, request.mDimensionsOnly))
        return nullptr;
    Image* image = state->image;
    state->image = nullptr;
    return image;
}

Image* ReadPNG(const std::string& path, ImageLoadRequest& request) {
    // The file is closed whether or not the decode succeeded.
    PFILE* file = PFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    Image* image = ReadPNGFromFile(file, request);
    PFileClose(file);
    return image;
}

bool WritePNG(const std::string& path, Image* image) {
    if (!image || image->mWidth <= 0 || image->mHeight <= 0 || image->mWidth > kMaxImageSide ||
        image->mHeight > kMaxImageSide)
        return false;
    PngForm form;
    // The greyscale flag wins over a palette, so a grey image is written from its indices alone.
    if (image->mFlags & kImageFlagGreyscale) {
        if (!image->mIndices)
            return false;
        form = PngForm::Grey;
    } else if (image->mPalette && image->mIndices) {
        form = PngForm::Palette;
    } else if (image->mBits) {
        form = PngForm::Rgba;
    } else {
        return false;
    }
    PngSink sink;
    {
        PngWriteState state;
        state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!state.png)
            return false;
        state.info = png_create_info_struct(state.png);
        if (!state.info)
            return false;
        if (!EncodePng(&state, &sink, image, form))
            return false;
    }
    return AtomicWriteFile(path, sink.data, sink.size);
}

} // namespace ImageLib
} // namespace Lumo
