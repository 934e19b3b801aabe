// Placeholder system font: fixed metrics (ascent 10, height 20) and no drawing. Face, size and styles are kept
// but not used.
#pragma once

#include "base/Color.h"
#include "graphics/Font.h"
#include <string>

namespace Lumo {

class SysFont : public Font {
public:
    SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    ~SysFont() override;

    Font* Duplicate() override;

    std::string mFace;
    int mPointSize;
    bool mBold;
    bool mItalic;
    bool mUnderline;
    bool mShadow = false;
    int mShadowOffsetX = 0;
    int mShadowOffsetY = 0;
    int mOutlineWidth = 0;
    Color mOutlineColor;
    Color mShadowColor;
};

} // namespace Lumo
