/*
 * Decodes a JPEG through libjpeg, with a source manager that reads from a PFILE and an error
 * manager that longjmps back into DecodeJpeg instead of ending the process. ReadJPEG builds one
 * heap JpegState holding the decompressor, both managers and the resulting image, runs DecodeJpeg,
 * and then destroys the decompressor whatever the outcome. After a complete full decode it reads
 * the 14-byte trailer at the end of the file. That trailer can point at a block naming an embedded
 * PNG, whose pixels become the alpha channel, and a palette block. A decode cut short after the
 * pixels were allocated returns the rows it has, without trailer processing.
 */
#include "imagelib/ImageJPEG.h"

#include "base/ByteOrder.h"
#include "base/DataReader.h"
#include "base/DebugTrace.h"
#include "base/KivException.h"
#include "base/PFile.h"
#include "imagelib/ImagePNG.h"
#include "imagelib/PaletteBlock.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace Lumo {
namespace ImageLib {

namespace {

// Bytes requested from the file per fill; JpegSource's buffer has exactly this size.
constexpr int32_t kSourceBlock = 4096;
// Trailer layout: 8 tag bytes, a little-endian 32-bit block offset at byte 8 and a little-endian
// 16-bit block size at byte 12.
constexpr int32_t kTrailerLength = 14;
// Compared without its terminating zero, so only the first 8 trailer bytes are matched.
constexpr char kTrailerTag[] = "wxaljpeg";

// The library's manager must stay the first member: ErrorExit casts info->err back to JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// The manager comes first for the same reason: FillInput casts info->src back to JpegSource.
struct JpegSource {
    jpeg_source_mgr manager;
    PFILE* file;
    // True until the first fill; an empty first read is a hard error, while a later one counts as
    // a truncated file.
    bool startOfFile;
    JOCTET buffer[kSourceBlock];
};

// The library reports its message, then control returns to the reader instead of ending the process.
[[noreturn]] void ErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    // Lands on the setjmp in DecodeJpeg; that frame is still live because every library call that
    // can fail is made inside it.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Nothing to prepare or release: ReadJPEG opens and closes the file.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    int32_t n = source->file->Read(source->buffer, 1, kSourceBlock);
    // Zero or fewer bytes means end of file or a read failure.
    if (n <= 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A file cut short ends as if its end-of-image marker were there.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(n);
    // From here on, running out of data is only a warning.
    source->startOfFile = false;
    return TRUE;
}

// The library calls this to skip marker data it does not use; count can exceed what is buffered.
// Example: 10 bytes buffered and count 5000 leaves 4990, a refill of 4096 leaves 894, another
// refill follows, then next_input_byte advances by 894.
void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        // Each refill supplies at least two bytes (the substitute end marker at end of file), so
        // count keeps shrinking.
        FillInput(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

// Everything a decode touches after setjmp lives here, outside the frame that longjmp returns to.
struct JpegState {
    jpeg_decompress_struct info;
    JpegError error;
    JpegSource source;
    // Null until pixels exist; set before any row is read so that a longjmp can report Partial.
    // ReadJPEG takes ownership.
    Image* image;
};

// Partial: an error after the pixel buffer existed.
enum class DecodeResult { Failed, Partial, Complete };

// Only 1 (grey) or 3 (RGB) output components are accepted; a 4-component CMYK file is refused.
bool ComponentsSupported(const jpeg_decompress_struct& info, const std::string* path) {
    if (info.out_color_components == 1 || info.out_color_components == 3)
        return true;
    DebugLog("JPEG %s: %d colour components are not supported", path ? path->c_str() : "",
             int(info.out_color_components));
    return false;
}

// No object with a destructor lives in this frame: a library error longjmps back into it.
DecodeResult DecodeJpeg(JpegState* state, const std::string* path, bool dimensionsOnly) {
    jpeg_decompress_struct* info = &state->info;
    // Returns 0 on the first pass and nonzero after ErrorExit; whether state->image is set tells
    // the two failure kinds apart.
    if (setjmp(state->error.jump))
        return state->image ? DecodeResult::Partial : DecodeResult::Failed;
    jpeg_create_decompress(info);
    info->err = &state->error.manager;
    info->src = &state->source.manager;
    // TRUE makes a tables-only stream an error rather than a success without an image.
    jpeg_read_header(info, TRUE);

    if (dimensionsOnly) {
        // The output size without starting the decompressor, which for a progressive file reads every scan.
        jpeg_calc_output_dimensions(info);
        if (!ComponentsSupported(*info, path) || info->output_width > JDIMENSION(kMaxImageSide) ||
            info->output_height > JDIMENSION(kMaxImageSide))
            return DecodeResult::Failed;
        // Null bits: a size without pixels, owned by no one.
        state->image = new Image(nullptr, int(info->output_width), int(info->output_height), false);
        return DecodeResult::Complete;
    }

    jpeg_calc_output_dimensions(info);
    // The size is checked before start and before allocation, so a damaged header cannot request a
    // huge buffer.
    if (!ComponentsSupported(*info, path) || info->output_width > JDIMENSION(kMaxImageSide) ||
        info->output_height > JDIMENSION(kMaxImageSide))
        return DecodeResult::Failed;
    jpeg_start_decompress(info);
    const int width = int(info->output_width);
    const int height = int(info->output_height);
    const int components = info->output_components;
    Image* image = new Image(width, height, false);
    // Rows a decoding error leaves out stay transparent black.
    std::memset(image->mBits, 0, (size_t(width) * size_t(height) + 1) * sizeof(uint32_t));
    state->image = image;
    // One row of samples from the library's image pool; jpeg_destroy_decompress frees it.
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                JDIMENSION(width * components), 1);
    while (info->output_scanline < info->output_height) {
        // output_scanline is read before the call, which advances it by one.
        const JDIMENSION y = info->output_scanline;
        if (jpeg_read_scanlines(info, row, 1) != 1)
            break;
        uint32_t* out = image->mBits + size_t(y) * size_t(width);
        const JSAMPLE* in = row[0];
        if (components == 1) {
            for (int x = 0; x < width; ++x) {
                const uint32_t v = in[x];
                // Grey to opaque ARGB, for example 0x80 becomes 0xFF808080.
                out[x] = 0xFF000000 | v << 16 | v << 8 | v;
            }
        } else {
            // R, G, B samples become 0xFFRRGGBB.
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xFF000000 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        }
    }
    // An error here also longjmps; the image is already set, so the result is Partial.
    jpeg_finish_decompress(info);
    return DecodeResult::Complete;
}

// Applies the trailer when the file has one. False when its block ends before its fields do: the picture is then
// discarded.
bool ApplyTrailer(PFILE* file, Image* image, ImageLoadRequest& request) {
    // Any trouble locating or reading the trailer keeps the picture as decoded (true).
    if (file->Seek(0, 2) != 0)
        return true;
    const int32_t size = file->Tell();
    if (size < kTrailerLength || file->Seek(size - kTrailerLength, 0) != 0)
        return true;
    uint8_t trailer[kTrailerLength];
    if (file->Read(trailer, 1, kTrailerLength) != kTrailerLength ||
        std::memcmp(trailer, kTrailerTag, sizeof kTrailerTag - 1) != 0)
        return true;
    const uint32_t blockOffset = LoadLE32(trailer + 8);
    const int32_t blockSize = LoadLE16(trailer + 12);
    // The block size is at most 65535; an offset above INT32_MAX cannot be passed to Seek.
    if (blockSize == 0 || blockOffset > uint32_t(INT32_MAX) || file->Seek(int32_t(blockOffset), 0) != 0)
        return true;
    std::vector<uint8_t> block(size_t(blockSize), 0);
    if (file->Read(block.data(), 1, blockSize) != blockSize)
        return true;

    DataReader reader;
    reader.OpenMemory(block.data(), blockSize, false);
    try {
        // The first two bits of the first byte: alpha, then palettise.
        const bool hasAlpha = reader.ReadBool();
        const bool palettise = reader.ReadBool();
        // The rest of the flag byte is reserved: the fields, and the palette block's own bit, start on fresh bytes.
        reader.FlushBits();
        if (hasAlpha) {
            const uint32_t pngOffset = uint32_t(reader.ReadLong());
            bool merged = false;
            // The PNG is read from the same open file; the block is already in memory, so the seek
            // does not disturb the reader.
            if (pngOffset <= uint32_t(INT32_MAX) && file->Seek(int32_t(pngOffset), 0) == 0) {
                std::unique_ptr<Image> alpha(ReadPNGFromFile(file, request));
                merged = alpha && image->MergeAlpha(alpha.get());
            }
            // The palette applies only after a successful alpha merge.
            if (merged && palettise)
                ReadPaletteBlock(reader, image);
        } else if (palettise) {
            ReadPaletteBlock(reader, image);
        }
    } catch (const KivException&) {
        return false;
    }
    return true;
}

} // namespace

Image* ReadJPEG(const std::string& path, ImageLoadRequest& request) {
    PFILE* file = PFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // All decode state sits in one heap object, so DecodeJpeg's frame holds only pointers.
    std::unique_ptr<JpegState> state(new JpegState());
    jpeg_std_error(&state->error.manager);
    // jpeg_std_error fills in the defaults; only error_exit is replaced.
    state->error.manager.error_exit = ErrorExit;
    state->info.err = &state->error.manager;
    state->source.manager.init_source = InitSource;
    state->source.manager.fill_input_buffer = FillInput;
    state->source.manager.skip_input_data = SkipInput;
    state->source.manager.resync_to_restart = jpeg_resync_to_restart;
    state->source.manager.term_source = TermSource;
    state->source.file = file;
    state->source.startOfFile = true;

    const DecodeResult result = DecodeJpeg(state.get(), &path, request.mDimensionsOnly);
    // Runs on every result, including after a longjmp, and frees the library's pools.
    jpeg_destroy_decompress(&state->info);
    std::unique_ptr<Image> image(state->image);
    if (result == DecodeResult::Failed || !image) {
        PFileClose(file);
        return nullptr;
    }
    // Partial images and dimensions-only reads skip the trailer.
    if (result == DecodeResult::Complete && !request.mDimensionsOnly && !ApplyTrailer(file, image.get(), request))
        image.reset();
    PFileClose(file);
    return image.release();
}

} // namespace ImageLib
} // namespace Lumo
