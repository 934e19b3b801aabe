// Placeholder system font: no system fonts are rendered on this platform, so a SysFont has fixed metrics
// (ascent 10, height 20), measures every text as 0 wide and draws nothing. It keeps the outline and shadow
// settings of a system-font resource so that they survive copies.
#pragma once

#include "base/Color.h"
#include "graphics/Font.h"
#include <string>

namespace Lumo {

class LumoAppBase;

class SysFont : public Font {
public:
    // The face, size and styles are kept but not used; the application is the process-wide one.
    SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    SysFont(LumoAppBase* app, const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    ~SysFont() override;

    int GetAscent() override;
    // 20, plus the absolute vertical shadow offset while the shadow is on.
    int GetHeight() override;
    int GetDescent() override;
    int StringWidth(const UniString& text) override;
    void DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect& clip) override;
    // "Outline" sets the outline colour and "Shadow" the shadow colour (any case); other names are ignored.
    void SetLayerColorAdd(const char* layerName, const Color& color) override;
    // A copy with the same application, outline and shadow settings, and the fixed metrics again.
    Font* Duplicate() override;

    LumoAppBase* mApp;
    std::string mFace;
    int mPointSize;
    bool mBold;
    bool mItalic;
    bool mUnderline;
    bool mShadow = false;
    int mShadowOffsetX = 1;
    int mShadowOffsetY = 1;
    int mOutlineWidth = 0;
    Color mOutlineColor;
    Color mShadowColor;
};

// The platform hook that would give a real system font for a placeholder; always null on this platform, so the
// system-font factory returns the placeholder itself.
Font* CreatePlatformFont(SysFont* placeholder);

} // namespace Lumo
