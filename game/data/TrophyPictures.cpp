// TrophyMgr: the trophies' pictures, composed from a cup, its base, the decorations and the name, with the cups and
// decorations tinted by the trophy's tier.
#include "app/LumoAppBase.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/ImgFilter.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Mervale {

namespace {

// One layer of a trophy picture: an image id and where its top-left corner goes in the uncropped
// layout.
struct PicturePart {
    int imageId;
    int x;
    int y;
};

// Decorations by bit (1, 2, 4 ... 128), at their offsets in the picture before it is cropped.
const PicturePart kDecorations[8] = {{610, 5, 26},  {611, 46, 35}, {612, 7, 40},  {613, 15, 11},
                                     {614, 23, 14}, {615, 19, 4},  {616, 10, 60}, {617, 9, 9}};
// Cups 1 to 5 and their bases (cups 3 and 5 have none: id 0).
const PicturePart kCups[5] = {{618, 35, 11}, {619, 25, 10}, {620, 29, 8}, {621, 34, 7}, {622, 28, 13}};
// An id of 0 means that cup has no base; EnsureTextImage checks for it before fetching.
const PicturePart kBases[5] = {{623, 47, 91}, {624, 40, 101}, {0, 0, 0}, {625, 47, 103}, {0, 0, 0}};
// The big star (bit 2) is drawn over the cup.
constexpr int kStarBit = 2;

// Hue, saturation and lightness shifts of tiers 1 and 2.
const int kTints[2][3] = {{124, -201, 0}, {-26, -66, 0}};

// Where the name goes below the cup, and how much room a taller name has.
constexpr int kNameTop = 108;
// A name taller than kTallName is moved up so that it ends at kTallNameBottom: a 60-pixel name
// starts at 92 instead of 108.
constexpr int kNameLineSpacing = 17;
constexpr int kTallName = 50;
constexpr int kTallNameBottom = 152;

// A font's extra spacing for as long as the object lives.
class SpacingScope {
public:
    // The font's previous spacing is restored on destruction, so one name's spacing does not carry
    // over to other text drawn with the same font.
    SpacingScope(Lumo::Font* font, int spacing) : mFont(font) {
        if (mFont != nullptr) {
            mSaved = mFont->GetExtraSpacing();
            mFont->SetExtraSpacing(spacing);
        }
    }
    ~SpacingScope() {
        if (mFont != nullptr)
            mFont->SetExtraSpacing(mSaved);
    }
    SpacingScope(const SpacingScope&) = delete;
    SpacingScope& operator=(const SpacingScope&) = delete;

private:
    Lumo::Font* mFont;
    int mSaved = 0;
};

struct Box {
    // Starts inverted so the first Grow sets all four edges; a box never grown keeps a negative
    // width and height.
    int left = 1000000;
    int top = 1000000;
    int right = -1000000;
    int bottom = -1000000;

    void Grow(int x, int y, int w, int h) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
};

// The bound image of the id, loaded through the resource manager when it is not bound yet.
Lumo::Image* ResourceImage(int imageId) {
    // A bound image is returned as it is; otherwise it is loaded. Without an app or resource
    // manager the result is null, which GetTintedImage replaces with a blank.
    Lumo::Image** slot = FetchImageSlotById(static_cast<ResourceId>(imageId));
    if (slot != nullptr && *slot != nullptr)
        return *slot;
    if (Lumo::gApp == nullptr || Lumo::gApp->mResourceManager == nullptr)
        return nullptr;
    return LoadImageById(Lumo::gApp->mResourceManager, static_cast<ResourceId>(imageId));
}

} // namespace

Lumo::Image* TrophyMgr::GetTintedImage(int imageId, int tier) {
    Lumo::Image* image = ResourceImage(imageId);
    if (image == nullptr) {
        // Owned by blankImages, so the returned pointer stays valid until ReleaseImages.
        auto* blank = new Lumo::MemoryImage();
        blank->Create(10, 10);
        blankImages.emplace_back(blank);
        image = blank;
    }
    int slot = imageId - kFirstTintedImage;
    // Only tiers 1 and 2 of ids 610 to 622 are tinted; any other tier or id returns the plain
    // image. For example, id 615 at tier 2 uses slot 5 of the second cache.
    if ((tier != 1 && tier != 2) || slot < 0 || slot >= kTintedImageCount)
        return image;
    std::unique_ptr<Lumo::MemoryImage>& copy = tintedImages[tier - 1][slot];
    // Made once per tier and slot. If the copy cannot be made, the plain image is returned and the
    // copy is tried again on the next call.
    if (!copy) {
        const int* shift = kTints[tier - 1];
        copy.reset(Lumo::CreateHSLAdjustedCopy(image, shift[0], shift[1], shift[2]));
    }
    return copy ? copy.get() : image;
}

void TrophyMgr::EnsureTextImage(TrophyInfo& trophy) {
    if (trophy.picture)
        return;
    // A cup outside 1 to 5 gets an empty picture, which counts as made and so is not retried.
    if (trophy.cup < 1 || trophy.cup > 5) {
        trophy.picture = std::make_unique<Lumo::MemoryImage>();
        return;
    }
    const PicturePart& cupPart = kCups[trophy.cup - 1];
    const PicturePart& basePart = kBases[trophy.cup - 1];
    Lumo::Image* cup = GetTintedImage(cupPart.imageId, trophy.tier);
    // Fetched with tier 3, so the base is never tinted.
    Lumo::Image* base = basePart.imageId != 0 ? GetTintedImage(basePart.imageId, 3) : nullptr;
    Lumo::Image* decorations[8] = {};

    Box box;
    box.Grow(cupPart.x, cupPart.y, cup->GetWidth(), cup->GetHeight());
    if (base != nullptr)
        box.Grow(basePart.x, basePart.y, base->GetWidth(), base->GetHeight());
    for (int bit = 0; bit < 8; ++bit) {
        if ((trophy.decorations & (1 << bit)) == 0)
            continue;
        const PicturePart& part = kDecorations[bit];
        decorations[bit] = GetTintedImage(part.imageId, trophy.tier);
        box.Grow(part.x, part.y, decorations[bit]->GetWidth(), decorations[bit]->GetHeight());
    }
    // Covers only the cup, base and decorations, before the name can widen the box.
    trophy.pictureHeight = box.bottom - box.top;

    Lumo::Font* font = FONT_MEDIUM_OUTLINE;
    // The spacing is read from the name string's attributes, default 0, and holds until the
    // function returns.
    SpacingScope spacing(font, GetStringInt(trophy.nameId, "spacing", 0));
    if (font != nullptr)
        font->SetLayerColorAdd("Outline", Lumo::Color(0xB14C16));
    int textHeight = 0;
    int widest = 0;
    // The name is centred on the middle of the cup group. Its width widens the box by 5 on each
    // side, and its height reaches down to kNameTop + height + 8.
    int centre = (box.left + box.right) / 2;
    if (showNames && font != nullptr) {
        Lumo::Graphics measure;
        measure.SetFont(font);
        textHeight = measure.GetWordWrappedHeight(10000, trophy.name, kNameLineSpacing, &widest);
        int a = centre - widest / 2;
        box.left = std::min(box.left, a - 5);
        box.top = std::min(box.top, kNameTop);
        box.right = std::max(box.right, a + widest + 5);
        box.bottom = std::max(box.bottom, textHeight + kNameTop + 8);
    }
    trophy.picture = std::make_unique<Lumo::MemoryImage>();
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    // An empty box leaves an empty picture, which is likewise not retried.
    if (w <= 0 || h <= 0)
        return;
    trophy.picture->Create(w, h);
    Lumo::Graphics g(trophy.picture.get());
    g.PushStoredSizeScale();
    // Shifting by the box's top-left corner maps the uncropped offsets into the cropped image.
    g.Translate(-box.left, -box.top);
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 1 (value 2) is skipped here and drawn after the cup and base, so the star lies over
        // the cup.
        if (decorations[bit] != nullptr && (1 << bit) != kStarBit)
            g.DrawImage(decorations[bit], kDecorations[bit].x, kDecorations[bit].y);
    }
    g.DrawImage(cup, cupPart.x, cupPart.y);
    if (base != nullptr)
        g.DrawImage(base, basePart.x, basePart.y);
    if (decorations[1] != nullptr)
        g.DrawImage(decorations[1], kDecorations[1].x, kDecorations[1].y);
    if (showNames && font != nullptr) {
        g.SetFont(font);
        g.SetColor(Lumo::Color(0xFFFFFF));
        int nameHeight = g.GetWordWrappedHeight(2000, trophy.name, kNameLineSpacing);
        int top = nameHeight > kTallName ? kTallNameBottom - nameHeight : kNameTop;
        g.WriteWordWrapped(Lumo::Rect(centre - 1000, top, 2000, nameHeight), trophy.name, kNameLineSpacing, 0);
    }
    g.EndRenderToTexture();
}

// Pictures are remade by EnsureTextImage, and tints and blanks by GetTintedImage, on next use.
// Pointers those calls returned earlier must not be kept past this.
void TrophyMgr::ReleaseImages() {
    for (auto& trophy : definitions)
        trophy->picture.reset();
    for (auto& tier : tintedImages) {
        for (auto& copy : tier)
            copy.reset();
    }
    blankImages.clear();
}

} // namespace Mervale
