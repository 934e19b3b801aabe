/*
 * Implements the base counter item. Its bounds and hit tests come from the display type's picture
 * size and record origin, and its price and hot spot from the records. Update counts down the
 * fizz, flash and power-up timers. The glow is built lazily by EnsureCachedImage and dropped by
 * every call that changes the look, flairs or power-up count, so the next lit draw rebuilds it.
 */
#include "game/model/Item.h"

#include "game/model/BubbleSystem.h"
#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Mervale {

bool DrawPictureCopies = false;
bool GlowRenderSwitch = false;

namespace {

// Items narrower or lower than this are hit over this size, centred on their picture.
constexpr int kMinimumHitSize = 40;

} // namespace

Item::Item(int itemType) : displayType(itemType), type(itemType) {}

Item::~Item() {
    DropGlow();
}

// A glow whose path is non-empty and does not start with '@' is released from the pointer without
// deletion, so the reset deletes only the other glows.
void Item::DropGlow() {
    // A picture loaded from a file is not the item's to delete.
    if (glowImage && !glowImage->mPath.empty() && glowImage->mPath[0] != '@')
        glowImage.release();
    glowImage.reset();
}

const CoordRecord& Item::DisplayRecord() const {
    return ItemCoord(displayType);
}

const CoordRecord& Item::TypeRecord() const {
    return ItemCoord(type);
}

bool Item::EnsureCachedImage() {
    if (glowImage)
        return true;
    // Plain items up to ITEM_LARGESTRAWBERRYSUNDAE outline their stored picture directly. Flairs,
    // power-ups or later types need a full rendering first.
    if (flairMask == 0 && powerUpCount == 0 && displayType <= ITEM_LARGESTRAWBERRYSUNDAE) {
        glowImage.reset(MakeGlowImage(FetchImageById(kItemPictureBase + displayType), Lumo::Color(GlowColor, 255),
                                      GlowSize, nullptr));
        return true;
    }
    BuildGlowFromRendering();
    return true;
}

bool Item::HitTestPixel(int px, int py) {
    const CoordRecord& record = DisplayRecord();
    Lumo::Image* picture = FetchImageById(kItemPictureBase + displayType);
    // The picture's top-left lies at the position minus the record origin. With x 100, ox 20 and
    // px 90, the column read is 10.
    uint32_t pixel = GetImagePixel(picture, px - static_cast<int>(x - record.ox), py - static_cast<int>(y - record.oy));
    // Only the top byte, the alpha, is compared, so the colour bits cannot pass the test.
    return (pixel & 0xFF000000u) > 0x20000000u;
}

void Item::StopFlash() {
    flashTimer = 0;
    flashOn = false;
    flashFlairs = 0;
}

bool Item::HitTestBounds(int px, int py) {
    Lumo::Rect bounds = GetBounds();
    return px >= bounds.x && py >= bounds.y && px < bounds.x + bounds.width && py < bounds.y + bounds.height;
}

void Item::Relayout() {}

Item* Item::Clone() {
    Item* copy = new Item(type);
    CopyStateTo(*copy);
    return copy;
}

Lumo::Rect Item::GetDrawBounds() {
    Lumo::Rect bounds = GetBounds(true);
    // Flairs add 10 pixels on each side and 20 above, leaving the bottom edge in place. Power-up
    // markers add 30 below.
    if (flairMask != 0) {
        bounds.x -= 10;
        bounds.y -= 20;
        bounds.width += 20;
        bounds.height += 20;
    }
    if (powerUpCount > 0)
        bounds.height += 30;
    return bounds;
}

void Item::InvalidateCachedImage() {
    DropGlow();
}

Lumo::Rect Item::GetBounds(bool exact) {
    const CoordRecord& record = DisplayRecord();
    Lumo::Image* picture = FetchImageById(kItemPictureBase + displayType);
    int width = picture ? picture->GetWidth() : 0;
    int height = picture ? picture->GetHeight() : 0;
    int left = static_cast<int>(x - record.ox);
    int top = static_cast<int>(y - record.oy);
    // Example: a 30 pixel wide picture moves left by 5 and becomes 40 wide. At 31 wide, the left
    // moves by 4 and the other 5 go to the right.
    if (!exact) {
        if (width < kMinimumHitSize) {
            left -= (kMinimumHitSize - width) / 2;
            width = kMinimumHitSize;
        }
        if (height < kMinimumHitSize) {
            top -= (kMinimumHitSize - height) / 2;
            height = kMinimumHitSize;
        }
    }
    return Lumo::Rect(left, top, width, height);
}

int Item::GetPartCount() const {
    return 0;
}

bool Item::IsKeptFromBelt() const {
    return false;
}

int Item::GetTopOffset() const {
    return DisplayRecord().oy;
}

Lumo::Vector2 Item::GetCenter() const {
    const CoordRecord& record = TypeRecord();
    return Lumo::Vector2(x + record.hotx, y + record.hoty);
}

int Item::GetValue() const {
    int value = DisplayRecord().price;
    // A display type priced 0 falls back to the logical type's price. Flair prices are added
    // either way.
    if (value == 0)
        value = TypeRecord().price;
    for (int flair : flairs)
        value += GetFlairCoordRecord(flair).price;
    return value;
}

bool Item::IsComplex() const {
    return false;
}

bool Item::SameAs(const Item& other) const {
    return type == other.type && flairMask == other.flairMask;
}

bool Item::IsFlashing() const {
    return flashOn;
}

bool Item::HasFlair() const {
    return !flairs.empty();
}

bool Item::IsPlaceable() const {
    return true;
}

void Item::SetKeptFromBelt(bool) {}

void Item::Update() {
    if (fizz)
        fizz->Update();
    // Starting from 100, ticks 99 to 80 are lit, 79 to 60 dark, and so on, ending lit at 19 to 1.
    // flashOn is first set here, not by StartFlairFlash.
    if (flashTimer > 0) {
        --flashTimer;
        if (flashTimer == 0) {
            flashOn = false;
            flashFlairs = 0;
        } else {
            flashOn = (flashTimer / 20) % 2 == 0;
        }
    }
    if (powerUpCount > 0) {
        for (int& timer : powerUpTimers) {
            // The glow's build path and GetDrawBounds depend on powerUpCount, so each expiry
            // forces a rebuild.
            if (timer > 0 && --timer == 0) {
                --powerUpCount;
                DropGlow();
            }
        }
    }
}

void Item::SetDisplayType(int newDisplayType) {
    DropGlow();
    displayType = newDisplayType;
}

void Item::SetType(int newType) {
    DropGlow();
    type = newType;
    displayType = newType;
}

void Item::SetPosition(float px, float py) {
    x = px;
    y = py;
    if (sortKey != -1.0f)
        drawOrder = static_cast<int>(py + 80);
}

void Item::CreateFizz(int product) {
    if (fizz || product < ITEM_SMALLCOLA || product > ITEM_LARGEVANILLACOLAFLOAT)
        return;
    const CoordRecord& record = ItemCoord(product);
    // Odd products get the first bubble layout and even products the second. Both positions
    // subtract the product's record origin from fixed offsets.
    if (product % 2 != 0)
        fizz = new BubbleSystem(16 - record.ox, 25 - record.oy, 14, 24, 7, 2, 0.2f, 0.1f, 50, 50);
    else
        fizz = new BubbleSystem(8 - record.ox, 20 - record.oy, 20, 34, 10, 3, 0.2f, 0.1f, 50, 50);
}

void Item::AddFlair(int bit) {
    DropGlow();
    flairs.insert(bit);
    flairMask |= bit;
}

void Item::AddFlairs(int mask) {
    // Each set bit is added alone, so the flair set holds single bits: mask 260 yields flairs 4
    // and 256. Bits 20 and up are ignored.
    for (int i = 0; i < 20; ++i) {
        if (mask & (1 << i))
            AddFlair(1 << i);
    }
}

void Item::ClearFlairs() {
    DropGlow();
    flairs.clear();
    flairMask = 0;
}

void Item::AddPowerUp(int kind, int ticks) {
    if (ticks <= 0 || kind < 0 || kind >= kPowerUpKindCount)
        return;
    int& timer = powerUpTimers[kind];
    // Example: a running timer of 50 stays 50 for ticks 30 and becomes 80 for ticks 80, with
    // powerUpCount unchanged. Only a fresh start counts and drops the glow.
    if (timer <= 0) {
        timer = ticks;
        ++powerUpCount;
        DropGlow();
    } else if (ticks > timer) {
        timer = ticks;
    }
}

void Item::TransferPowerUpsFrom(Item& source) {
    if (source.powerUpCount <= 0)
        return;
    // Going through AddPowerUp keeps the longer of the two timers for each kind. Each source timer
    // is zeroed whether or not it was running.
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        if (source.powerUpTimers[kind] > 0)
            AddPowerUp(kind, source.powerUpTimers[kind]);
        source.powerUpTimers[kind] = 0;
    }
    source.powerUpCount = 0;
}

void Item::StartFlairFlash(int bits) {
    // flashOn keeps its value until the next Update recomputes it from the timer.
    flashTimer = 100;
    flashFlairs = bits;
}

bool Item::FlashFlairDifference(Item& a, Item& b) {
    // Example: a with mask 4 and b with mask 12 flash 8 on b. Only one side ever flashes, and b is
    // checked first.
    int difference = b.flairMask & ~a.flairMask;
    if (difference != 0) {
        b.StartFlairFlash(difference);
        return true;
    }
    difference = a.flairMask & ~b.flairMask;
    if (difference != 0) {
        a.StartFlairFlash(difference);
        return true;
    }
    return false;
}

void Item::CopyStateTo(Item& target) {
    // The glow is dropped before the look changes. CreateFizz runs after displayType is set, so a
    // drink target gets its own bubbles; it does nothing if the target already has some.
    target.DropGlow();
    target.displayType = displayType;
    target.CreateFizz();
    target.SetPosition(x, y);
    target.vx = vx;
    target.vy = vy;
    target.sortKey = sortKey;
    target.powerUpCount = powerUpCount;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind)
        target.powerUpTimers[kind] = powerUpTimers[kind];
    target.isPart = isPart;
    target.flairs = flairs;
    target.flairMask = flairMask;
}

int Item::GetTopOffsetWithFlairs() const {
    int offset = GetTopOffset();
    if (flairMask & (kCondimentFlairs | FLAIR_CHERRY))
        offset += 10;
    return offset;
}

float Item::DistanceSquaredTo(const Lumo::Vector2& point) const {
    float dx = x - point.x;
    float dy = y - point.y;
    return dx * dx + dy * dy;
}

int Item::CentreDistanceSquared(int px, int py) {
    Lumo::Rect bounds = GetBounds();
    float cx = static_cast<float>(bounds.x + bounds.width / 2);
    float cy = static_cast<float>(bounds.y + bounds.height / 2);
    return static_cast<int>((cx - px) * (cx - px) + (cy - py) * (cy - py));
}

bool Item::Overlaps(Item& other, int margin) {
    Lumo::Rect a = GetBounds();
    Lumo::Rect b = other.GetBounds();
    int left = std::max(a.x - margin, b.x - margin);
    int right = std::min(a.x + a.width + margin, b.x + b.width + margin);
    int top = std::max(a.y - margin, b.y - margin);
    int bottom = std::min(a.y + a.height + margin, b.y + b.height + margin);
    // The comparisons are strict: with margin 0, edges meeting at x 100 give right 100 and left
    // 100, so no overlap.
    return right > left && bottom > top;
}

} // namespace Mervale
