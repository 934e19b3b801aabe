// The glyph table of a bitmap font: CharData is one glyph (image rectangle, offsets, advance, draw order,
// kerning, transparent margins) and FontLayer one named layer of glyphs drawn from one image, with its colours,
// metrics and the tags that decide when the layer is used. FontData owns the layers.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "graphics/SharedImageHandle.h"
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class FontData;

struct CharData {
    CharData() = default;
    explicit CharData(uint16_t c) : code(c) {}

    // The offset for the pair (previous, this glyph); 0 outside the table.
    int GetKerning(int previous) const;
    // Ignored for a previous code above 255; the table grows to 256 entries.
    void SetKerning(int previous, int offset);
    // The part of the rectangle that holds visible pixels, as fractions (left, top, right, bottom).
    void GetSubPixelUV(float uv[4]) const;
    // Zeroes everything but the code and the margins.
    void Clear();

    // Indexed by previous code - kerningFirst.
    std::vector<int8_t> kerning;
    uint16_t code = 0;
    // Width 0 means the glyph has no image.
    Rect imageRect;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // Advance width.
    int16_t width = 0;
    // Added to the layer's base order.
    int8_t order = 0;
    uint8_t kerningFirst = 0;
    // Transparent margins left, top, right, bottom; 0-255 stands for 0 to 2 pixels.
    uint8_t subPixelInsets[4] = {0, 0, 0, 0};
};

class FontLayer {
public:
    FontLayer(FontData* owner, const std::string& name);

    // The entry of the code, the code-0 glyph standing for an absent code (see the table forms), or null.
    CharData* FindChar(int code);
    CharData* FindCharIndex(int code, int& index);
    // The entry of exactly this code, created when absent.
    CharData& GetOrCreateChar(int code);
    // Stores the offset in the second character's entry, indexed by the first; codes above 255 are ignored.
    void SetKerningPair(int first, int second, int offset);
    // Loads imageFile resolved against the folder; false (reported through the owner) when there is no image,
    // and false without a message when no file is named.
    bool LoadImage(const std::string& folder);
    // Measures the transparent margins of every glyph once.
    void ComputeSubPixelBounds();

    // Dense: entry i holds code firstCode + i (empty or 256 entries). Sparse: sorted by code.
    std::vector<CharData> chars;
    FontData* owner;
    std::string name;
    std::string imageFile;
    std::vector<std::string> requiredTags;
    std::vector<std::string> excludedTags;
    Color colorMult{255, 255, 255, 255};
    Color colorAdd{0, 0, 0, 0};
    SharedImageHandle image;
    // -1 keeps the drawing context's mode.
    int32_t drawMode = -1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t spacing = 0;
    int32_t ascent = 0;
    int32_t ascentPadding = 0;
    // 0 means unset.
    int32_t height = 0;
    int32_t defaultHeight = 0;
    int32_t lineSpacingOffset = 0;
    int32_t baseOrder = 0;
    bool denseChars = true;
    uint16_t firstCode = 0;
    uint16_t minCode = 0;
    uint16_t maxCode = 0;
    bool hasSubPixelBounds = false;
};

} // namespace Lumo
