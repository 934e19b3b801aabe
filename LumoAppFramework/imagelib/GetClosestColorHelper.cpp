/*
 * Maps ARGB pixels to palette indices. The constructor copies the 256 palette entries into slots
 * with precomputed distance terms, sorts them by alpha, then one colour component, then palette
 * index, and builds two start tables: one for translucent queries by alpha and one for opaque
 * queries by component. FindClosest answers alpha-0 colours at once and otherwise checks the hash
 * cache. On a miss it walks outward from the start slot among the opaque or non-opaque slots, or
 * scans every slot when that group is empty. CreateClosestColorHelper picks the 5-6-5 variant,
 * which snaps pixels to bucket centres before the search.
 */
#include "imagelib/GetClosestColorHelper.h"

#include <algorithm>

namespace Lumo {
namespace ImageLib {

namespace {

constexpr uint32_t kMask565 = 0xFFF8FCF8;
// The centre of a 5-6-5 bucket: half of each dropped range.
constexpr uint32_t kCentre565 = 0x40204;

struct HashConstants {
    int kind;
    uint32_t multiplier;
    uint32_t increment;
};

// A hash kind not listed keeps the constructor's default multiplier and increment.
constexpr HashConstants kHashConstants[] = {
    {1, 1664525u, 0x3C6EF35Fu}, {2, 0x15A4E35u, 1u}, {3, 0x41C64E6Du, 12345u}, {4, 0x8088405u, 1u}, {6, 69069u, 1u},
};

// The walk of both searches: from the start slot outward within [low, high], one slot down then one slot up per
// round. A direction closes as soon as the gap of its next slot alone exceeds the best distance; a tie keeps the
// slot met first. The answer is the best slot's palette index.
template <typename Gap, typename Distance>
int WalkOutward(const PaletteSlot* slots, int start, int low, int high, Gap gap, Distance distance) {
    int best = start;
    int bestDistance = distance(slots[best]);
    const auto visit = [&](int& slot, bool& open, int step) {
        const int g = gap(slots[slot]);
        // The squared distance is at least the square of this one component's gap, and later slots
        // in this direction have larger gaps, so none of them can win. With a best distance of
        // 100, a gap of 10 is still visited and a gap of 11 closes the direction.
        if (bestDistance < g * g) {
            open = false;
            return;
        }
        const int d = distance(slots[slot]);
        // Strictly less, so on a tie the slot met first stays best.
        if (d < bestDistance) {
            bestDistance = d;
            best = slot;
        }
        slot += step;
        open = slot >= low && slot <= high;
    };
    // The start slot is already scored, so the walk begins at its two neighbours, and each side
    // that starts outside [low, high] is closed from the outset.
    int down = best - 1, up = best + 1;
    bool downOpen = down >= low, upOpen = up <= high;
    while (downOpen || upOpen) {
        if (downOpen)
            visit(down, downOpen, -1);
        if (upOpen)
            visit(up, upOpen, 1);
    }
    return slots[best].index;
}

} // namespace

ColorMapHash::ColorMapHash(int hashKind)
    : mEntries(new Entry[kEntryCount]), mMultiplier(214013u), mIncrement(2531011u) {
    for (const HashConstants& constants : kHashConstants) {
        if (constants.kind == hashKind) {
            mMultiplier = constants.multiplier;
            mIncrement = constants.increment;
        }
    }
    // Value -1 marks "no answer yet", so an entry counts as a hit only after FindClosest has
    // stored an answer in it.
    std::fill(mEntries, mEntries + kEntryCount, Entry{0, -1});
}

ColorMapHash::~ColorMapHash() {
    delete[] mEntries;
}

ColorMapHash::Entry& ColorMapHash::Lookup(uint32_t color) {
    // Unsigned arithmetic wraps; the index is bits 16 to 29 of color * multiplier + increment.
    Entry& entry = mEntries[((color * mMultiplier + mIncrement) >> 16) & (kEntryCount - 1)];
    // A colour that lands on another colour's entry evicts that colour's answer.
    if (entry.key != color)
        entry = Entry{color, -1};
    return entry;
}

GetClosestColorHelperBase::~GetClosestColorHelperBase() = default;

template <class Cache, bool kReserved>
GetClosestColorHelper<Cache, kReserved>::GetClosestColorHelper(const PaletteSettings& settings)
    : mSortKey(std::min(std::max(settings.sortKey, 1), 3)), mCache(settings.hashKind), mPalette(settings.palette) {
    for (int i = 0; i < 256; ++i) {
        // Without a palette, all 256 slots are zero: every entry has alpha 0.
        const uint32_t color = mPalette ? mPalette[i] : 0;
        PaletteSlot& slot = mSlots[i];
        slot.color = color;
        slot.index = i;
        slot.alpha = int(color >> 24);
        slot.red = int((color >> 16) & 0xFF);
        slot.green = int((color >> 8) & 0xFF);
        slot.blue = int(color & 0xFF);
        const bool translucent = slot.alpha < 255;
        // Opaque slots carry no alpha term, so their distance to an opaque query is the plain RGB
        // distance.
        slot.minusTwoAlpha = translucent ? -2 * slot.alpha : 0;
        slot.minusTwoRed = -2 * slot.red;
        slot.minusTwoGreen = -2 * slot.green;
        slot.minusTwoBlue = -2 * slot.blue;
        slot.squares = slot.red * slot.red + slot.green * slot.green + slot.blue * slot.blue +
                       (translucent ? slot.alpha * slot.alpha : 0);
    }
    // Palette index breaks ties, so equal colours always sort the same way, even though std::sort
    // is not stable.
    std::sort(mSlots, mSlots + 256, [this](const PaletteSlot& a, const PaletteSlot& b) {
        if (a.alpha != b.alpha)
            return a.alpha < b.alpha;
        const int ka = SortComponent(a), kb = SortComponent(b);
        if (ka != kb)
            return ka < kb;
        return a.index < b.index;
    });

    mTransparentAnswer = mSlots[0].index;
    // The loop stops at the first opaque slot; if there is none, mOpaqueStart keeps 256.
    for (int i = 0; i < 256; ++i) {
        if (mSlots[i].alpha == 0)
            mLastTransparent = i;
        if (mSlots[i].alpha == 255) {
            mOpaqueStart = i;
            break;
        }
    }
    if (mOpaqueStart > 0) {
        const int lastTranslucent = mOpaqueStart - 1;
        int i = 0;
        // mAlphaStart[a] is the first slot whose alpha is at least a, capped at the last
        // non-opaque slot. With non-opaque alphas 0, 0, 128, 200 in slots 0-3, a = 1..128 gives 2
        // and a = 129..255 gives 3.
        for (int a = 0; a < 256; ++a) {
            while (i < lastTranslucent && mSlots[i].alpha < a)
                ++i;
            mAlphaStart[a] = uint8_t(i);
        }
    }
    if (mOpaqueStart < 256) {
        int i = mOpaqueStart;
        for (int v = 0; v < 256; ++v) {
            // Likewise, mOpaqueTable[v] is the first opaque slot whose sort component is at least
            // v, capped at slot 255.
            while (i < 255 && SortComponent(mSlots[i]) < v)
                ++i;
            mOpaqueTable[v] = uint8_t(i);
        }
    }
}

template <class Cache, bool kReserved> GetClosestColorHelper<Cache, kReserved>::~GetClosestColorHelper() = default;

template <class Cache, bool kReserved>
int GetClosestColorHelper<Cache, kReserved>::SortComponent(const PaletteSlot& slot) const {
    return mSortKey == 1 ? slot.red : mSortKey == 2 ? slot.green : slot.blue;
}

template <class Cache, bool kReserved>
void GetClosestColorHelper<Cache, kReserved>::MapColors(const uint32_t* pixels, uint8_t* indices, int count) {
    for (int i = 0; i < count; ++i)
        indices[i] = uint8_t(FindClosest(pixels[i]));
}

template <class Cache, bool kReserved> int GetClosestColorHelper<Cache, kReserved>::GetCacheCounter() {
    return mCache.GetCounter();
}

template <class Cache, bool kReserved> int GetClosestColorHelper<Cache, kReserved>::FindClosest(uint32_t color) {
    // Alpha 0 returns the first sorted slot and never touches the cache.
    if (color < 0x1000000)
        return mTransparentAnswer;
    typename Cache::Entry& entry = mCache.Lookup(color);
    if (entry.value >= 0)
        return entry.value;
    int answer;
    if (color >= 0xFF000000)
        answer = mOpaqueStart < 256 ? SearchOpaque(color) : SearchAll(color);
    else
        answer = mOpaqueStart > 0 ? SearchTranslucent(color) : SearchAll(color);
    entry.value = answer;
    return answer;
}

template <class Cache, bool kReserved> int GetClosestColorHelper<Cache, kReserved>::SearchOpaque(uint32_t color) {
    const int r = int((color >> 16) & 0xFF), g = int((color >> 8) & 0xFF), b = int(color & 0xFF);
    const int queryKey = mSortKey == 1 ? r : mSortKey == 2 ? g : b;
    const int querySquares = r * r + g * g + b * b;
    return WalkOutward(
        mSlots, mOpaqueTable[queryKey], mOpaqueStart, 255,
        [&](const PaletteSlot& s) { return queryKey - SortComponent(s); },
        [&](const PaletteSlot& s) {
            // This expands (r-R)² + (g-G)² + (b-B)² from the slot's stored squares and minus-two
            // terms.
            return querySquares + s.squares + r * s.minusTwoRed + g * s.minusTwoGreen + b * s.minusTwoBlue;
        });
}

template <class Cache, bool kReserved> int GetClosestColorHelper<Cache, kReserved>::SearchTranslucent(uint32_t color) {
    const int a = int(color >> 24), r = int((color >> 16) & 0xFF), g = int((color >> 8) & 0xFF), b = int(color & 0xFF);
    const int querySquares = a * a + r * r + g * g + b * b;
    return WalkOutward(
        mSlots, mAlphaStart[a], mLastTransparent, mOpaqueStart - 1, [&](const PaletteSlot& s) { return a - s.alpha; },
        [&](const PaletteSlot& s) {
            return querySquares + s.squares + a * s.minusTwoAlpha + r * s.minusTwoRed + g * s.minusTwoGreen +
                   b * s.minusTwoBlue;
        });
}

template <class Cache, bool kReserved> int GetClosestColorHelper<Cache, kReserved>::SearchAll(uint32_t color) const {
    const int a = int(color >> 24), r = int((color >> 16) & 0xFF), g = int((color >> 8) & 0xFF), b = int(color & 0xFF);
    int best = 0;
    // -1 makes the first slot the initial best; after that, ties keep the earlier sorted slot.
    int bestDistance = -1;
    for (const PaletteSlot& s : mSlots) {
        const int d = (a - s.alpha) * (a - s.alpha) + (r - s.red) * (r - s.red) + (g - s.green) * (g - s.green) +
                      (b - s.blue) * (b - s.blue);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = s.index;
        }
    }
    return best;
}

template class GetClosestColorHelper<ColorMapHash, false>;

void GetClosestColorHelper565::MapColors(const uint32_t* pixels, uint8_t* indices, int count) {
    for (int i = 0; i < count; ++i)
        indices[i] = uint8_t(FindClosest((pixels[i] & kMask565) | kCentre565));
}

GetClosestColorHelperBase* CreateClosestColorHelper(const PaletteSettings& settings) {
    // Only the exact mask 0xFFF8FCF8 selects the 5-6-5 variant.
    if (settings.mask == kMask565)
        return new GetClosestColorHelper565(settings);
    return new GetClosestColorHelper<ColorMapHash, false>(settings);
}

} // namespace ImageLib
} // namespace Lumo
