// A parsed bitmap-font descriptor: named layers with glyph tables, a 256-entry character map and the default
// point size. It reads the font commands of the descriptor language, a strip image with a metrics file, or one
// image, and is stored in and read back from a binary cache. Shared by every ImageFont made from it through a
// plain reference count.
#pragma once

#include "base/DescParser.h"
#include "graphics/FontLayer.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <string>

namespace Lumo {

class DataSync;
class Image;
class LumoAppBase;
class MemoryImage;

// A sum of a font's numbers (offsets, orders, advances), taken wide and held to the int range: a damaged
// font's numbers may lie at either end of it.
inline int HeldToInt(int64_t sum) {
    return int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

class FontData : public DescParser {
public:
    // The cache record's version as written; versions 2 to 7 are read.
    static constexpr int32_t kCacheVersion = 7;

    FontData();
    ~FontData() override;

    void AddRef() { ++refCount; }
    // Deletes the data when the count it found was 1.
    void Release();

    // Parses the descriptor file; false only when the data was already loaded (the outcome is in loaded).
    bool Load(LumoAppBase* application, const std::string& path);
    // Shows "Font Descriptor Error in " + path, the message and the line and command being read as a non-fatal
    // alert through the application (which off the main thread leaves it as the pending message). Without an
    // application nothing is shown. Always false.
    bool Error(const UniString& message) override;
    bool RunCommand(const ListDataElement& params) override;

    void SetCharMap(int from, int to);
    // Codes of 256 and above are unchanged.
    int MapChar(int code) const;
    // Exact lookup of an upper-case name.
    FontLayer* FindLayer(const std::string& name);
    // Loads every layer's image from the folder (ending with a separator); true without an application.
    bool LoadLayerImages(const std::string& folder);
    // Measures the glyph margins of every layer that lacks them; true (with a debug message) when any did.
    bool EnsureSubPixelBounds();
    // A new data with one reference holding copies of everything but the defines.
    FontData* Copy() const;
    // A font of glyphs laid side by side in one image, with widths from a plain-text metrics file.
    bool LoadFromStrip(Image* stripImage, const std::string& metricsPath);
    // One layer holding the image (deleted with the layer when owned), no glyphs.
    void InitFromImage(Image* layerImage, bool ownsImage);

    // The cache record in both directions; throws KivException on data it cannot read.
    void Sync(DataSync& sync);
    // Writes the cache file; false when not loaded or not written.
    bool SaveCache(const std::string& path);
    // Reads a cache file and loads its layer images from imageFolder (or the cache's own folder when empty).
    // False when the file cannot be read, is damaged, names a glyph outside its layer image, or an image
    // cannot be loaded.
    bool LoadCache(LumoAppBase* application, const std::string& path, const std::string& imageFolder);

    bool loaded = false;
    int32_t refCount = 0;
    // Loads layer images and shows errors; null: neither happens.
    LumoAppBase* app = nullptr;
    int32_t defaultPointSize = 0;
    uint8_t charMap[256];
    // In creation order; addresses stay valid.
    std::list<FontLayer> layers;
    std::map<std::string, FontLayer*> layerMap;
    std::string sourcePath;
    std::string errorPrefix;

private:
    void SyncLayer(DataSync& sync, FontLayer& layer, int32_t version);
    // Every glyph rectangle of every layer with an image lies inside that image.
    bool GlyphsInsideImages();
    FontLayer& AddLayer(const std::string& upperName, const FontLayer* copyOf);
    void DeleteDefines();
    // The values an element holds once the define names in it are replaced, counted up to just past limit.
    int64_t ExpandedSize(const DataElement* element, int64_t limit);
};

} // namespace Lumo
