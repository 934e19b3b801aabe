// Harness for the image loader as the application calls it: a picture named with or without its extension, tried
// in the loader's order, merged with an alpha companion found by name or named outright (as a grid alpha when the
// grid is larger than one cel), then handed to a drawing image whose pixels are read back, palettised and read
// again. The input is cut into the picture file and the alpha file.
//
// Layout: byte 0 picks the picture kind (bits 0-1: PNG, JPEG, GIF, none), the alpha kind (bits 2-3, the same),
// an explicit alpha name (bit 4), the "_pic" form of the companion instead of "pic_" (bit 5), a dimensions-only
// request (bit 6) and a name with extension (bit 7). Byte 1 gives the grid columns and rows less one (bits 0-1,
// 2-3), loading on first use (bit 4), palettising (bit 5), and whether the files are packed into an archive that
// is mounted (bit 6; its members compressed with bit 7), so that the loader takes them from the archive and
// answers size-only requests from the sizes the packer recorded. Bytes 2-3 are the picture's length, low byte
// first; the picture follows and the alpha file is the rest.
#include "ArchiveWriter.h"
#include "ImageFuzzInput.h"
#include "ImageHeader.h"
#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "base/ByteOrder.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageGIF.h"
#include "imagelib/ImageJPEG.h"
#include "imagelib/ImageLib.h"
#include "imagelib/ImagePNG.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Lumo;

namespace {

const char* const kExtensions[3] = {".png", ".jpg", ".gif"};

// Lower than the reader harnesses' bound: the decoders are theirs to explore, and this one reads every pixel
// several times over and palettises them.
constexpr int64_t kMaxLoadPixels = 1 << 16;

// A file the decoders may take in full: its stated sizes stay below the pixel bound. From an archive, a member that
// does not decode still gives a transparent image of the size the packer recorded, so that size counts too.
bool SmallFile(int kind, const std::string& path, const std::vector<uint8_t>& bytes, bool throughArchive) {
    int32_t recordedWidth = 0, recordedHeight = 0;
    if (throughArchive && Wxpak::ReadImageSize(bytes.data(), bytes.size(), recordedWidth, recordedHeight) &&
        int64_t(recordedWidth) * int64_t(recordedHeight) > kMaxLoadPixels)
        return false;
    ImageLoadRequest request(path, false);
    request.mDimensionsOnly = true;
    std::unique_ptr<ImageLib::Image> size(kind == 0   ? ImageLib::ReadPNG(path, request)
                                          : kind == 1 ? ImageLib::ReadJPEG(path, request)
                                                      : ImageLib::ReadGIF(path, request));
    if (size && int64_t(size->mWidth) * int64_t(size->mHeight) > kMaxLoadPixels)
        return false;
    return kind != 2 || FuzzImage::GifFirstImagePixels(bytes.data(), bytes.size()) <= kMaxLoadPixels;
}

std::string gArchivePath;

// Packs the served files as the packer does and mounts the archive in their place. False when that fails.
bool MountAsArchive(const std::map<std::string, std::vector<uint8_t>>& files, bool compress) {
    if (gArchivePath.empty()) {
        gArchivePath = Scratch::MakeFile("imageload_fuzz_", ".pak");
    }
    Wxpak::ArchiveWriter writer(compress ? Wxpak::Compression::Compress : Wxpak::Compression::Store);
    std::string error;
    for (const auto& file : files)
        if (!writer.Add(file.first, file.second, error))
            return false;
    std::vector<uint8_t> archive;
    if (!writer.Build(archive, error))
        return false;
    FILE* out = std::fopen(gArchivePath.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
    if (std::fclose(out) != 0 || !written)
        return false;
    RemovePakInterface();
    return MountPackFile(gArchivePath, 0);
}

// Ends every run: the mounted archive (if any) and the installed opener go, so the next run starts afresh.
struct Unmount {
    ~Unmount() {
        RemovePakInterface();
        DeleteFileTable();
    }
};

uint32_t Touch(MemoryImage* image) {
    uint32_t sum = 0;
    if (const uint32_t* bits = image->GetBits()) {
        const size_t n = size_t(image->GetBufferWidth()) * size_t(image->GetBufferHeight());
        for (size_t i = 0; i < n; ++i)
            sum += bits[i];
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1u << 20))
        return 0;
    static LumoAppBase* app = [] {
        ImageLib::InstallReaders();
        return new LumoAppBase();
    }();

    const int pictureKind = data[0] & 3;
    const int alphaKind = (data[0] >> 2) & 3;
    const bool namedAlpha = (data[0] & 0x10) != 0;
    const bool prefixForm = (data[0] & 0x20) != 0;
    const bool dimensionsOnly = (data[0] & 0x40) != 0;
    const bool withExtension = (data[0] & 0x80) != 0;
    const int columns = (data[1] & 3) + 1;
    const int rows = ((data[1] >> 2) & 3) + 1;
    const bool onFirstUse = (data[1] & 0x10) != 0;
    const bool palettise = (data[1] & 0x20) != 0;
    const bool throughArchive = (data[1] & 0x40) != 0;
    const bool compress = (data[1] & 0x80) != 0;
    const size_t pictureLength = std::min(size_t(LoadLE16(data + 2)), size - 4);
    const uint8_t* picture = data + 4;
    const uint8_t* alpha = picture + pictureLength;
    const size_t alphaLength = size - 4 - pictureLength;

    Unmount unmount;
    // A fresh opener each run: mounting an archive replaces (and deletes) the one installed.
    FuzzImage::NamedFilesPak& files = *new FuzzImage::NamedFilesPak;
    InstallPakInterface(&files);
    std::string picturePath;
    if (pictureKind < 3) {
        picturePath = std::string("images/pic") + kExtensions[pictureKind];
        files.files[picturePath].assign(picture, picture + pictureLength);
        if (!SmallFile(pictureKind, picturePath, files.files[picturePath], throughArchive))
            return 0;
    }
    if (alphaKind < 3) {
        const std::string stem = namedAlpha ? "images/mask" : prefixForm ? "images/_pic" : "images/pic_";
        const std::string alphaPath = stem + kExtensions[alphaKind];
        files.files[alphaPath].assign(alpha, alpha + alphaLength);
        if (!SmallFile(alphaKind, alphaPath, files.files[alphaPath], throughArchive))
            return 0;
    }

    if (throughArchive && !MountAsArchive(files.files, compress))
        return 0;

    ImageLoadRequest request(withExtension && pictureKind < 3 ? picturePath : std::string("images/pic"), true);
    if (namedAlpha)
        request.mAlphaFileName = "images/mask";
    request.mGridColumns = columns;
    request.mGridRows = rows;
    request.mDimensionsOnly = dimensionsOnly;
    request.mLoadOnFirstUse = onFirstUse;
    request.mAlphaColor = 0x123456;

    app->mLazyImageLoading = onFirstUse;
    std::unique_ptr<MemoryImage> image(app->GetImage(request, true, false));
    if (!image)
        return 0;
    if (image->GetWidth() < 0 || image->GetHeight() < 0 || image->GetWidth() > ImageLib::kMaxImageSide ||
        image->GetHeight() > ImageLib::kMaxImageSide)
        std::abort();
    if (dimensionsOnly)
        return 0;
    uint32_t sum = Touch(image.get());
    if (palettise && image->Palettise())
        sum += Touch(image.get());
    if (sum == 0x12345678)
        std::abort();
    return 0;
}
