// What to load: which image file, how to find it, which alpha companion to merge, whether only the size is
// wanted; and what the load reports back. Copied by value (an in-memory image keeps its own copy).
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class ImageLoadRequest {
public:
    explicit ImageLoadRequest(const std::string& fileName = std::string(), bool lookForUnderscoreAlpha = true);

    // Dimensions only; an empty file name takes the alpha file name, which is then cleared.
    void MakeDimensionsOnly();

    // Colour (low 24 bits) given to an image that exists only as an alpha file.
    uint32_t mAlphaColor = 0xFFFFFF;
    // Read by the application: load the size now and the pixels when first needed; the loader ignores it.
    bool mLoadOnFirstUse = false;
    // Look for an alpha companion named with "_" when no alpha file name is given.
    bool mLookForUnderscoreAlpha;
    // While an archive is mounted, files it does not list are not looked for on disk unless this is set (for one
    // request that may name a loose file beside the archive).
    bool mLooseFileAllowed = false;
    bool mTryFirstOverrideDir = true;
    bool mTrySecondOverrideDir = true;
    // Decode width, height and kind only, no pixels.
    bool mDimensionsOnly = false;
    // Cel columns and rows that share one alpha image (grid alpha).
    int32_t mGridColumns = 1;
    int32_t mGridRows = 1;
    // With or without extension.
    std::string mFileName;
    // An explicit alpha image (or, with a grid above 1 x 1, the grid alpha image).
    std::string mAlphaFileName;
    // Out: set when an alpha image is missing or does not fit (and the further text of an override load).
    std::string mErrorText;
    // Out: the path, override folder included, from which an override folder served the request.
    std::string mOverridePathUsed;
};

} // namespace Lumo
