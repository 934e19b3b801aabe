/*
 * Resolves an image name into a decoded Image through process-wide settings: a reader table
 * indexed by ReaderSlot, two override folders, and a flag for the prefix form of the alpha name.
 * LoadImage first tries the first override folder and then the second, whose result is kept only
 * when the original also resolves, and it is then shown at the original's size. After that it
 * tries the extensions in kExtensionTries order through TryExtension, which consults the mounted
 * archive's table. Last, it can load an alpha companion and either merge it or turn it into an
 * alpha-only image. Each override and companion load calls LoadImage again on a request copy with
 * flags cleared, so that each folder is tried only once.
 */
#include "imagelib/ImageLib.h"

#include "base/DebugTrace.h"
#include "base/LumoFileTable.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "imagelib/ImageGIF.h"
#include "imagelib/ImageJPEG.h"
#include "imagelib/ImagePNG.h"

#include <algorithm>
#include <memory>

namespace Lumo {
namespace ImageLib {

namespace {

// Indexed by ReaderSlot; an empty slot makes LoadImage skip its extension.
ImageReader gReaders[READER_SLOT_COUNT] = {};
// Kept with a trailing slash, so prefixing a name forms a path.
std::string gOverrideDir;
std::string gSecondOverrideDir;
// Enables the second companion form, with "_" before the file name.
bool gAlphaPrefixFallback = true;

struct ExtensionTry {
    const char* extension;
    int slot;
};

// The order in which a name without extension is tried.
constexpr ExtensionTry kExtensionTries[] = {
    {".jpg", READER_JPEG},     {".png", READER_PNG}, {".gif", READER_GIF},
    {".jp2", READER_JPEG2000}, {".tga", READER_TGA}, {".bmp", READER_BMP},
};

size_t LastSeparator(const std::string& name) {
    return name.find_last_of("/\\");
}

// Splits at the last '.' that lies after the last separator; without one the extension is empty.
void SplitExtension(const std::string& name, std::string& base, std::string& extension) {
    // Example: "a/b.png" gives "a/b" and ".png"; "dir.v2/pic" has its dot before the separator, so
    // the extension is empty.
    const size_t dot = name.rfind('.');
    const size_t separator = LastSeparator(name);
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        base = name;
        extension.clear();
        return;
    }
    base = name.substr(0, dot);
    extension = name.substr(dot);
}

// Negative sizes or sides above kMaxImageSide are refused; 0 is accepted.
bool RecordedSizeUsable(const LumoFileTableInfo& entry) {
    return entry.imageWidth >= 0 && entry.imageHeight >= 0 && entry.imageWidth <= kMaxImageSide &&
           entry.imageHeight <= kMaxImageSide;
}

// The caller has already cleared the copy's override flags. The path used is recorded on the
// caller's request, falling back to the alpha name when the main name is empty.
Image* LoadFromOverride(ImageLoadRequest& request, const std::string& folder, ImageLoadRequest& copy) {
    if (!copy.mFileName.empty())
        copy.mFileName = folder + copy.mFileName;
    if (!copy.mAlphaFileName.empty())
        copy.mAlphaFileName = folder + copy.mAlphaFileName;
    Image* image = LoadImage(copy);
    if (image)
        request.mOverridePathUsed = copy.mFileName.empty() ? copy.mAlphaFileName : copy.mFileName;
    return image;
}

// One try of step "each extension": the archive's table, when mounted, decides whether the path exists.
Image* TryExtension(const std::string& path, int slot, ImageLoadRequest& request) {
    // Without a mounted table, the path goes straight to the reader.
    const LumoFileTable* table = GetFileTable();
    const LumoFileTableInfo* entry = nullptr;
    if (table) {
        entry = table->Find(path);
        // A file missing from the table is read from disk only when the request allows loose
        // files.
        if (!entry && !request.mLooseFileAllowed)
            return nullptr;
        if (entry && !RecordedSizeUsable(*entry)) {
            DebugLog("Image %s: recorded size %dx%d refused", path.c_str(), int(entry->imageWidth),
                     int(entry->imageHeight));
            return nullptr;
        }
        // A dimensions-only request for a listed file is answered from the table without opening
        // it.
        if (entry && request.mDimensionsOnly) {
            Image* image = new Image(nullptr, entry->imageWidth, entry->imageHeight, false);
            image->mFileName = path;
            return image;
        }
    }
    // LoadImage has checked that this slot is filled.
    Image* image = gReaders[slot](path, request);
    if (!image && entry) {
        // Callers rely on an image of the listed size, so a damaged member still gives one, transparent so that
        // a damaged sprite draws nothing rather than a box; the failure is only logged, because the request's
        // error text would be taken as fatal.
        DebugLog("Image %s is listed in the archive but could not be decoded", path.c_str());
        // Indexed, with palette words and indices all 0, so every pixel is palette word 0.
        image = new Image(entry->imageWidth, entry->imageHeight, true);
        image->FillPalette(0);
        if (image->mIndices)
            std::fill(image->mIndices, image->mIndices + size_t(entry->imageWidth) * size_t(entry->imageHeight), 0);
    }
    if (image)
        image->mFileName = path;
    return image;
}

Image* LoadAlphaCompanion(const std::string& name, bool dimensionsOnly, bool looseFileAllowed) {
    // Override flags are cleared, so the companion is looked up only at its given name.
    ImageLoadRequest alphaRequest(name, false);
    alphaRequest.mLooseFileAllowed = looseFileAllowed;
    alphaRequest.mTryFirstOverrideDir = false;
    alphaRequest.mTrySecondOverrideDir = false;
    alphaRequest.mDimensionsOnly = dimensionsOnly;
    return LoadImage(alphaRequest);
}

} // namespace

Image* LoadImage(ImageLoadRequest& request) {
    if (!gOverrideDir.empty() && request.mTryFirstOverrideDir) {
        ImageLoadRequest copy(request);
        // The recursive call must not retry this folder.
        copy.mTryFirstOverrideDir = false;
        if (Image* image = LoadFromOverride(request, gOverrideDir, copy)) {
            request.mErrorText = copy.mErrorText;
            return image;
        }
    }
    if (!gSecondOverrideDir.empty() && request.mTrySecondOverrideDir) {
        ImageLoadRequest copy(request);
        copy.mTryFirstOverrideDir = false;
        copy.mTrySecondOverrideDir = false;
        if (Image* image = LoadFromOverride(request, gSecondOverrideDir, copy)) {
            // An override file counts only when the file it replaces exists; it is shown at that file's size.
            ImageLoadRequest original(request);
            original.mTryFirstOverrideDir = false;
            original.mTrySecondOverrideDir = false;
            // The original is only sized, not decoded.
            original.MakeDimensionsOnly();
            std::unique_ptr<Image> replaced(LoadImage(original));
            if (!replaced) {
                delete image;
                return nullptr;
            }
            // Example: a 512x512 override of a file listed at 256x256 keeps its 512x512 pixels
            // with a logical size of 256x256.
            image->SetLogicalSize(replaced->mWidth, replaced->mHeight);
            request.mErrorText = copy.mErrorText;
            return image;
        }
    }

    // Cleared only on this path; the override paths have set it in LoadFromOverride.
    request.mOverridePathUsed.clear();
    std::string base, extension;
    SplitExtension(request.mFileName, base, extension);

    Image* image = nullptr;
    // Stops at the first image. An explicit extension limits the loop to the matching entry,
    // case-insensitively, so "pic.PNG" is tried as "pic.png"; an extension that is not listed
    // matches nothing.
    for (const ExtensionTry& attempt : kExtensionTries) {
        if (image)
            break;
        if (!gReaders[attempt.slot])
            continue;
        if (!extension.empty() && CompareNoCase(extension.c_str(), attempt.extension) != 0)
            continue;
        image = TryExtension(base + attempt.extension, attempt.slot, request);
    }
    if (image && request.mDimensionsOnly)
        return image;

    Image* alpha = nullptr;
    if (!request.mAlphaFileName.empty()) {
        // An explicit companion is fully decoded even for a dimensions-only request. When it is
        // missing, the error text is set but the main image is still returned below.
        alpha = LoadAlphaCompanion(request.mAlphaFileName, false, request.mLooseFileAllowed);
        if (!alpha)
            request.mErrorText = "Alpha image not found: " + request.mAlphaFileName;
    } else if (request.mLookForUnderscoreAlpha) {
        // Example: "ui/button.png" tries "ui/button_" with each extension, then "ui/_button".
        alpha = LoadAlphaCompanion(base + "_", request.mDimensionsOnly, request.mLooseFileAllowed);
        if (!alpha && gAlphaPrefixFallback) {
            const size_t separator = LastSeparator(request.mFileName);
            // For "ui/button" the separator is at 2, so folderLength is 3 and the name becomes
            // "ui/" + "_" + "button"; without a separator it becomes "_button".
            const size_t folderLength = separator == std::string::npos ? 0 : std::min(separator + 1, base.size());
            alpha = LoadAlphaCompanion(base.substr(0, folderLength) + "_" + base.substr(folderLength),
                                       request.mDimensionsOnly, request.mLooseFileAllowed);
        }
        // With no main image, the companion alone supplies the size.
        if (alpha && !image && request.mDimensionsOnly)
            return alpha;
    } else {
        // No companion wanted: the image, possibly null, is returned as found.
        return image;
    }

    if (image && alpha) {
        // A grid request shares one alpha image across every cell.
        const bool grid = request.mGridColumns > 1 || request.mGridRows > 1;
        const bool merged =
            grid ? image->MergeGridAlpha(alpha, request.mGridColumns, request.mGridRows) : image->MergeAlpha(alpha);
        if (!merged)
            request.mErrorText = std::string(grid ? "GridAlphaImage" : "AlphaImage") + " size mismatch between " +
                                 request.mFileName + " and " + request.mAlphaFileName;
        // The companion is freed whether or not the merge succeeded; on a mismatch the image is
        // returned without its alpha.
        delete alpha;
        return image;
    }
    if (alpha) {
        // A companion with no main image becomes an image of mAlphaColor whose alpha comes from
        // the companion.
        alpha->MakeAlphaOnly(request.mAlphaColor);
        return alpha;
    }
    return image;
}

// The JPEG2000, TGA and BMP slots stay empty until SetReader fills them.
void InstallReaders() {
    gReaders[READER_JPEG] = ReadJPEG;
    gReaders[READER_GIF] = ReadGIF;
    gReaders[READER_PNG] = ReadPNG;
}

void Shutdown() {}

// Slots out of range are ignored.
void SetReader(int slot, ImageReader reader) {
    if (slot >= 0 && slot < READER_SLOT_COUNT)
        gReaders[slot] = reader;
}

ImageReader GetReader(int slot) {
    return slot >= 0 && slot < READER_SLOT_COUNT ? gReaders[slot] : nullptr;
}

void SetOverrideDir(const std::string& path) {
    gOverrideDir = WithTrailingSlash(path, false);
}

void SetSecondOverrideDir(const std::string& path) {
    gSecondOverrideDir = WithTrailingSlash(path, false);
}

const std::string& GetSecondOverrideDir() {
    return gSecondOverrideDir;
}

void SetAlphaPrefixFallback(bool on) {
    gAlphaPrefixFallback = on;
}

} // namespace ImageLib
} // namespace Lumo
