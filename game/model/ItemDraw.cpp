// Drawing of single items: the picture with its glow and brightening, flair pictures, condiment icons,
// power-up markers, container fronts and backs, the fizz, and the off-screen rendering a glow is built from.
#include "game/model/Item.h"

#include "game/model/BubbleSystem.h"
#include "game/model/CoordRecord.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameNames.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Mervale {

namespace {

// Sundae sizes pick between small and large flair pictures and their offsets.
bool IsSmallSundae(int type) {
    return type == ITEM_SMALLVANILLASUNDAE || type == ITEM_SMALLCHOCOLATESUNDAE || type == ITEM_SMALLSTRAWBERRYSUNDAE;
}

bool IsLargeSundae(int type) {
    return type == ITEM_LARGEVANILLASUNDAE || type == ITEM_LARGECHOCOLATESUNDAE || type == ITEM_LARGESTRAWBERRYSUNDAE;
}

// Brightening of a highlighted flair picture, condiment icon and power-up marker.
constexpr int kFlairBrightness = 64;
// Brightness added when a condiment icon is lit.
constexpr int kIconBrightness = 40;
// Brightness added when a power-up marker is lit.
constexpr int kMarkerBrightness = 160;
// Power-up markers stand this far apart; in their last 300 ticks they blink every 20.
constexpr int kMarkerSpacing = 16;

} // namespace

void Item::Draw(Lumo::Graphics& g) {
    // The picture's top-left is the item position minus the display record's origin.
    const CoordRecord& record = DisplayRecord();
    float left = x - record.ox;
    float top = y - record.oy;
    Lumo::Image* picture = GetCachedImageCopy(kItemPictureBase + displayType, DrawPictureCopies);
    // When specific flairs are flashing (flashFlairs nonzero), only those flairs light up in
    // DrawFlair, and the item's picture stays unlit.
    bool lit = highlighted || (flashOn && flashFlairs == 0);
    // The glow is drawn before the picture so it sits behind it. Parts get no glow of their own,
    // and nothing is drawn when EnsureCachedImage fails.
    if (lit && !isPart && EnsureCachedImage()) {
        Lumo::Rect bounds = GetDrawBounds();
        DrawGlow(g, glowImage.get(), bounds.x, bounds.y, GlowSize, flashOn, 255);
    }
    if (picture != nullptr) {
        g.DrawImage(picture, static_cast<int>(left), static_cast<int>(top));
        if (lit)
            DrawImageAdditive(g, picture, static_cast<int>(left), static_cast<int>(top), record.brightness);
    }
    if (fizz && showFizz)
        DrawFizz(g);
    if (!flairs.empty())
        DrawFlairs(g, left, top);
    // Order matters for overlap: glow, picture, fizz, flairs, then power-up markers on top.
    if (powerUpCount > 0)
        DrawPowerUps(g, static_cast<int>(x), static_cast<int>(y));
}

void Item::DrawDebug(Lumo::Graphics& g) {
    Lumo::Rect bounds = GetBounds();
    g.SetColor(Lumo::Color(0x00FF00u, 96));
    g.FillRect(bounds);
    g.SetColor(Lumo::Color(0, 0, 0, 255));
    // The -1 offset centres the 3×3 black square on the bounds' middle pixel.
    g.FillRect(bounds.x + bounds.width / 2 - 1, bounds.y + bounds.height / 2 - 1, 3, 3);
}

void Item::BuildGlowFromRendering() {
    // Built once; later calls keep the existing glow.
    if (glowImage)
        return;
    bool savedFlashOn = flashOn;
    bool savedHighlighted = highlighted;
    float savedX = x;
    float savedY = y;
    // Clearing the lit state keeps the rendering unbrightened, and it also makes Draw skip its
    // glow branch, so building the glow cannot ask for the glow again.
    flashOn = false;
    highlighted = false;
    x = 0;
    y = 0;
    Lumo::Rect bounds = GetDrawBounds();
    std::unique_ptr<Lumo::MemoryImage> rendering(new Lumo::MemoryImage());
    rendering->Create(bounds.width, bounds.height);
    rendering->PresetAlphaFlags(true, true);
    // The bounds were taken with the item at (0, 0), so shifting it by -bounds moves the drawing's
    // top-left to the image origin. For example, bounds at (-20, -30) put the item at (20, 30).
    x = static_cast<float>(-bounds.x);
    y = static_cast<float>(-bounds.y);
    {
        // The inner scope ends this Graphics object before MakeGlowImage reads the rendering.
        Lumo::Graphics g(rendering.get());
        // DrawPowerUps returns early while this switch is set, so markers stay out of the glow
        // shape.
        GlowRenderSwitch = true;
        Draw(g);
        GlowRenderSwitch = false;
    }
    glowImage.reset(MakeGlowImage(rendering.get(), Lumo::Color(GlowColor, 255), GlowSize, nullptr));
    // Restores the saved state, so the item draws and sits as before.
    flashOn = savedFlashOn;
    highlighted = savedHighlighted;
    x = savedX;
    y = savedY;
}

void Item::DrawFizz(Lumo::Graphics& g) {
    if (!fizz)
        return;
    int dx = static_cast<int>(x);
    int dy = static_cast<int>(y);
    // The fizz draws relative to the origin, so it is shifted to the item's position and shifted
    // back afterwards.
    g.Translate(dx, dy);
    fizz->Draw(g);
    g.Translate(-dx, -dy);
}

void Item::DrawWithHooks(Lumo::Graphics& g) {
    // Both hooks run only in the large-screen layout: the touch hint before the item and the item
    // hook after it.
    if (IsLargeScreenLayout())
        TouchHintHook(x, y, 1.2f);
    Draw(g);
    if (IsLargeScreenLayout())
        ItemDrawHook();
}

void Item::DrawFlairs(Lumo::Graphics& g, float left, float top) {
    for (int flair : flairs)
        DrawFlair(g, flair, left, top);
    // Condiment icons are drawn only when at least one condiment bit is set and the item is not a
    // part.
    if ((flairMask & kCondimentFlairs) && !isPart)
        DrawCondimentIcons(*this, g, flairMask, highlighted, flashOn, flashFlairs);
}

void Item::DrawFlair(Lumo::Graphics& g, int bit, float left, float top) {
    // Each (bit, sundae size) case picks a picture and an offset from the picture's top-left. Any
    // combination not listed, such as sprinkles on a non-sundae, draws nothing.
    bool small = IsSmallSundae(displayType);
    bool large = IsLargeSundae(displayType);
    bool fudge = (flairMask & FLAIR_HOTFUDGE) != 0;
    bool both = fudge && (flairMask & FLAIR_SPRINKLES);
    int id = -1;
    int dx = 0;
    int dy = 0;
    if (bit == FLAIR_HOTFUDGE && (small || large)) {
        id = small ? IMAGE_FLAIR_HOTFUDGE_SM_ID : IMAGE_FLAIR_HOTFUDGE_LG_ID;
    } else if (bit == FLAIR_SPRINKLES && small) {
        id = fudge ? IMAGE_SPRINKLES_FUDGE_SM_ID : IMAGE_SPRINKLES_SM_ID;
        dx = 2;
    } else if (bit == FLAIR_SPRINKLES && large) {
        id = fudge ? IMAGE_SPRINKLES_FUDGE_LG_ID : IMAGE_SPRINKLES_LG_ID;
        dx = 2;
        dy = fudge ? -2 : 0;
    } else if (bit == FLAIR_CHERRY && displayType == ITEM_SPRINKLES) {
        id = IMAGE_CHERRY_ID;
        dx = 15;
        dy = -20;
    } else if (bit == FLAIR_CHERRY && small) {
        id = IMAGE_CHERRY_ID;
        // With both fudge and sprinkles the cherry sits lower. On a small sundae it goes at
        // (left+6, top-13) instead of (left+9, top-20).
        dx = both ? 6 : 9;
        dy = both ? -13 : -20;
    } else if (bit == FLAIR_CHERRY && large) {
        id = IMAGE_CHERRY_ID;
        dx = both ? 7 : 10;
        dy = both ? -10 : -15;
    }
    if (id < 0)
        return;
    Lumo::Image* picture = GetCachedImageCopy(id, DrawPictureCopies);
    if (picture == nullptr)
        return;
    int px = static_cast<int>(dx + left);
    int py = static_cast<int>(dy + top);
    bool lit = highlighted || flashOn;
    // When some flairs flash, this flair is lit only if its own bit flashes and the flash is on,
    // and then it also gets a glow.
    if (flashFlairs != 0) {
        lit = (flashFlairs & bit) != 0 && flashOn;
        if (lit)
            DrawGlow(g, GetGlowImage(picture, GlowSize), px, py, GlowSize, true, 255);
    }
    DrawLit(g, picture, px, py, kFlairBrightness, lit);
}

void Item::DrawCondimentIcons(Item& anchor, Lumo::Graphics& g, int flairBits, bool isHighlighted, bool isFlashOn,
                              int flashingFlairs) {
    const CoordRecord& record = anchor.DisplayRecord();
    // A record whose condimenticony is below -999 draws no dip cup and no icons.
    if (record.condimenticony < -999)
        return;
    if (anchor.displayType == ITEM_SNACKTRAY) {
        // Priority for the tray's dip cup: mustard over mayo, with ketchup when neither is set.
        // The cup is drawn whenever this runs for a snack tray.
        int cup = (flairBits & FLAIR_MUSTARD) ? IMAGE_SNACKDIP_MUSTARD_ID
                  : (flairBits & FLAIR_MAYO)  ? IMAGE_SNACKDIP_MAYO_ID
                                              : IMAGE_SNACKDIP_KETCHUP_ID;
        Lumo::Image* picture = GetCachedImageCopy(cup, DrawPictureCopies);
        if (picture != nullptr)
            g.DrawImage(picture, static_cast<int>(anchor.x - record.ox + 10),
                        static_cast<int>(anchor.y - record.oy + 16));
    }
    const int bits[] = {FLAIR_KETCHUP, FLAIR_MUSTARD, FLAIR_MAYO};
    const int icons[] = {IMAGE_KETCHUP_ICON_ID, IMAGE_MUSTARD_ICON_ID, IMAGE_MAYO_ICON_ID};
    int count = 0;
    for (int bit : bits)
        count += (flairBits & bit) ? 1 : 0;
    Lumo::Image* ketchup = GetCachedImageCopy(IMAGE_KETCHUP_ICON_ID, DrawPictureCopies);
    // All icons are spaced by the ketchup icon's size. If that picture is missing, w and h are 0
    // and the icons stack at one point.
    int w = ketchup ? ketchup->GetWidth() : 0;
    int h = ketchup ? ketchup->GetHeight() : 0;
    // The row is centred on condimenticonx. For example, two icons 20 wide start 20 pixels left of
    // that point.
    int cx = static_cast<int>(record.condimenticonx + anchor.x) - (w * count) / 2;
    int cy = static_cast<int>(record.condimenticony + (anchor.y - h / 2));
    for (int i = 0; i < 3; ++i) {
        if ((flairBits & bits[i]) == 0)
            continue;
        bool lit = flashingFlairs == 0 ? (isHighlighted || isFlashOn) : ((flashingFlairs & bits[i]) && isFlashOn);
        // With all three condiments, the mustard icon is raised 4 pixels.
        int iy = (bits[i] == FLAIR_MUSTARD && count == 3) ? cy - 4 : cy;
        Lumo::Image* icon = GetCachedImageCopy(icons[i], DrawPictureCopies);
        if (icon != nullptr) {
            if (isFlashOn && lit)
                DrawGlow(g, GetGlowImage(icon, GlowSize), cx, iy, GlowSize, true, 255);
            DrawLit(g, icon, cx, iy, kIconBrightness, lit);
        }
        cx += w;
    }
}

void Item::DrawPowerUps(Lumo::Graphics& g, int px, int py) {
    // Skipped while the glow is being built, so markers never shape the glow.
    if (powerUpCount <= 0 || GlowRenderSwitch)
        return;
    const CoordRecord& record = DisplayRecord();
    // The row is centred on the record's power-up point, and each kind with a running timer takes
    // a 16-pixel slot.
    int mx = px + record.pux - (powerUpCount * kMarkerSpacing) / 2;
    int my = py + record.puy;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        int timer = powerUpTimers[kind];
        if (timer <= 0)
            continue;
        // A hidden blink still advances the slot, so the other markers keep their places. For
        // example, timer 270 gives 270/20 = 13, odd, so hidden; timer 250 gives 12, so shown.
        if (timer <= 300 && (timer / 20) % 2 != 0) {
            mx += kMarkerSpacing;
            continue;
        }
        // Marker pictures are read at consecutive ids from the cookie's, one per kind.
        Lumo::Image* marker = FetchImageById(IMAGE_POWERUP_COOKIE_ID + kind);
        if (marker != nullptr) {
            int columns = marker->mColumns;
            int rows = marker->mRows > 0 ? marker->mRows : 1;
            // Multi-column strips step a column every 20 ticks; otherwise rows step every 4 ticks.
            int cel = columns >= 2 ? (timer / 20) % columns : (timer / 4) % rows;
            DrawCelLit(g, marker, mx, my, marker->GetCelRect(cel), kMarkerBrightness, highlighted || flashOn);
        }
        mx += kMarkerSpacing;
    }
}

void Item::DrawPowerUpMarkers(Lumo::Graphics& g) {
    if (powerUpCount <= 0)
        return;
    // Markers on a sandwich sit 10 pixels lower.
    int py = static_cast<int>(type == ITEM_SANDWICH ? y + 10 : y);
    DrawPowerUps(g, static_cast<int>(x), py);
}

void Item::DrawContainerBack(Lumo::Graphics& g) {
    Lumo::Image* back = GetContainerBackImage(displayType);
    if (back == nullptr)
        return;
    const CoordRecord& record = DisplayRecord();
    // The back shares the item picture's top-left and is drawn only for display types that have a
    // back image.
    g.DrawImage(back, static_cast<int>(x - record.ox), static_cast<int>(y - record.oy));
}

void Item::DrawContainerFront(Lumo::Graphics& g) {
    Lumo::Image* front = GetContainerFrontImage(displayType);
    if (front == nullptr)
        return;
    const CoordRecord& record = DisplayRecord();
    // The front shares the item picture's top-left and is drawn only for display types that have a
    // front image.
    g.DrawImage(front, static_cast<int>(x - record.ox), static_cast<int>(y - record.oy));
}

} // namespace Mervale
