/*
 * Builds a load request and turns an existing request into one that asks only for the image's
 * size.
 */
#include "imagelib/ImageLoadRequest.h"

namespace Lumo {

ImageLoadRequest::ImageLoadRequest(const std::string& fileName, bool lookForUnderscoreAlpha)
    : mLookForUnderscoreAlpha(lookForUnderscoreAlpha), mFileName(fileName) {}

void ImageLoadRequest::MakeDimensionsOnly() {
    mDimensionsOnly = true;
    // A request that names only an alpha file is measured from that file, so a size-only load
    // still has a file to open.
    if (mFileName.empty())
        mFileName = mAlphaFileName;
    mAlphaFileName.clear();
}

} // namespace Lumo
