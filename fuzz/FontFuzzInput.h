// Shared by the font harnesses: an application on the test platform (so that fonts load their glyph images and
// report errors as the game would), a folder holding the glyph pictures the seeds name, the text a font is
// measured and drawn with, and the comparison of font data read back from the binary cache.
#pragma once

#include "RecordingApp.h"
#include "ScratchFile.h"
#include "TestUtil.h"
#include "base/UniString.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImagePNG.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace FuzzFont {

// The application of every run; what its platform recorded is dropped at each call.
inline Lumo::LumoAppBase& App() {
    static TestSupport::AppHarness* harness = new TestSupport::AppHarness();
    harness->Platform().ForgetCalls();
    return harness->App();
}

// A scratch folder with the test font's two layer pictures and a 16 x 30 white "g.png".
inline const std::string& Folder() {
    static const std::string folder = [] {
        const std::string made = Scratch::MakeFolder("font_fuzz_");
        for (const char* name : {"TestFont.png", "TestFont_outline.png"})
            TestUtil::WriteFileBytes(made + "/" + name,
                                     TestUtil::ReadFileBytes(TestUtil::FixturePath(std::string("fonts/") + name)));
        std::vector<uint32_t> bits(16 * 30 + 1, 0xFFFFFFFFu);
        Lumo::ImageLib::Image white(bits.data(), 16, 30, false);
        if (!Lumo::ImageLib::WritePNG(made + "/g.png", &white))
            std::abort();
        return made;
    }();
    return folder;
}

// What the game asks of a font: widths, and text drawn at its own size, scaled and with a tag.
inline void MeasureAndDraw(Lumo::ImageFont& font) {
    Lumo::UniString text("AV To. 0123 \xE9");
    text.PushBack(0x4E00);
    (void)font.StringWidth(text);
    (void)font.CharWidthKern('V', 'A');
    (void)font.CanDrawString(text);
    (void)font.GetHeight();
    (void)font.GetLineSpacing();
    static Lumo::MemoryImage* target = [] {
        auto* image = new Lumo::MemoryImage(&App());
        image->Create(160, 48);
        return image;
    }();
    Lumo::Graphics g(target);
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        font.SetScale(scale);
        font.DrawString(&g, 4, 30, text, Lumo::Color(255, 255, 255), g.mClipRect);
        font.DrawString(&g, -2000000000, 2000000000, text, Lumo::Color(0, 0, 0), g.mClipRect);
    }
    font.SetScale(1.0f);
    font.AddTag("bold");
    font.DrawString(&g, 4, 30, text, Lumo::Color(255, 255, 255), g.mClipRect);
}

// Whether every glyph fits the cache record (offsets in 16 bits with sign, image rectangles in 16 bits).
inline bool FitsCache(const Lumo::FontData& data) {
    for (const Lumo::FontLayer& layer : data.layers)
        for (const Lumo::CharData& c : layer.chars) {
            if (c.offsetX < INT16_MIN || c.offsetX > INT16_MAX || c.offsetY < INT16_MIN || c.offsetY > INT16_MAX)
                return false;
            const Lumo::Rect& r = c.imageRect;
            if (r.width > 0 && (r.x < 0 || r.x > UINT16_MAX || r.y < 0 || r.y > UINT16_MAX || r.width > UINT16_MAX ||
                                r.height < 0 || r.height > UINT16_MAX))
                return false;
        }
    return true;
}

inline bool EveryLayerHasItsImage(Lumo::FontData& data) {
    for (Lumo::FontLayer& layer : data.layers)
        if (layer.imageFile.empty() || !layer.image.GetImage())
            return false;
    return true;
}

inline bool SameGlyph(const Lumo::CharData& a, const Lumo::CharData& b, bool insets) {
    const bool imaged = a.imageRect.width > 0;
    if (a.code != b.code || a.width != b.width || a.order != b.order || a.offsetX != b.offsetX ||
        a.offsetY != b.offsetY || a.kerning != b.kerning || (!a.kerning.empty() && a.kerningFirst != b.kerningFirst) ||
        imaged != (b.imageRect.width > 0))
        return false;
    if (imaged && !(a.imageRect.x == b.imageRect.x && a.imageRect.y == b.imageRect.y &&
                    a.imageRect.width == b.imageRect.width && a.imageRect.height == b.imageRect.height))
        return false;
    for (int k = 0; insets && imaged && k < 4; ++k)
        if (a.subPixelInsets[k] != b.subPixelInsets[k])
            return false;
    return true;
}

// The data read back from the cache the other was written to: the same layers, glyphs, kerning, insets and
// character map (entries 160 and 1 always come back as 32 and 45; a layer's height comes back as the height it
// draws with).
inline bool SameData(const Lumo::FontData& a, const Lumo::FontData& b) {
    if (a.defaultPointSize != b.defaultPointSize || a.layers.size() != b.layers.size())
        return false;
    for (int i = 0; i < 256; ++i)
        if (i != 1 && i != 160 && a.charMap[i] != b.charMap[i])
            return false;
    if (b.charMap[1] != 45 || b.charMap[160] != 32)
        return false;
    auto la = a.layers.begin();
    auto lb = b.layers.begin();
    for (; la != a.layers.end(); ++la, ++lb) {
        const int32_t height = la->height > 0 ? la->height : la->defaultHeight;
        if (la->name != lb->name || la->imageFile != lb->imageFile || la->requiredTags != lb->requiredTags ||
            la->excludedTags != lb->excludedTags || !(la->colorMult == lb->colorMult) ||
            !(la->colorAdd == lb->colorAdd) || la->drawMode != lb->drawMode || la->offsetX != lb->offsetX ||
            la->offsetY != lb->offsetY || la->spacing != lb->spacing || la->ascent != lb->ascent ||
            la->ascentPadding != lb->ascentPadding || lb->height != height ||
            la->lineSpacingOffset != lb->lineSpacingOffset || la->baseOrder != lb->baseOrder ||
            la->denseChars != lb->denseChars || la->hasSubPixelBounds != lb->hasSubPixelBounds ||
            la->chars.size() != lb->chars.size())
            return false;
        for (size_t i = 0; i < la->chars.size(); ++i)
            if (!SameGlyph(la->chars[i], lb->chars[i], la->hasSubPixelBounds))
                return false;
    }
    return true;
}

} // namespace FuzzFont
