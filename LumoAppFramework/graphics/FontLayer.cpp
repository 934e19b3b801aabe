/*
 * Glyph lookup and upkeep for bitmap font layers. A layer keeps its glyphs either dense, indexed
 * by code minus firstCode, or sparse, sorted by code and searched by binary search.
 * GetOrCreateChar fills the dense table out to 256 entries and switches the layer to the sparse
 * form for a code of 256 or above. A missing code falls back to a code-0 glyph when the table
 * starts with one. LoadImage fetches the layer image as a shared image through the owner's
 * application, and ComputeSubPixelBounds reads its pixels once to set each glyph's transparent
 * margins, which GetSubPixelUV turns into texture fractions.
 */
#include "graphics/FontLayer.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "graphics/FontData.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"
#include <algorithm>
#include <cmath>

namespace Lumo {

int CharData::GetKerning(int previous) const {
    // The subtraction is taken as uint16_t, so a previous code below kerningFirst wraps to a large
    // index and reads 0 instead of an element before the table; e.g. kerningFirst 32 and previous
    // 10 give 65514.
    const size_t index = uint16_t(previous - kerningFirst);
    return index < kerning.size() ? kerning[index] : 0;
}

void CharData::SetKerning(int previous, int offset) {
    if (previous < 0 || previous > 255)
        return;
    // Growth fills with 0, so every pair never set reads as no kerning.
    if (kerning.size() < 256)
        kerning.resize(256, 0);
    kerning[size_t(previous)] = int8_t(offset);
}

// An inset byte times 2/255 gives pixels (0 to 2), and dividing by the rectangle size gives a
// fraction; e.g. width 10 with left inset 255 gives uv[0] = 2/10 = 0.2, and right inset 0 gives
// uv[2] = 1. An empty rectangle yields the whole 0..1 range.
void CharData::GetSubPixelUV(float uv[4]) const {
    const int w = imageRect.width, h = imageRect.height;
    if (w > 0 && h > 0) {
        uv[0] = (float(subPixelInsets[0]) * 2 / 255) / float(w);
        uv[1] = (float(subPixelInsets[1]) * 2 / 255) / float(h);
        uv[2] = (float(w) - float(subPixelInsets[2]) * 2 / 255) / float(w);
        uv[3] = (float(h) - float(subPixelInsets[3]) * 2 / 255) / float(h);
    } else {
        uv[0] = uv[1] = 0;
        uv[2] = uv[3] = 1;
    }
}

void CharData::Clear() {
    kerning.clear();
    kerningFirst = 0;
    imageRect = Rect();
    offsetX = offsetY = 0;
    width = 0;
    order = 0;
}

FontLayer::FontLayer(FontData* layerOwner, const std::string& layerName) : owner(layerOwner), name(layerName) {}

CharData* FontLayer::FindCharIndex(int code, int& index) {
    index = 0;
    if (denseChars) {
        // As in GetKerning, the uint16_t wrap makes a code below firstCode fail the size test;
        // e.g. firstCode 32 and code 65 give entry 33.
        const size_t i = uint16_t(code - firstCode);
        if (i < chars.size()) {
            index = int(i);
            return &chars[i];
        }
    } else if (code >= minCode && code <= maxCode) {
        auto it = std::lower_bound(chars.begin(), chars.end(), code,
                                   [](const CharData& c, int value) { return int(c.code) < value; });
        if (it != chars.end() && it->code == code) {
            index = int(it - chars.begin());
            return &*it;
        }
    }
    // When the first entry is code 0 it stands in for any absent code; index stays 0, which is
    // that entry's own index, and it also stays 0 when null is returned.
    if (!chars.empty() && chars[0].code == 0)
        return &chars[0];
    return nullptr;
}

CharData* FontLayer::FindChar(int code) {
    int index;
    return FindCharIndex(code, index);
}

CharData& FontLayer::GetOrCreateChar(int code) {
    CharData* found = FindChar(code);
    if (found && found->code == code)
        return *found;
    if (denseChars && code < 256) {
        if (chars.size() < 256) {
            const size_t old = chars.size();
            // The dense table is filled to all 256 entries at once, each numbered firstCode + i,
            // so later dense lookups only index.
            chars.resize(256);
            for (size_t i = old; i < 256; ++i)
                chars[i].code = uint16_t(firstCode + i);
        }
        return chars[size_t(uint16_t(code - firstCode))];
    }
    // A dense table already holds ascending codes, so it is a valid sorted sparse table from here
    // on. The insert can move every entry, so references from earlier calls must not be kept.
    denseChars = false;
    auto it = std::upper_bound(chars.begin(), chars.end(), code,
                               [](int value, const CharData& c) { return value < int(c.code); });
    it = chars.insert(it, CharData(uint16_t(code)));
    const size_t index = size_t(it - chars.begin());
    // minCode and maxCode track the sorted ends so FindCharIndex can reject codes outside them.
    minCode = chars.front().code;
    maxCode = chars.back().code;
    return chars[index];
}

void FontLayer::SetKerningPair(int first, int second, int offset) {
    if (first >= 0 && first < 256 && second >= 0 && second < 256)
        GetOrCreateChar(second).SetKerning(first, offset);
}

bool FontLayer::LoadImage(const std::string& folder) {
    if (imageFile.empty())
        return false;
    const std::string path = ResolveRelativePath(imageFile, folder);
    // Without an application nothing can be loaded; the failure still goes to the owner's Error,
    // which itself shows nothing in that case.
    LumoAppBase* app = owner ? owner->app : nullptr;
    if (!app) {
        if (owner)
            owner->Error(UniString("Failed to Load Image: " + path));
        return false;
    }
    ImageLoadRequest request(path, true);
    bool isNew = false;
    SharedImageHandle handle = app->GetSharedImage(request, std::string(), &isNew, true);
    if (handle.GetImage() == nullptr) {
        if (owner)
            owner->Error(UniString("Failed to Load Image: " + path));
        return false;
    }
    // Only an image this call loaded is palettised; an image already shared is left as it is. When
    // its pixel buffers do not exist yet, mPalettiseWanted is set instead.
    if (isNew) {
        if (MemoryImage* memory = handle.GetMemoryImage()) {
            if (memory->HasAnyBuffer())
                memory->Palettise();
            else
                memory->mPalettiseWanted = true;
        }
    }
    image = handle;
    return true;
}

void FontLayer::ComputeSubPixelBounds() {
    if (hasSubPixelBounds)
        return;
    // The flag is set first, so a layer without an image or with empty glyphs is still measured
    // only once.
    hasSubPixelBounds = true;
    MemoryImage* memory = image.GetMemoryImage();
    if (memory) {
        memory->Precache(false);
        if (!memory->mBits && !memory->mPalette)
            memory->GetBits();
    }
    const int iw = memory ? memory->GetBufferWidth() : 0, ih = memory ? memory->GetBufferHeight() : 0;
    for (CharData& c : chars) {
        const Rect& r = c.imageRect;
        if (r.width <= 0 || r.height <= 0)
            continue;
        // Each bound starts at the opposite edge and moves toward the visible pixels. A pixel of
        // alpha a moves it by a fraction: an opaque pixel in column px gives left = px, a faint
        // one nearly px + 1.
        float left = float(r.x + r.width), top = float(r.y + r.height), right = float(r.x), bottom = float(r.y);
        for (int py = r.y; memory && py < r.y + r.height; ++py)
            for (int px = r.x; px < r.x + r.width; ++px) {
                if (px < 0 || py < 0 || px >= iw || py >= ih)
                    continue;
                const size_t i = size_t(py) * size_t(iw) + size_t(px);
                // Pixels come from true-colour bits when present, else from palette indices, else
                // read as transparent.
                const uint32_t pixel =
                    memory->mBits ? memory->mBits[i] : (memory->mIndices ? memory->mPalette[memory->mIndices[i]] : 0);
                const uint32_t alpha = pixel >> 24;
                if (alpha == 0)
                    continue;
                const float a = float(alpha) / 255;
                left = std::min(left, float(px) + 1 - a);
                top = std::min(top, float(py) + 1 - a);
                right = std::max(right, float(px) + a);
                bottom = std::max(bottom, float(py) + a);
            }
        const float dl = left - float(r.x), dt = top - float(r.y);
        // Insets are stored as dl / 2 * 255 and capped at 2 pixels; e.g. the first visible column
        // at r.x + 1 fully opaque gives dl = 1 and a byte of 127.
        c.subPixelInsets[0] = dl > 2 ? 255 : uint8_t(std::trunc(dl * 0.5f * 255));
        c.subPixelInsets[1] = dt > 2 ? 255 : uint8_t(std::trunc(dt * 0.5f * 255));
        const float w = float(r.width), h = float(r.height);
        // The max with w - 2 caps the right inset at 2 pixels; e.g. width 10 with the last opaque
        // pixel in column 8 gives right = 9 and an inset of 1 pixel, byte 127.
        c.subPixelInsets[2] = uint8_t(std::trunc((w - std::max(w - 2, right - float(r.x))) * 0.5f * 255));
        c.subPixelInsets[3] = uint8_t(std::trunc((h - std::max(h - 2, bottom - float(r.y))) * 0.5f * 255));
    }
}

} // namespace Lumo
