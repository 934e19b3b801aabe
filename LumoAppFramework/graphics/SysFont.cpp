#include "graphics/SysFont.h"

namespace Lumo {

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : mFace(face), mPointSize(pointSize), mBold(bold), mItalic(italic), mUnderline(underline) {
    mAscent = 10;
    mHeight = 20;
}

SysFont::~SysFont() = default;

Font* SysFont::Duplicate() {
    return new SysFont(*this);
}

} // namespace Lumo
