/*
 * Takes in any placeable item dropped within reach, queues it in fallingItems and animates it into
 * the can, after which the lid animation plays. DropDistance picks the target and DropItem accepts
 * the drop; Discard does the bookkeeping and is also called directly. Update moves each queued
 * item: first up to the rim (falling 0), then down into the can (falling 1), where it is removed
 * and lidAnimation restarts. Draw reads the same list and counter: it draws items inside the can
 * clipped and shrunk under the top picture, and rising items over it.
 */
#include "game/board/TrashCan.h"

#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/DrawOps.h"
#include "game/model/GamePictures.h"
#include "game/model/Item.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

// One x, y row per lid cel, added to (176, 44) plus the reference delta; DrawLidCel refuses cels
// past 15, so the index stays within these 16 rows.
const int TrashLidOffsets[16][2] = {{226, 70}, {217, 78},  {201, 84},  {183, 86},  {163, 75},  {142, 75},
                                    {132, 94}, {133, 101}, {136, 107}, {144, 115}, {129, 127}, {105, 130},
                                    {86, 130}, {61, 127},  {41, 125},  {19, 125}};

TrashCan::TrashCan(Board* owner) : board(owner) {
    name = "trash";
}

TrashCan::~TrashCan() = default;

// Both tests must pass: the item's x lies in [x-25, x+25), and its bounds overlap the box from
// x-25 to x+25 and y-50 to y+20. For a can at (100, 200) and an item at (110, 190), ix = 110
// passes and the distance squared is 10*10 + 10*10 = 200.
bool TrashCan::DropDistance(Item* item, float* distanceSquared) {
    if (!item->IsPlaceable())
        return false;
    int ix = static_cast<int>(item->x);
    if (ix < x - 25 || ix >= x + 25)
        return false;
    Lumo::Rect bounds = item->GetBounds();
    if (!(bounds.x + bounds.width > x - 25 && bounds.y + bounds.height > y - 50 && bounds.x < x + 25 &&
          bounds.y < y + 20))
        return false;
    float dx = item->x - static_cast<float>(x);
    float dy = item->y - static_cast<float>(y);
    if (distanceSquared != nullptr)
        *distanceSquared = dx * dx + dy * dy;
    return true;
}

bool TrashCan::DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>*) {
    // A test only reports whether the item is placeable; an unplaceable item is refused in either
    // mode.
    if (testOnly || !item->IsPlaceable())
        return item->IsPlaceable();
    flashCounter = 0;
    // An item already above the rim (y - 10) starts in the falling phase; one below it first rises
    // in Update.
    item->falling = static_cast<float>(y - 10) > item->y ? 1 : 0;
    PlaySound(SOUND_RECYCLE_SLURP);
    Discard(item);
    // The tutorial hears of the item only after Discard has queued it and charged for it.
    board->services.tutorial->OnTrash(item);
    return true;
}

void TrashCan::Discard(Item* item) {
    // Without a profile the hint count and the save flag are skipped; the robot reaction, the
    // queueing and the charge still happen.
    if (MervaleProfile* profile = board->GetProfile()) {
        profile->trashHintCount = 100;
        profile->SetNeedsSave(true);
    }
    board->RobotReact(200);
    fallingItems.push_back(item);
    board->ChargeTrashDeduct(item, x, y - 16);
}

void TrashCan::Reset() {
    fallingItems.clear();
}

void TrashCan::Update() {
    Station::Update();
    // The counter runs from 1 up to 47 and then returns to 0; Update starts it at 1 whenever an
    // item lands in the can.
    if (lidAnimation > 0 && ++lidAnimation >= 48)
        lidAnimation = 0;
    float rim = static_cast<float>(y - 10);
    for (auto it = fallingItems.begin(); it != fallingItems.end();) {
        Item& item = **it;
        float ddx = static_cast<float>(x) - item.x;
        if (item.falling == 0) {
            // Rising phase: up is at most -1, so the item always moves upward. Its speed is
            // 100/sqrt(s) pixels, where the squared distance s is capped at 900. At 30 pixels
            // straight below the rim, vy = -30*100/900 = -3.3; at 60 pixels, vy = -6.7.
            float up = std::min(-1.0f, rim - item.y);
            float m = up * up + ddx * ddx;
            float s = std::min(m, 900.0f);
            item.vx = ddx * 100.0f / s;
            item.vy = up * 100.0f / s;
            item.SetPosition(item.x + item.vx, item.y + item.vy);
            // Near the rim the uncapped division gives large steps (up -1, ddx 0 gives vy -100),
            // so the item is snapped to (x, rim) and switches to falling.
            if (item.y <= rim + 1) {
                item.falling = 1;
                item.vy = 0;
                item.SetPosition(static_cast<float>(x), rim);
            }
            ++it;
            continue;
        }
        // Falling phase: vy = 100/distance to y+30, so the item speeds up as it nears the bottom:
        // 40 away gives 2.5, 10 away gives 10. Horizontally it closes a quarter of the gap per
        // tick, or the whole gap once a quarter is under one pixel.
        float down = std::max(1.0f, static_cast<float>(y + 30) - item.y);
        float m = down * down + ddx * ddx;
        item.vy = down * 100.0f / m;
        item.vx = std::fabs(ddx * 0.25f) < 1.0f ? ddx : ddx * 0.25f;
        item.SetPosition(item.x + item.vx, item.y + item.vy);
        // The item counts as landed once its top (y minus its top offset) reaches y+19; erase
        // returns the next iterator, so the loop neither skips nor revisits an entry.
        if (item.y - static_cast<float>(item.GetTopOffset()) >= static_cast<float>(y + 19)) {
            lidAnimation = 1;
            it = fallingItems.erase(it);
        } else {
            ++it;
        }
    }
}

// Built once and cached: the glow covers the right picture's last 60 columns (all of them when the
// picture is narrower) and at most its top 75 rows. For a width of 100 the source is x 40 to 100.
bool TrashCan::EnsureHighlightImage() {
    if (highlightImage)
        return true;
    Lumo::Image* right = FetchImageById(IMAGE_RECYCLER_RIGHT_ID);
    if (right == nullptr)
        return false;
    int w = right->GetWidth();
    int h = right->GetHeight();
    int left = std::max(0, w - 60);
    Lumo::Rect source(left, 0, w - left, std::min(h, 75));
    highlightImage.reset(MakeGlowImage(right, Lumo::Color(GlowColor, 255), GlowSize, &source));
    return highlightImage != nullptr;
}

void TrashCan::DrawLidCel(Lumo::Graphics& g, int cel, int alpha) {
    Lumo::Image* anim = FetchImageById(IMAGE_RECYCLER_ANIM_ID);
    // When lidAnimation is 47, Draw asks for the next cel, 47/3 + 1 = 16, which this check skips.
    if (anim == nullptr || cel > 15)
        return;
    g.SetColor(Lumo::Color(255, 255, 255, alpha));
    g.SetColorizeImages(true);
    g.DrawImageCel(anim, TrashLidOffsets[cel][0] + referenceDeltaX + 176,
                   TrashLidOffsets[cel][1] + referenceDeltaY + 44, cel);
    g.SetColorizeImages(false);
}

void TrashCan::Draw(Lumo::Graphics& g) {
    int dx = referenceDeltaX;
    int dy = referenceDeltaY;
    bool lit = highlighted || highlightFade > 0 || IsFlashLit();
    Lumo::Image* left = FetchImageById(IMAGE_RECYCLER_LEFT_ID);
    Lumo::Image* right = FetchImageById(IMAGE_RECYCLER_RIGHT_ID);
    if (lit) {
        int w = right != nullptr ? right->GetWidth() : 0;
        if (EnsureHighlightImage())
            DrawHighlight(g, highlightImage.get(), dx + 377 + std::max(0, w - 60), dy + 44);
        int level = HighlightAlpha(96);
        DrawLit(g, left, dx + 191, dy + 133, level, true);
        DrawLit(g, right, dx + 377, dy + 44, level, true);
    }
    if (lidAnimation > 0) {
        // Cross-fade between neighbouring cels, three ticks each. For a = 7, k = 1*255/3 = 85, so
        // cel 2 is drawn at alpha 170 and cel 3 at 85; when a % 3 is 0 only one cel is drawn, at
        // full alpha.
        int a = lidAnimation;
        int k = (a % 3) * 255 / 3;
        DrawLidCel(g, a / 3, 255 - k);
        if (a % 3 != 0)
            DrawLidCel(g, a / 3 + 1, k);
    }
    {
        // The clip is set on a separate Graphics built from g within this block. It limits falling
        // items to a 72-pixel column from x-37, reaching down to y+15, the can's opening.
        Lumo::Graphics clipped(g);
        clipped.ClipRect(x - 37, 0, 72, y + 15);
        for (auto& item : fallingItems) {
            if (item->falling == 0)
                continue;
            // The scale shrinks from 1 at y-10 to 0.2 at y+22 and below: an item at y+10 gives
            // (30-10)/40 = 0.5.
            float scale = std::clamp((static_cast<float>(y + 30) - item->y) / 40.0f, 0.2f, 1.0f);
            clipped.ScaleAbout(scale, scale, item->x, item->y);
            item->Draw(clipped);
            clipped.PopTransform();
        }
    }
    // The top picture covers the falling items; rising items are drawn after it, so they stay in
    // front.
    DrawLit(g, FetchImageById(IMAGE_RECYCLERTOP_ID), dx + 385, dy + 47, HighlightAlpha(64), lit);
    for (auto& item : fallingItems) {
        if (item->falling == 0)
            item->Draw(g);
    }
    if (lidAnimation > 0 || lit) {
        if (Lumo::Image* burg1 = FetchImageById(IMAGE_RECYCLER_BURG1_ID))
            g.DrawImage(burg1, 255, 160);
        if (Lumo::Image* burg2 = FetchImageById(IMAGE_RECYCLER_BURG2_ID))
            g.DrawImage(burg2, 172, 169);
    }
}

void TrashCan::DrawBackground(Lumo::Graphics& g) {
    int dx = referenceDeltaX;
    int dy = referenceDeltaY;
    if (Lumo::Image* shadow = FetchImageById(IMAGE_RECYCLER_SHADOW_ID))
        DrawShadow(g, shadow, dx + 168, dy + 104, 0);
    DrawLit(g, FetchImageById(IMAGE_RECYCLER_LEFT_ID), dx + 191, dy + 133, 96, highlighted);
    DrawLit(g, FetchImageById(IMAGE_RECYCLER_RIGHT_ID), dx + 377, dy + 44, 96, highlighted);
}

} // namespace Mervale
