// Nearest-colour search over a 256-entry ARGB palette: slots sorted by alpha and one colour component, start
// tables that give a nearby first guess, an outward walk that stops as soon as no nearer slot can follow, and a
// hash cache of earlier answers. The 5-6-5 variant folds nearby colours together first.
#pragma once

#include "imagelib/PaletteBlock.h"

#include <cstdint>

namespace Lumo {
namespace ImageLib {

// One palette entry with the terms of its squared distance precomputed.
struct PaletteSlot {
    uint32_t color = 0;
    // The entry's position in the palette (the answer).
    int index = 0;
    int alpha = 0, red = 0, green = 0, blue = 0;
    // -2 times each component; the alpha term only for entries whose alpha is below 255.
    int minusTwoAlpha = 0, minusTwoRed = 0, minusTwoGreen = 0, minusTwoBlue = 0;
    // red² + green² + blue², plus alpha² for entries whose alpha is below 255.
    int squares = 0;
};

// The answer cache: 16384 entries {colour, palette index or -1}.
class ColorMapHash {
public:
    static constexpr int kEntryCount = 16384;

    struct Entry {
        uint32_t key;
        int value;
    };

    explicit ColorMapHash(int hashKind);
    ~ColorMapHash();
    ColorMapHash(const ColorMapHash&) = delete;
    ColorMapHash& operator=(const ColorMapHash&) = delete;

    // The colour's entry, emptied ({colour, -1}) when it held another colour.
    Entry& Lookup(uint32_t color);
    int GetCounter() const { return mCounter; }

private:
    Entry* mEntries;
    uint32_t mMultiplier;
    uint32_t mIncrement;
    // Nothing advances it.
    int mCounter = 0;
};

class GetClosestColorHelperBase {
public:
    virtual ~GetClosestColorHelperBase();
    virtual void MapColors(const uint32_t* pixels, uint8_t* indices, int count) = 0;
    virtual int GetCacheCounter() = 0;
};

// Only the <ColorMapHash, false> form exists; the flag has no other meaning in this system.
template <class Cache, bool kReserved> class GetClosestColorHelper : public GetClosestColorHelperBase {
public:
    explicit GetClosestColorHelper(const PaletteSettings& settings);
    ~GetClosestColorHelper() override;

    void MapColors(const uint32_t* pixels, uint8_t* indices, int count) override;
    int GetCacheCounter() override;
    // The palette index for an ARGB colour: alpha 0 gives the transparent answer at once.
    int FindClosest(uint32_t color);

protected:
    int SortComponent(const PaletteSlot& slot) const;
    int SearchOpaque(uint32_t color);
    int SearchTranslucent(uint32_t color);
    // Every slot by true squared distance over all four components: for the palettes that leave a start table
    // unbuilt (no opaque entry, or only opaque ones).
    int SearchAll(uint32_t color) const;

    // 1 red, 2 green, 3 blue.
    int mSortKey;
    uint8_t mAlphaStart[256] = {};
    Cache mCache;
    // The first sorted slot whose alpha is 255; 256 when there is none.
    int mOpaqueStart = 256;
    uint8_t mOpaqueTable[256] = {};
    const uint32_t* mPalette;
    PaletteSlot mSlots[256];
    int mTransparentAnswer = 0;
    // The last sorted slot whose alpha is 0 (0 when none).
    int mLastTransparent = 0;
};

extern template class GetClosestColorHelper<ColorMapHash, false>;

// Reduces every pixel to 5-6-5 precision, centred in its bucket, before the search; alpha passes unchanged.
class GetClosestColorHelper565 : public GetClosestColorHelper<ColorMapHash, false> {
public:
    using GetClosestColorHelper::GetClosestColorHelper;
    void MapColors(const uint32_t* pixels, uint8_t* indices, int count) override;
};

// The 5-6-5 variant for the mask 0xFFF8FCF8, the plain search for any other mask. Owned by the caller.
GetClosestColorHelperBase* CreateClosestColorHelper(const PaletteSettings& settings);

} // namespace ImageLib
} // namespace Lumo
