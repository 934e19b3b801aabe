/*
 * Bitmap fonts built on reference-counted FontData shared between duplicates. A font chooses the
 * data's layers by tags and per-name overrides, and turns them into active layers with scale,
 * colours, spacing and an image. Drawing queues one entry per glyph and layer into per-order
 * buckets, then draws the buckets from low order to high. Changes to scale, tags, layer switches,
 * extra fonts or fallback data clear prepared, and measuring and drawing methods call
 * EnsurePrepared to rebuild first. Extra fonts are owned duplicates whose layers join this font's
 * layers. The draw list is shared by the whole process and guarded by a recursive mutex.
 */
#include "graphics/ImageFont.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "base/RecursiveMutex.h"
#include "base/StringUtils.h"
#include "base/TruncInt.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <strings.h>

namespace Lumo {

bool ImageFont::sPrescaleImages = true;
bool ImageFont::sUseDescriptorCache = false;

namespace {

// Glyph-layer pairs one DrawString can draw; further ones are dropped.
constexpr int kDrawListSize = 4096;
// Orders -128 to 127 get one bucket each. Anything beyond goes to the end buckets.
constexpr int kBuckets = 256;
// The destination width of an entry drawn at the glyph's own size.
constexpr float kUnscaled = -1000.0f;

// One glyph of one layer waiting to be drawn. next links the entries of a bucket in the order they
// were queued.
struct DrawEntry {
    MemoryImage* image;
    float x, y;
    float destWidth, destHeight;
    Rect src;
    int drawMode;
    Color color;
    DrawEntry* next;
};

// The tail pointer lets entries be appended, which keeps queue order within a bucket.
struct Bucket {
    DrawEntry* head;
    DrawEntry* tail;
};

// The one draw list of the process, made once so that drawing allocates nothing; guarded by the font mutex.
DrawEntry gDrawList[kDrawListSize];
Bucket gBuckets[kBuckets];

// Made on first use. Being recursive, it can be locked again by the thread that holds it.
RecursiveMutex& FontMutex() {
    static RecursiveMutex mutex;
    return mutex;
}

// Orders come from the font file and may lie anywhere in the int range: sums are taken wide and held to it.
int BucketOf(int order) {
    // Example: order -200 goes to bucket 0, 5 to bucket 133 and 500 to bucket 255.
    return int(std::clamp<int64_t>(int64_t(order) + 128, 0, kBuckets - 1));
}

int CombinedOrder(int layerOrder, int glyphOrder) {
    return HeldToInt(int64_t(layerOrder) + glyphOrder);
}

// The glyph of the code in the layer, or null when the layer has none (the code-0 entry answers absent codes).
CharData* GlyphOf(FontLayer* layer, int code, int& index) {
    // The code-0 entry that FindCharIndex may return counts as absent.
    CharData* g = layer->FindCharIndex(code, index);
    if (!g || g->code != code)
        return nullptr;
    return g;
}

std::string Upper(const std::string& text) {
    return ToUpperStd(text);
}

// The modification time of a data file, from the archive when one is mounted.
int32_t DataFileDate(const std::string& path) {
    // The archive's date is used when an archive is mounted, otherwise the file system's.
    if (PakInterface* pak = GetPakInterface())
        return pak->GetFileDate(path.c_str());
    return GetFileTime(path);
}

ImageFont* AsImageFont(Font* font) {
    return dynamic_cast<ImageFont*>(font);
}

} // namespace

// Nothing changes when the holder already wraps this image, so the wrap is not rebuilt. Otherwise
// the old reference is dropped, and a new wrap is made only for a non-null image.
void SetImageWrap(RefCountPtr<ImageWrap>& holder, MemoryImage* image, bool owns) {
    if (holder && holder->image == image)
        return;
    holder = nullptr;
    if (image)
        holder = new ImageWrap(image, owns);
}

// drawColor and drawMode are not copied, here or in assignment. DrawString recomputes them on
// every call.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : prescaledRects(other.prescaledRects), fallbackRects(other.fallbackRects), baseLayer(other.baseLayer),
      imageLayer(other.imageLayer), colorMult(other.colorMult), colorAdd(other.colorAdd), scale(other.scale),
      spacing(other.spacing), image(other.image) {}

ActiveFontLayer& ActiveFontLayer::operator=(const ActiveFontLayer& other) {
    if (this != &other) {
        prescaledRects = other.prescaledRects;
        fallbackRects = other.fallbackRects;
        baseLayer = other.baseLayer;
        imageLayer = other.imageLayer;
        colorMult = other.colorMult;
        colorAdd = other.colorAdd;
        scale = other.scale;
        spacing = other.spacing;
        image = other.image;
    }
    return *this;
}

ActiveFontLayer::~ActiveFontLayer() = default;

// Draws this layer's glyphs from another font's layer image. For each glyph with pixels in both
// layers, it works out where the fallback glyph's whole image rectangle must go, and how big it
// must be, so that its visible sub-pixel area covers the base glyph's visible area at scale.
// Glyphs missing from either layer keep an all-zero entry.
void ActiveFontLayer::SetImageLayer(FontLayer* fallback) {
    imageLayer = fallback;
    SetImageWrap(image, fallback->image.GetMemoryImage(), false);
    fallbackRects.assign(baseLayer->chars.size(), {0, 0, 0, 0});
    const float s = scale;
    for (size_t i = 0; i < baseLayer->chars.size(); ++i) {
        const CharData& g = baseLayer->chars[i];
        const float w = float(g.imageRect.width), h = float(g.imageRect.height);
        if (w <= 0)
            continue;
        const CharData* r = fallback->FindChar(g.code);
        if (!r || r->imageRect.width <= 0)
            continue;
        float guv[4], fuv[4];
        g.GetSubPixelUV(guv);
        r->GetSubPixelUV(fuv);
        // A fallback glyph without visible pixels has nothing to line up.
        if (fuv[2] - fuv[0] <= 0 || fuv[3] - fuv[1] <= 0)
            continue;
        // Example: base visible span 0.1 to 0.9, w 10 and s 2 give 16 visible pixels. Fallback
        // span 0.2 to 0.6 gives width 16 / 0.4 = 40, and x = 2 - 0.2 * 40 = -6, so the fallback's
        // visible part starts at 2, as the base's does.
        const float width = (guv[2] - guv[0]) * (w * s) / (fuv[2] - fuv[0]);
        const float height = (guv[3] - guv[1]) * (h * s) / (fuv[3] - fuv[1]);
        fallbackRects[i] = {w * s * guv[0] - fuv[0] * width, h * s * guv[1] - fuv[1] * height, width, height};
    }
}

ImageFont::ImageFont(LumoAppBase* app, const std::string& path, bool useCache) : fontData(new FontData()) {
    fontData->AddRef();
    std::string folder, name, extension;
    SplitPath(path, folder, name, extension, true);
    std::string usePath = path;
    bool extensionChosen = false;
    // With no extension, ".bin" is chosen when it exists in the file table, or on disk when there
    // is no table. Otherwise ".txt" is used.
    if (extension.empty()) {
        extensionChosen = true;
        bool binary;
        if (LumoFileTable* table = GetFileTable())
            binary = table->Find(path + ".bin") != nullptr;
        else
            binary = GetFileTime(path + ".bin") != 0;
        extension = binary ? ".bin" : ".txt";
        usePath = path + extension;
    }
    // A binary descriptor loads with no cache step and skips the text path below.
    if (extension == ".bin") {
        if (fontData->LoadCache(app, usePath, std::string())) {
            PrepareLayers();
            prepared = true;
            whiteGlyphs = false;
            return;
        }
        // A damaged binary descriptor found by the lookup gives way to the text descriptor beside it.
        const std::string textPath = path + ".txt";
        // It falls back to the text file only when the extension was chosen here and the text file
        // exists. Otherwise the font stays unloaded with an error text.
        if (!extensionChosen || DataFileDate(textPath) == 0) {
            if (fontData->GetErrorText().IsEmpty())
                fontData->Error("Failed to Load Font Cache");
            fontData->loaded = false;
            return;
        }
        // The text load starts from an empty FontData rather than the one the failed load filled.
        ReleaseData();
        fontData = new FontData();
        fontData->AddRef();
        usePath = textPath;
    }
    std::string cachePath;
    int32_t textTime = 0;
    bool cacheUsed = false;
    if (useCache) {
        cachePath = GetCacheFolder() + folder + name + ".bin";
        textTime = DataFileDate(usePath);
        // The cache was stamped with the text file's time when it was written, so equal times let
        // the cache stand in for parsing.
        if (textTime == GetFileTime(cachePath)) {
            if (fontData->LoadCache(app, cachePath, folder)) {
                cacheUsed = true;
            } else {
                ReleaseData();
                fontData = new FontData();
                fontData->AddRef();
            }
        }
    }
    if (!fontData->loaded)
        fontData->Load(app, usePath);
    // A new cache is written only after a successful parse of the text file.
    if (useCache && !cacheUsed && fontData->loaded) {
        // The cache carries the text file's time stamp, set once the file is in place.
        if (fontData->SaveCache(cachePath))
            SetFileTime(cachePath, textTime);
    }
    PrepareLayers();
    prepared = true;
    whiteGlyphs = false;
}

ImageFont::ImageFont(Image* stripImage, const std::string& metricsPath) : fontData(new FontData()) {
    fontData->AddRef();
    fontData->LoadFromStrip(stripImage, metricsPath);
    PrepareLayers();
    prepared = true;
}

// Layers are not prepared here.
ImageFont::ImageFont(Image* image, bool ownsImage) : fontData(new FontData()) {
    fontData->AddRef();
    fontData->InitFromImage(image, ownsImage);
}

// fontData and fallbackData are shared, and references are added. Extra fonts are duplicated.
// Copied active layers point into FontData objects that this copy also references.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), fontData(other.fontData), fallbackData(other.fallbackData), fallbackScale(other.fallbackScale),
      tags(other.tags), layerOverrides(other.layerOverrides), prepared(other.prepared), minOrder(other.minOrder),
      maxOrder(other.maxOrder), scale(other.scale), prescaleImages(other.prescaleImages),
      whiteGlyphs(other.whiteGlyphs), purgeImages(other.purgeImages) {
    fontData->AddRef();
    if (fallbackData)
        fallbackData->AddRef();
    for (ImageFont* extra : other.extraFonts)
        extraFonts.push_back(static_cast<ImageFont*>(extra->Duplicate()));
    if (prepared)
        activeLayers = other.activeLayers;
}

void ImageFont::ReleaseData() {
    if (fontData)
        fontData->Release();
    fontData = nullptr;
}

ImageFont::~ImageFont() {
    ReleaseData();
    if (fallbackData)
        fallbackData->Release();
    for (ImageFont* extra : extraFonts)
        delete extra;
}

Font* ImageFont::Duplicate() {
    return new ImageFont(*this);
}

// The copy's layers would point into the old data, so they are cleared and rebuilt against its own
// copy on first use.
ImageFont* ImageFont::DuplicateWithOwnData() {
    ImageFont* copy = new ImageFont(*this);
    FontData* own = fontData->Copy();
    copy->fontData->Release();
    copy->fontData = own;
    copy->prepared = false;
    copy->activeLayers.clear();
    return copy;
}

// Fonts count as the same when they share FontData, whatever their scale, tags or layers.
bool ImageFont::IsSameFont(Font* other) {
    ImageFont* font = AsImageFont(other);
    return font && font->fontData == fontData;
}

// A purge requested earlier is applied again, because rebuilding makes new scaled images.
void ImageFont::EnsurePrepared() {
    if (prepared)
        return;
    PrepareLayers();
    prepared = true;
    if (purgeImages)
        PurgeLayerImages();
}

// Discards the active layers and the metrics, then rebuilds them from this font and each extra
// font. Padding and line offset start at a sentinel so the minimum works, and become 0 when no
// layer with an image set them. The order range starts inverted, so the first layer sets both
// ends. An unloaded font keeps its previous layers.
void ImageFont::PrepareLayers() {
    if (!fontData->loaded)
        return;
    activeLayers.clear();
    mAscent = 0;
    mAscentPadding = 1000000;
    mHeight = 0;
    mLineSpacingOffset = 1000000;
    minOrder = 10000;
    maxOrder = -10000;
    AddLayersOf(*this, scale, false);
    for (ImageFont* extra : extraFonts)
        AddLayersOf(*extra, scale * extra->scale, true);
    if (mAscentPadding == 1000000)
        mAscentPadding = 0;
    if (mLineSpacingOffset == 1000000)
        mLineSpacingOffset = 0;
}

// A layer is used when every required tag is present and no excluded tag is. For an extra font its
// own tags count too. A layerOverrides entry for the layer's name decides instead. The order range
// takes in every glyph's combined order, which is exactly the bucket range DrawString clears and
// walks.
void ImageFont::AddLayersOf(ImageFont& source, float s, bool extra) {
    if (!source.fontData || !source.fontData->loaded)
        return;
    auto hasTag = [&](const std::string& tag) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end() ||
               (extra && std::find(source.tags.begin(), source.tags.end(), tag) != source.tags.end());
    };
    for (FontLayer& layer : source.fontData->layers) {
        bool used = true;
        for (const std::string& tag : layer.requiredTags)
            used = used && hasTag(tag);
        for (const std::string& tag : layer.excludedTags)
            used = used && !hasTag(tag);
        auto forced = layerOverrides.find(layer.name);
        if (forced != layerOverrides.end())
            used = forced->second;
        if (!used)
            continue;
        minOrder = std::min(minOrder, layer.baseOrder);
        maxOrder = std::max(maxOrder, layer.baseOrder);
        for (const CharData& c : layer.chars) {
            minOrder = std::min(minOrder, CombinedOrder(layer.baseOrder, c.order));
            maxOrder = std::max(maxOrder, CombinedOrder(layer.baseOrder, c.order));
        }
        activeLayers.emplace_back();
        ActiveFontLayer& active = activeLayers.back();
        active.baseLayer = &layer;
        active.scale = s;
        active.spacing = layer.spacing;
        // The image comes from the fallback layer when there is one. Otherwise a prescaled copy is
        // made when the scale is not 1 and prescaling is on. Otherwise the layer's own image is
        // used.
        FontLayer* fallback = source.fallbackData ? source.fallbackData->FindLayer(layer.name) : nullptr;
        if (fallback)
            active.SetImageLayer(fallback);
        else if (s != 1 && prescaleImages)
            CreateScaledImage(active, s);
        else
            SetImageWrap(active.image, layer.image.GetMemoryImage(), false);
        // Only layers with an image set the metrics. Example: height 25 at s 1.5 gives
        // TruncInt(37.5 + 0.5) = 38.
        if (active.image && active.image->image) {
            mAscent = std::max(mAscent, TruncInt(layer.ascent * double(s)));
            const int h = layer.height != 0 ? layer.height : layer.defaultHeight;
            mHeight = std::max(mHeight, TruncInt(h * double(s) + 0.5));
            mAscentPadding = std::min(mAscentPadding, TruncInt(layer.ascentPadding * double(s) + 0.5));
            mLineSpacingOffset = std::min(mLineSpacingOffset, TruncInt(layer.lineSpacingOffset * double(s) + 0.5));
        }
    }
}

// Lays the scaled glyphs side by side in one row. The image is as wide as their summed widths and
// as tall as the tallest. Example: widths 10 and 12 at s 1.5 give rects at x 0 (width 15) and x 15
// (width 18), in a 33-wide image. The wrap owns the new image.
void ImageFont::CreateScaledImage(ActiveFontLayer& active, float s) {
    FontLayer* base = active.baseLayer;
    active.prescaledRects.assign(base->chars.size(), Rect());
    int x = 0, tallest = 0;
    for (size_t i = 0; i < base->chars.size(); ++i) {
        const Rect& r = base->chars[i].imageRect;
        const int w = TruncInt(r.width * double(s)), h = TruncInt(r.height * double(s));
        active.prescaledRects[i] = Rect(x, 0, w, h);
        x += w;
        tallest = std::max(tallest, h);
    }
    MemoryImage* scaled = new MemoryImage(fontData->app);
    scaled->Create(x, tallest);
    SetImageWrap(active.image, scaled, true);
    if (Image* source = base->image.GetImage()) {
        Graphics g(scaled);
        for (size_t i = 0; i < base->chars.size(); ++i) {
            const Rect& dest = active.prescaledRects[i];
            if (dest.width > 0 && dest.height > 0)
                g.DrawImageStretched(source, dest, base->chars[i].imageRect);
        }
    }
    // Sets the low three bytes of every pixel and keeps the top byte, then reports the change.
    if (whiteGlyphs && x > 0 && tallest > 0) {
        uint32_t* bits = scaled->GetBits();
        for (size_t i = 0; i < size_t(x) * size_t(tallest); ++i)
            bits[i] |= 0x00FFFFFF;
        scaled->BitsChanged();
    }
    scaled->Palettise();
}

// Gives the widest advance among the layers that have the glyph. Kerning and spacing apply only
// when there is a previous character. Example: width 8, kerning -1, spacing 1 give 8; at scale
// 1.5, TruncInt(12.5) = 12.
int ImageFont::CharWidthKern(int code, int previous) {
    EnsurePrepared();
    code = fontData->MapChar(code);
    previous = fontData->MapChar(previous);
    int widest = 0;
    for (ActiveFontLayer& layer : activeLayers) {
        int index;
        CharData* g = GlyphOf(layer.baseLayer, code, index);
        if (!g)
            continue;
        // Taken wide and held to the int range: a damaged font's spacing can lie at either end of it.
        const int64_t wide = previous != 0 ? int64_t(g->GetKerning(previous)) + layer.spacing + g->width : g->width;
        int advance = HeldToInt(wide);
        if (layer.scale != 1)
            advance = TruncInt(advance * double(layer.scale) + 0.5);
        widest = std::max(widest, advance);
    }
    return widest;
}

int ImageFont::CharWidth(int code) {
    return CharWidthKern(code, 0);
}

// The previous character is passed unmapped. CharWidthKern maps both codes.
int ImageFont::StringWidth(const UniString& text) {
    // Summed wide, then held to the int range: a damaged font's advances can add up past it.
    int64_t width = 0;
    int previous = 0;
    for (int i = 0; i < text.Length(); ++i) {
        const int c = text.CharAt(i);
        width += CharWidthKern(c, previous);
        previous = c;
    }
    return HeldToInt(width);
}

// Reads the first active layer's spacing.
int ImageFont::GetExtraSpacing() {
    EnsurePrepared();
    return activeLayers.empty() ? 0 : activeLayers.front().spacing;
}

// Does not prepare, and tests the code as given, without MapChar. The code-0 entry counts as
// missing.
bool ImageFont::HasGlyph(int c) {
    for (ActiveFontLayer& layer : activeLayers) {
        const CharData* g = layer.baseLayer->FindChar(c);
        if (g && g->code != 0)
            return true;
    }
    return false;
}

bool ImageFont::CanDrawString(const UniString& text) {
    EnsurePrepared();
    for (int i = 0; i < text.Length(); ++i) {
        if (!HasGlyph(text.CharAt(i)))
            return false;
    }
    return true;
}

void ImageFont::ReplaceMissingChars(UniString& text, int replacement) {
    EnsurePrepared();
    for (int i = 0; i < text.Length(); ++i) {
        if (!HasGlyph(text.CharAt(i)))
            text.SetCharAt(i, uint32_t(replacement));
    }
}

// Holds the font mutex for the whole call, because the draw list and buckets are shared. It saves
// and overrides the context's colourise, stretch and blend settings, computes each layer's colour,
// and queues entries while the pen moves to the furthest end of any layer. It then draws the
// buckets and restores the context. The clip rectangle is not used.
void ImageFont::DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect&) {
    AutoLock lock(FontMutex());
    if (!fontData->loaded)
        return;
    EnsurePrepared();
    // Only the buckets this font can fill are cleared. Entries are only queued into these, so
    // stale links elsewhere are never walked.
    for (int b = BucketOf(minOrder); b <= BucketOf(maxOrder); ++b)
        gBuckets[b].head = gBuckets[b].tail = nullptr;

    const int savedMode = g->GetDrawMode();
    const bool savedColorize = g->GetColorizeImages(), savedFast = g->GetFastStretch(),
               savedLinear = g->GetLinearBlend();
    g->SetColorizeImages(true);
    g->SetFastStretch(false);
    g->SetLinearBlend(true);

    for (ActiveFontLayer& layer : activeLayers) {
        const FontLayer* base = layer.baseLayer;
        const Color& m = layer.colorMult.alpha >= 0 ? layer.colorMult : base->colorMult;
        const Color& a = layer.colorAdd.alpha >= 0 ? layer.colorAdd : base->colorAdd;
        // Each channel is mult * colour / 255 + add, capped at 255. Example: mult red 128 and
        // colour red 200 give 100. Layer colours with negative alpha defer to the font data's.
        layer.drawColor = Color(
            std::min(255, m.red * color.red / 255 + a.red), std::min(255, m.green * color.green / 255 + a.green),
            std::min(255, m.blue * color.blue / 255 + a.blue), std::min(255, m.alpha * color.alpha / 255 + a.alpha));
        // A layer draw mode of -1 uses the context's mode.
        layer.drawMode = base->drawMode != -1 ? base->drawMode : savedMode;
    }

    int used = 0;
    int pen = x;
    int previous = 0;
    for (int i = 0; i < text.Length(); ++i) {
        const int c = fontData->MapChar(text.CharAt(i));
        int nextPen = pen;
        for (ActiveFontLayer& layer : activeLayers) {
            // Once the list is full, the remaining layers of every later character are skipped.
            if (used >= kDrawListSize)
                break;
            FontLayer* base = layer.baseLayer;
            int index;
            CharData* glyph = GlyphOf(base, c, index);
            if (!glyph)
                continue;
            const float s = layer.scale;
            float gx, gy;
            int end;
            Rect src;
            // The offsets, spacing and kerning come from the font file: every sum is taken wide.
            const int64_t offsetX = int64_t(base->offsetX) + glyph->offsetX;
            const int64_t offsetY = int64_t(base->offsetY) + glyph->offsetY;
            // At scale 1, kerning and spacing are added only after the first character. The glyph
            // top is y + offsetY - ascent, so the baseline falls on y.
            if (s == 1) {
                const int start =
                    HeldToInt(pen + (previous != 0 ? int64_t(layer.spacing) + glyph->GetKerning(previous) : 0));
                gx = float(start + offsetX);
                gy = float(y + offsetY - base->ascent);
                end = HeldToInt(int64_t(start) + glyph->width);
                src = glyph->imageRect;
            } else {
                // The end is the rounded pen + advance * s. The glyph is placed back from that end
                // by (width - offsetX) * s. Example: pen 10, advance 8, s 1.5, offsetX 1 give end
                // 22 and gx = 22 - 7 * 1.5 = 11.5.
                if (previous != 0) {
                    const int64_t advance = int64_t(glyph->GetKerning(previous)) + layer.spacing + glyph->width;
                    end = TruncInt(double(advance) * double(s) + 0.5 + pen);
                    gx = float(end) + float(offsetX - glyph->width) * s;
                } else {
                    end = TruncInt(glyph->width * double(s) + 0.5 + pen);
                    gx = float(offsetX) * s + float(pen);
                }
                gy = float(y) - float(base->ascent - offsetY) * s;
                src = prescaleImages && size_t(index) < layer.prescaledRects.size()
                          ? layer.prescaledRects[size_t(index)]
                          : glyph->imageRect;
            }
            // The pen moves even for glyphs with no pixels, such as a space.
            nextPen = std::max(nextPen, end);
            if (src.width < 1 || !layer.image)
                continue;
            DrawEntry& entry = gDrawList[used++];
            entry.image = layer.image->image;
            entry.x = gx;
            entry.y = gy;
            entry.color = layer.drawColor;
            entry.drawMode = layer.drawMode;
            entry.next = nullptr;
            // A fallback entry takes its source rectangle from the fallback glyph, and its
            // position offset and size from fallbackRects.
            if (layer.imageLayer) {
                const CharData* fallback = layer.imageLayer->FindChar(c);
                entry.src = fallback ? fallback->imageRect : Rect();
                const std::array<float, 4>& place = layer.fallbackRects[size_t(index)];
                entry.x += place[0];
                entry.y += place[1];
                entry.destWidth = place[2];
                entry.destHeight = place[3];
            } else {
                entry.src = src;
                // kUnscaled entries are drawn at source size: either the scale is 1 or the source
                // is already prescaled.
                if (s == 1 || prescaleImages) {
                    entry.destWidth = entry.destHeight = kUnscaled;
                } else {
                    entry.destWidth = float(src.width) * s;
                    entry.destHeight = float(src.height) * s;
                }
            }
            // Fully transparent entries take a list slot but are never queued.
            if (entry.color.alpha >= 1) {
                // Appending at the tail keeps equal orders in text order, and within a character
                // in layer order.
                Bucket& bucket = gBuckets[BucketOf(CombinedOrder(base->baseOrder, glyph->order))];
                if (bucket.tail)
                    bucket.tail->next = &entry;
                else
                    bucket.head = &entry;
                bucket.tail = &entry;
            }
        }
        pen = std::max(nextPen, pen);
        previous = c;
    }

    const Color savedColor = g->GetColor();
    // Lower orders are drawn first, so they end up underneath.
    for (int b = BucketOf(minOrder); b <= BucketOf(maxOrder); ++b)
        for (DrawEntry* e = gBuckets[b].head; e; e = e->next) {
            g->SetDrawMode(e->drawMode);
            g->SetColor(e->color);
            // Scaled entries go through a scale matrix. The point passed is the centre of the
            // destination rectangle.
            if (e->destWidth != kUnscaled) {
                if (e->src.width <= 0 || e->src.height <= 0)
                    continue;
                TransformMatrix scaleMatrix;
                scaleMatrix.Scale(e->destWidth / float(e->src.width), e->destHeight / float(e->src.height));
                g->DrawImageMatrix(e->image, scaleMatrix, e->src, e->x + e->destWidth * 0.5f,
                                   e->y + e->destHeight * 0.5f);
            } else if (mSubPixelOffset) {
                g->DrawImageF(e->image, e->x + mSubPixelX, e->y + mSubPixelY, e->src);
            } else {
                g->DrawImage(e->image, TruncInt(e->x), TruncInt(e->y), e->src);
            }
        }
    g->SetDrawMode(savedMode);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
    g->SetFastStretch(savedFast);
    g->SetLinearBlend(savedLinear);
}

// Layer names are compared ignoring case. The setting lives on the active layers, so the next
// rebuild discards it. The same holds for SetLayerColorAdd and SetExtraSpacing.
void ImageFont::SetLayerColorMult(const char* layerName, const Color& color) {
    EnsurePrepared();
    for (ActiveFontLayer& layer : activeLayers)
        if (layerName && strcasecmp(layer.baseLayer->name.c_str(), layerName) == 0)
            layer.colorMult = color;
}

void ImageFont::SetLayerColorAdd(const char* layerName, const Color& color) {
    EnsurePrepared();
    for (ActiveFontLayer& layer : activeLayers)
        if (layerName && strcasecmp(layer.baseLayer->name.c_str(), layerName) == 0)
            layer.colorAdd = color;
}

void ImageFont::SetExtraSpacing(int pixels) {
    EnsurePrepared();
    for (ActiveFontLayer& layer : activeLayers)
        layer.spacing = pixels;
}

void ImageFont::SetImageTextureShareMode(int mode) {
    EnsurePrepared();
    for (ActiveFontLayer& layer : activeLayers)
        if (layer.image && layer.image->image)
            layer.image->image->SetTextureShareMode(mode);
}

void ImageFont::PrecacheImages(bool upload) {
    EnsurePrepared();
    for (ActiveFontLayer& layer : activeLayers)
        if (layer.image && layer.image->image)
            layer.image->image->Precache(upload);
}

void ImageFont::ReleaseImageMemory() {
    for (ActiveFontLayer& layer : activeLayers)
        if (layer.image && layer.image->image)
            layer.image->image->ReleaseMemory();
}

void ImageFont::SetScale(float newScale) {
    if (newScale != scale) {
        scale = newScale;
        prepared = false;
    }
}

// Tags are stored upper-case and duplicates are refused. HasTag matches only that stored form.
bool ImageFont::AddTag(const std::string& tag) {
    const std::string upper = Upper(tag);
    if (std::find(tags.begin(), tags.end(), upper) != tags.end())
        return false;
    tags.push_back(upper);
    prepared = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto it = std::find(tags.begin(), tags.end(), Upper(tag));
    if (it == tags.end())
        return false;
    tags.erase(it);
    prepared = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// An override decides over the layer's tags on the next prepare.
void ImageFont::SetLayerEnabled(const std::string& layerName, bool on) {
    layerOverrides[layerName] = on;
    prepared = false;
}

// Returns empty text when there is no such define.
UniString ImageFont::GetDefine(const std::string& name) {
    DataElement* element = fontData->FindDefine(UniString(name));
    UniString text;
    if (element)
        fontData->ElementToText(element, text);
    return text;
}

// Changes the shared FontData, so every font sharing it moves. DrawString reads these offsets
// directly, so the change shows without a rebuild.
void ImageFont::ShiftLayers(int dx, int dy) {
    for (FontLayer& layer : fontData->layers) {
        layer.offsetX = HeldToInt(int64_t(layer.offsetX) + dx);
        layer.offsetY = HeldToInt(int64_t(layer.offsetY) + dy);
    }
}

// Images that have texture data purge their bits now, and the rest are flagged. purgeImages is
// kept so that EnsurePrepared repeats the purge.
void ImageFont::PurgeLayerImages() {
    purgeImages = true;
    for (FontLayer& layer : fontData->layers)
        if (MemoryImage* image = layer.image.GetMemoryImage()) {
            if (image->mTextureData)
                image->PurgeBits();
            else
                image->mPurgeRequested = true;
        }
}

void ImageFont::KeepLayerImages() {
    purgeImages = false;
    for (FontLayer& layer : fontData->layers)
        if (MemoryImage* image = layer.image.GetMemoryImage())
            image->SetPurgeMode(false);
}

void ImageFont::GetLayerImages(std::vector<MemoryImage*>& images) {
    for (FontLayer& layer : fontData->layers)
        if (MemoryImage* image = layer.image.GetMemoryImage())
            images.push_back(image);
}

// Both fonts must be image fonts. A duplicate of other, set to scale, becomes an extra font. Its
// layers join on the next prepare at this font's scale times its own.
void ImageFont::AddFallbackFont(Font* font, Font* other, float scale, bool clearFirst) {
    ImageFont* self = AsImageFont(font);
    ImageFont* source = AsImageFont(other);
    if (!self || !source)
        return;
    if (clearFirst)
        ClearExtraFonts(self);
    ImageFont* copy = static_cast<ImageFont*>(source->Duplicate());
    copy->SetScale(scale);
    self->extraFonts.push_back(copy);
    self->prepared = false;
}

void ImageFont::AddFallbackFontSized(Font* font, Font* other, int pointSize, int dropMode, bool clearFirst) {
    ImageFont* self = AsImageFont(font);
    ImageFont* source = AsImageFont(other);
    if (!self || !source)
        return;
    // Mode 1 empties self's glyphs that source can draw; mode 2 does the reverse. The width and
    // image width are zeroed in shared FontData, so every font sharing it is affected.
    if (dropMode == 1)
        DropCharsCoveredBy(self, source);
    else if (dropMode == 2)
        DropCharsCoveredBy(source, self);
    const int size = pointSize > 0 ? pointSize : self->fontData->defaultPointSize;
    const int otherSize = source->fontData->defaultPointSize;
    // Example: size 24 against a source default of 16 gives scale 1.5. A size of 0 on either side
    // gives 1.
    const float s = size > 0 && otherSize > 0 ? float(size) / float(otherSize) : 1.0f;
    AddFallbackFont(self, source, s, clearFirst);
}

// The active layers are cleared too, since some of them pointed into the deleted fonts' data.
void ImageFont::ClearExtraFonts(Font* font) {
    ImageFont* self = AsImageFont(font);
    if (!self)
        return;
    for (ImageFont* extra : self->extraFonts)
        delete extra;
    self->extraFonts.clear();
    self->activeLayers.clear();
    self->prepared = false;
}

void ImageFont::DropCharsCoveredBy(Font* font, Font* other) {
    ImageFont* self = AsImageFont(font);
    if (!self || !other)
        return;
    self->EnsurePrepared();
    if (ImageFont* o = AsImageFont(other))
        o->EnsurePrepared();
    for (FontLayer& layer : self->fontData->layers)
        for (CharData& c : layer.chars)
            if (c.code != 0 && other->CharWidth(c.code) > 0) {
                c.width = 0;
                c.imageRect.width = 0;
            }
}

// Passing the current data does nothing. Unloaded or non-image data clears the fallback. Both
// fonts' sub-pixel bounds are made ready for SetImageLayer's alignment.
void ImageFont::SetFallbackData(Font* font, Font* other, float scale) {
    ImageFont* self = AsImageFont(font);
    if (!self)
        return;
    ImageFont* source = AsImageFont(other);
    FontData* data = source ? source->fontData : nullptr;
    if (data == self->fallbackData)
        return;
    if (self->fallbackData)
        self->fallbackData->Release();
    self->fallbackData = nullptr;
    if (data && data->loaded) {
        data->AddRef();
        self->fallbackData = data;
        data->EnsureSubPixelBounds();
        self->fontData->EnsureSubPixelBounds();
    }
    self->fallbackScale = scale;
    self->prepared = false;
}

} // namespace Lumo
