// The bitmap font that draws the game's text: glyphs are rectangles of layer images described by a FontData.
// Before measuring or drawing, the font chooses its active layers (those whose tags match, each with its own
// scale, colours and image); drawing lays every glyph of every active layer into one process-wide draw list and
// draws it by order, so that for instance all outlines of a string lie under all fills.
#pragma once

#include "base/Color.h"
#include "base/RefCount.h"
#include "graphics/Font.h"
#include <array>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class FontData;
class FontLayer;
class Image;
class LumoAppBase;
class MemoryImage;

// Lets several active layers share one image, owned or not.
template <class T> class RefCountWrap : public RefCount {
public:
    RefCountWrap(T* wrapped, bool owns) : image(wrapped), ownsImage(owns) {}
    ~RefCountWrap() override {
        if (ownsImage)
            delete image;
    }
    RefCountWrap(const RefCountWrap&) = delete;
    RefCountWrap& operator=(const RefCountWrap&) = delete;

    T* image;
    bool ownsImage;
};

using ImageWrap = RefCountWrap<MemoryImage>;

// Nothing when the holder already wraps that very image; otherwise the held wrap is released and, for an image,
// a new wrap {image, owns} is held.
void SetImageWrap(RefCountPtr<ImageWrap>& holder, MemoryImage* image, bool owns);

// One chosen layer of an ImageFont.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // Copies everything but the per-call colour and mode, sharing the image.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer& other);
    virtual ~ActiveFontLayer();

    // Draws from the fallback layer's image, placing each fallback glyph over the visible part of the scaled
    // base glyph.
    void SetImageLayer(FontLayer* fallback);

    // One per glyph of the base layer: its place in the resampled image.
    std::vector<Rect> prescaledRects;
    // One per glyph: x, y, width, height of the fallback glyph relative to the glyph origin.
    std::vector<std::array<float, 4>> fallbackRects;
    FontLayer* baseLayer = nullptr;
    FontLayer* imageLayer = nullptr;
    // Alpha -1 selects the base layer's colour.
    Color colorMult{0, 0, 0, -1};
    Color colorAdd{0, 0, 0, -1};
    float scale = 1.0f;
    int32_t spacing = 0;
    RefCountPtr<ImageWrap> image;
    // For the DrawString call under way.
    Color drawColor;
    int32_t drawMode = 0;
};

class ImageFont : public Font {
public:
    // Reads the descriptor or its binary form (the extension chosen when the path has none), keeping a binary
    // copy in the cache folder with useCache. A font whose data failed to load draws nothing.
    ImageFont(LumoAppBase* app, const std::string& path, bool useCache);
    // Glyphs side by side in one strip image, widths from a metrics file.
    ImageFont(Image* stripImage, const std::string& metricsPath);
    // One image as the only layer, no glyphs.
    ImageFont(Image* image, bool ownsImage);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int GetExtraSpacing() override;
    int StringWidth(const UniString& text) override;
    int CharWidth(int code) override;
    int CharWidthKern(int code, int previous) override;
    // The clip is not used: the glyphs are drawn through the context, which clips them.
    void DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect& clip) override;
    void SetLayerColorAdd(const char* layerName, const Color& color) override;
    void SetLayerColorMult(const char* layerName, const Color& color) override;
    void SetImageTextureShareMode(int mode) override;
    void SetExtraSpacing(int pixels) override;
    void PrecacheImages(bool upload) override;
    void ReleaseImageMemory() override;
    bool CanDrawString(const UniString& text) override;
    void ReplaceMissingChars(UniString& text, int replacement) override;
    Font* Duplicate() override;
    bool IsSameFont(Font* other) override;

    virtual void PrepareLayers();
    // A different scale marks the layers for preparing again.
    virtual void SetScale(float newScale);
    // Upper-cased; true when it was not there.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    // Exact comparison (callers pass upper case).
    virtual bool HasTag(const std::string& tag);
    // A descriptor define as text; empty when undefined.
    virtual UniString GetDefine(const std::string& name);
    virtual void EnsurePrepared();

    // A duplicate with its own copy of the descriptor data.
    ImageFont* DuplicateWithOwnData();
    // Forces a layer on or off whatever the tags say.
    void SetLayerEnabled(const std::string& layerName, bool on);
    // Moves every layer of the (shared) descriptor data.
    void ShiftLayers(int dx, int dy);
    void PurgeLayerImages();
    void KeepLayerImages();
    void GetLayerImages(std::vector<MemoryImage*>& images);
    // Resamples the base layer's glyphs at the scale into an image of their own.
    void CreateScaledImage(ActiveFontLayer& layer, float s);

    static void AddFallbackFont(Font* font, Font* other, float scale, bool clearFirst);
    static void AddFallbackFontSized(Font* font, Font* other, int pointSize, int dropMode, bool clearFirst);
    static void ClearExtraFonts(Font* font);
    // Glyphs of the font's data that the other font draws lose their width and image (the data is shared).
    static void DropCharsCoveredBy(Font* font, Font* other);
    static void SetFallbackData(Font* font, Font* other, float scale);

    // Whether scaled layers draw from resampled copies of their glyphs; nothing changes it.
    static bool sPrescaleImages;
    // Whether fonts loaded as resources keep a binary copy of their descriptor in the cache folder; false unless
    // the program changes it. The resource manager passes it to the file constructor.
    static bool sUseDescriptorCache;

    FontData* fontData;
    FontData* fallbackData = nullptr;
    // The scale given with the fallback data.
    float fallbackScale = 0;
    // Owned duplicates of other fonts whose layers join this font's.
    std::vector<ImageFont*> extraFonts;
    std::vector<std::string> tags;
    std::map<std::string, bool> layerOverrides;
    bool prepared = false;
    std::vector<ActiveFontLayer> activeLayers;
    int32_t minOrder = 10000;
    int32_t maxOrder = -10000;
    float scale = 1.0f;
    bool prescaleImages = sPrescaleImages;
    bool whiteGlyphs = false;
    bool purgeImages = false;

private:
    // Whether an active layer has a glyph for the character.
    bool HasGlyph(int c);
    void AddLayersOf(ImageFont& source, float s, bool extra);
    void ReleaseData();
};

} // namespace Lumo
