/*
 * A placeholder font with fixed metrics: an ascent of 10 and a height of 20, plus the vertical
 * shadow offset when there is a shadow. Every string measures 0 wide and nothing is drawn. Outline
 * and shadow colours are set by case-insensitive layer name, and other names are ignored. A
 * duplicate resets its stored metrics.
 */
#include "graphics/SysFont.h"
#include "app/LumoAppBase.h"
#include <cstdlib>
#include <strings.h>

namespace Lumo {

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : SysFont(gApp, face, pointSize, bold, italic, underline) {}

// A null app falls back to the global application, which may itself be null.
SysFont::SysFont(LumoAppBase* app, const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : mApp(app ? app : gApp), mFace(face), mPointSize(pointSize), mBold(bold), mItalic(italic), mUnderline(underline) {
    mAscent = 10;
    mHeight = 20;
}

SysFont::~SysFont() = default;

int SysFont::GetAscent() {
    return 10;
}

int SysFont::GetHeight() {
    // For example, a shadow offset of -3 gives a height of 23, so the descent becomes 13.
    return mShadow ? 20 + std::abs(mShadowOffsetY) : 20;
}

int SysFont::GetDescent() {
    return GetHeight() - GetAscent();
}

int SysFont::StringWidth(const UniString&) {
    return 0;
}

void SysFont::DrawString(Graphics*, int, int, const UniString&, const Color&, const Rect&) {}

void SysFont::SetLayerColorAdd(const char* layerName, const Color& color) {
    if (!layerName)
        return;
    // The comparison ignores case, so "outline" also matches.
    if (strcasecmp(layerName, "Outline") == 0)
        mOutlineColor = color;
    else if (strcasecmp(layerName, "Shadow") == 0)
        mShadowColor = color;
}

Font* SysFont::Duplicate() {
    SysFont* copy = new SysFont(*this);
    // The copy keeps every setting of this font, but its stored metrics are set back to the fixed
    // values.
    copy->mAscent = 10;
    copy->mHeight = 20;
    return copy;
}

Font* CreatePlatformFont(SysFont*) {
    // This always returns null, so no platform font is ever made here.
    return nullptr;
}

} // namespace Lumo
