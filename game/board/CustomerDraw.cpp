// Customer: the diner picture with its animations and poses, and the second pass over the stations: hearts, the
// order bubble or payment bubble, the patience meter and the items flying into the bubble.
#include "base/LazyTransform.h"
#include "game/board/Board.h"
#include "game/board/Customer.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/Interpolation.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Mervale {

namespace {

// Indexed by customer type, this is the shift of the diner picture from the customer's point that
// DinerRect adds. CustomerDrawOffset returns {0, 3} instead for a type outside the table.
const CustomerOffset kDrawOffsets[kCustomerTypeCount] = {{15, 3},  {15, 3},   {5, 3},  {20, 4},    {0, -7},
                                                         {25, -2}, {10, 3},   {0, -7}, {-20, -17}, {-25, 33},
                                                         {20, 3},  {-15, -2}, {25, 3}, {-25, -17}, {-5, 31}};
// Both tables hold 1-based cels, so Draw subtracts 1. The displeased cel shows after paying once
// waited had reached T3. The angry cel shows for the first 100 ticks of each 250-tick impatience
// cycle.
const int kDispleasedCell[kCustomerTypeCount] = {1, 1, 1, 7, 1, 4, 4, 5, 1, 1, 3, 6, 1, 1, 5};
const int kAngryCell[kCustomerTypeCount] = {1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 3, 1, 1, 1, 1};

// Each entry is in ParseCellList's text form, "cel:hold" pieces separated by commas. A piece with
// no ":hold" keeps hold 0. Draw plays these by seatedTicks while nothing else applies.
const char* const kWaitAnims[kCustomerTypeCount] = {
    "1:200,4:100,1:100,5:100,1:100,4:200,5:100",
    "2:10,3:10,2:10,3:200,2:10,3:300",
    "2,3,2,4,2,3,2:200",
    "1:200,2,3:100,2,1:300,2,3:150,2",
    "1:250,2,3,4:80,2,1:200,2,3,4:30,2,1",
    "5:200,4,3,2,1:150,2,3,4,5:300,4,3,2,1:200,2,3,4",
    "1:200,5,6,7:200,6,5,1:300,5,6,7:150,6,5",
    "2,3:40,4,5:200,2,3:70,4,5:250",
    "3:200,4,5:40,4,3:250,4,5:70,4,2,1:150,2",
    "3:200,2,1:75,2,3:300,2,1:100,2",
    "3:225,2,1:150,2,3:250,2,1:130,2",
    "1:200,7:20,1:200,7:20,1:20,7:20",
    "1:200,2,3:200,2,1:200,2,3,4:300,3,2",
    "1:100,8,9:200,8,1:200",
    "1:200,2,3,4:200,3,2,1:200,2,3,4:300,3,2",
};
// Draw plays these by the impatience counter's position past 100 within each 250-tick cycle.
// LoadAnimations appends cel 1, held 100 ticks, to each.
const char* const kImpatientAnims[kCustomerTypeCount] = {
    "1,2,3,2,1,4,1,2,3,2,1",
    "1:50,2,3:100,2,1",
    "1,2,3,2,4,2,3,2:500",
    "1,4,5,6,7:200",
    "1,2,3,4:50,2,5,6,1",
    "1,2,3,4,5:300",
    "1,2,3,4:100,3,2,1",
    "2,3:150,4,5:500",
    "2,3:500",
    "1,2,3:100,2",
    "3,2,1:500",
    "1,2,3,4,5,6:500",
    "1,2,3,4,5,4,3,2,1,2,3,4,5,4,3,2,1",
    "1,2,3,2,1,4,5,4,1,2,3,2,1:500",
    "1,2,5,6,5,6,5,6,5:75,2,1",
};
// These are played by paidTicks. For types 1 to 10, LoadAnimations shifts every cel but 1 past the
// impatient cels.
const char* const kHappyAnims[kCustomerTypeCount] = {
    "1,5,6,7,6,7,6,7,8",
    "1,2,3,2,4,2,4",
    "1,2,3,4,5,6,7,6,5,4,5,6,7,6,5,4,3",
    "1,2,3,4,5,4,3,6,3,4,5,4,3",
    "1,2,3,2,1,4,5,4,1,2,3,2,1",
    "1,2,3,4,3,4,3,4",
    "1,2,3,4,5,4,5,4,5",
    "1,2,3,2,1,2,3,2,1",
    "4,5,6,5,4,5,6",
    "1,2,3,4,5,4,5,4,5,4,3,2,1",
    "1,2,1,3,1,2,1,3,1",
    "1,7,8,7,1,9,10,9",
    "6,7,8,9,8,10,8,9,8,10,8,9,8,10",
    "1,6,1,7,1,6,1,7,1",
    "8,9,10,11,10,11,10,11",
};

// Every table lookup and picture fetch goes through this check, so an unknown type gets fallbacks
// instead of reading past a table.
bool IsKnownType(int type) {
    return type >= 0 && type < kCustomerTypeCount;
}

// Picture ids are consecutive by type from kCustomerPictureBase. An unknown type gives nullptr,
// and Draw and DinerRect then draw nothing.
Lumo::Image* CustomerPicture(int type) {
    return IsKnownType(type) ? FetchImageById(kCustomerPictureBase + type) : nullptr;
}

void FillRect(Lumo::Graphics& g, int x, int y, int w, int h, uint32_t rgb) {
    g.SetColor(Lumo::Color(rgb));
    g.FillRect(x, y, w, h);
}

} // namespace

CustomerOffset CustomerDrawOffset(int type) {
    return IsKnownType(type) ? kDrawOffsets[type] : CustomerOffset{0, 3};
}

// Each piece is read with "%d:%d"; the loop ends at the terminating zero, so an empty text gives
// an empty animation. For example, "3:200,2" with offset 0 gives frames {2, 1} and delays {200,
// 0}, and with offset 5 it gives frames {7, 6}.
std::unique_ptr<Lumo::ImageAnimInfo> ParseCellList(const char* text, int offset) {
    auto anim = std::make_unique<Lumo::ImageAnimInfo>();
    const char* piece = text;
    while (piece != nullptr && *piece != 0) {
        int cell = 0;
        int hold = 0;
        std::sscanf(piece, "%d:%d", &cell, &hold);
        // Cel 1 always maps to frame 0, whatever the offset, so every animation can return to the
        // base pose.
        anim->mFrameMap.push_back(cell == 1 ? 0 : cell + offset - 1);
        anim->mPerFrameDelays.push_back(hold);
        // The scan resumes just after the next comma; when there is no comma left, the loop ends.
        piece = std::strchr(piece, ',');
        if (piece != nullptr)
            ++piece;
    }
    return anim;
}

// Draw returns early until waitingAnim exists, and it reads all three animations, so this must run
// before a customer is drawn. Without a picture, each animation is computed against a single cel.
void Customer::LoadAnimations() {
    int type = customerType;
    Lumo::Image* picture = CustomerPicture(type);
    int cels = picture != nullptr ? picture->GetCelCount() : 1;
    auto finish = [cels](Lumo::ImageAnimInfo& anim, int mode) {
        anim.mType = mode;
        anim.mFrameDelay = 8;
        anim.Compute(cels, 0, 0);
    };
    impatientAnim = ParseCellList(IsKnownType(type) ? kImpatientAnims[type] : "1", 0);
    // This trailing frame holds the base pose for 100 ticks at the end of the impatient sequence.
    impatientAnim->mFrameMap.push_back(0);
    impatientAnim->mPerFrameDelays.push_back(100);
    finish(*impatientAnim, 3);

    // For types 1 to 10 other than 8, the happy cels are numbered past the largest impatient
    // frame. Example, type 3: "1,4,5,6,7:200" maps to frames {0,3,4,5,6,0}, the largest is 6, so
    // happy cel 2 becomes frame 7. Type 8 uses 5, and the other types use 0.
    int offset = 0;
    if (IsKnownType(type) && type != 0 && type < 11) {
        if (type == 8) {
            offset = 5;
        } else {
            for (int cell : impatientAnim->mFrameMap)
                offset = std::max(offset, cell);
        }
    }
    happyAnim = ParseCellList(IsKnownType(type) ? kHappyAnims[type] : "1", offset);
    finish(*happyAnim, Lumo::ANIM_ONCE);
    waitingAnim = ParseCellList(IsKnownType(type) ? kWaitAnims[type] : "1", 0);
    finish(*waitingAnim, 3);
}

// ---------------------------------------------------------------------------------------------------------------
// First pass

Lumo::Rect Customer::DinerRect() const {
    Lumo::Image* picture = CustomerPicture(customerType);
    if (picture == nullptr)
        return Lumo::Rect();
    CustomerOffset offset = CustomerDrawOffset(customerType);
    // The picture's corner lies 160 px left of x and 8 px below y, plus the type's offset. It sits
    // 4 px lower per walk tick, so it is 120 px down when the walk-in starts at 30.
    return Lumo::Rect(x + slideOffset + offset.x - 160, y + 4 * walk + offset.y + 8, picture->GetCelWidth(),
                      picture->GetCelHeight());
}

void Customer::Draw(Lumo::Graphics& g) {
    Lumo::Image* picture = CustomerPicture(customerType);
    if (picture == nullptr || !waitingAnim)
        return;
    const Lumo::Rect drawn = DinerRect();
    int px = drawn.x;
    int py = drawn.y;
    int type = IsKnownType(customerType) ? customerType : 0;
    int cel = 0;
    bool tinted = false;
    int dx = 0;
    int dy = 0;
    // Paying takes precedence over impatience. A customer that is impatient but whose order is
    // complete keeps cel 0, with no tint and no shake.
    if (paidTicks > 0) {
        cel = waited < thresholds[T3] ? happyAnim->GetFrame(paidTicks) : kDispleasedCell[type] - 1;
    } else if (impatienceCounter > 0) {
        if (!orderComplete) {
            int m = impatienceCounter % 250;
            cel = m < 100 ? kAngryCell[type] - 1 : impatientAnim->GetFrame(m - 100);
            // The tint loses 50 green and blue for every full 250 ticks waited past
            // impatienceStart, and never goes below 80. Example: 600 ticks past gives 600/250 = 2,
            // so 155.
            int green = std::clamp(255 - 50 * ((waited - impatienceStart) / 250), 80, 255);
            g.SetColor(Lumo::Color(255, green, green));
            g.SetColorizeImages(true);
            tinted = true;
            dx = shakeX;
            dy = shakeY;
        }
    } else {
        cel = waitingAnim->GetFrame(seatedTicks);
    }
    // The shake is translated and then undone around the single draw, so the stations drawn
    // afterwards are not shifted.
    g.Translate(dx, dy);
    DrawCelLit(g, picture, px, py, picture->GetCelRect(cel), HighlightAlpha(64), highlighted || highlightFade > 0);
    g.Translate(-dx, -dy);
    if (tinted)
        g.SetColorizeImages(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Second pass

void Customer::DrawOrder(Lumo::Graphics& g) {
    if (!ShowsOrder())
        return;
    // Hearts are drawn before the bubble, so the bubble covers them. The bubble, meter and flights
    // share the point (x, y + 4 x walk), which lowers them with the walking diner.
    if (!hearts.empty())
        DrawHearts(g);
    int a = x;
    int b = y + 4 * walk;
    DrawOrderBubble(g, a, b);
    DrawPatienceMeter(g, a - 16, b + 43);
    DrawFlights(g, a, b);
}

void Customer::DrawHearts(Lumo::Graphics& g) {
    Lumo::Image* heart = FetchImageById(IMAGE_HAPPY_HEART_ID);
    if (heart == nullptr)
        return;
    g.Translate(slideOffset, 0);
    for (const HeartParticle& h : hearts) {
        // A negative age is a heart that has not started; it is skipped until Update ages it to 0.
        if (h.age < 0)
            continue;
        float scale = RampFloat(h.age, 0.1f, 1.3f, 1.0f, 20, 10);
        // A heart fades over the last 10 ticks of its life. Example: life 50 and age 45 give alpha
        // 5 x 255 / 10 = 127.
        bool fading = h.life - h.age <= 10;
        if (fading) {
            g.SetColor(Lumo::Color(255, 255, 255, (h.life - h.age) * 255 / 10));
            g.SetColorizeImages(true);
        }
        // The heart sways up to 10 px sideways, at 10 degrees of phase per tick, and rises 1 px
        // per tick from its start.
        double angle = (h.phase + 10.0 * h.age) * M_PI / 180.0;
        int hx = static_cast<int>(std::sin(angle) * 10.0 + h.x);
        int hy = static_cast<int>(h.y - static_cast<float>(h.age));
        Lumo::LazyTransform transform;
        transform.Scale(scale, scale);
        g.DrawImageTransform(heart, transform, static_cast<float>(hx), static_cast<float>(hy));
        if (fading)
            g.SetColorizeImages(false);
    }
    g.Translate(-slideOffset, 0);
}

int Customer::BubbleImageId() const {
    if (waited < thresholds[T1])
        return IMAGE_SPEECHBUBBLE_ID;
    return waited < thresholds[T3] ? IMAGE_SPEECHBUBBLE_YELLOW_ID : IMAGE_SPEECHBUBBLE_RED_ID;
}

void Customer::DrawOrderBubble(Lumo::Graphics& g, int a, int b) {
    // The bubble's corner is 81 px left of and 45 px above the customer's point.
    int c = a - 81;
    int d = b - 45;
    if (Lumo::Image* bubble = FetchImageById(BubbleImageId()))
        g.DrawImage(bubble, c, d);
    if (ShowsPaymentBubble()) {
        DrawPaymentBubble(g, a, b);
        return;
    }
    Lumo::Image* check = FetchImageById(IMAGE_CHECKMARK_ID);
    g.Translate(a, b);
    for (OrderLine& line : order) {
        Item& item = *line.item;
        int n = line.wanted;
        // Items still flying into the bubble do not count as served yet. Example: wanted 3, served
        // 2 with one flight gives s = 1.
        int s = line.served - static_cast<int>(line.flights.size());
        bool wasHighlighted = item.highlighted;
        for (int i = 0; i < n; ++i) {
            // Copy i of n is drawn (n-1-i) x 8 px left and (n-1-i) x 4 px up, so the last copy
            // sits at the item's own spot.
            int ox = (i - n) * 8 + 8;
            int oy = (i - n) * 4 + 4;
            // Only the first unserved copy carries the item's highlight. The saved flag is
            // restored after the loop, so the item's own state is unchanged.
            item.highlighted = wasHighlighted && i == s;
            // Copies before s are drawn with the global DrawPictureCopies set. It is cleared after
            // each copy, so nothing drawn later picks it up.
            DrawPictureCopies = i < s;
            g.Translate(ox, oy);
            item.Draw(g);
            g.Translate(-ox, -oy);
            DrawPictureCopies = false;
        }
        item.highlighted = wasHighlighted;
        item.DrawFizz(g);
        // The checkmark appears only when every copy is served and nothing is still flying in.
        if (s == n && check != nullptr)
            g.DrawImage(check, static_cast<int>(item.x + 5 - static_cast<float>(check->GetWidth() / 2)),
                        static_cast<int>(item.y + 5 - static_cast<float>(check->GetHeight())));
    }
    g.Translate(-a, -b);
}

void Customer::DrawPaymentBubble(Lumo::Graphics& g, int a, int b) {
    // Stars run from 1 to 5 and index the tables directly; entry 0 is never read.
    int stars = GetServiceStars();
    int c = a - 81;
    int d = b - 45;
    if (LocalizeSwitch) {
        Lumo::Font* font = FetchFontById(FONT_MEDIUM_OUTLINE_2_ID);
        if (font != nullptr) {
            static const uint32_t kText[] = {0, 0x7D0202, 0x7D0202, 0x885716, 0x00811E, 0x025215};
            static const uint32_t kOutline[] = {0, 0xEEC5C4, 0xEEC5C4, 0xFCFFD2, 0x00F723, 0x00F723};
            int index = STR_SERVICE_RATINGS + stars - 1;
            // Each rating string can carry its own "dy", which shifts the text vertically.
            int dy = GetGameStringInt(index, "dy", 0);
            font->SetLayerColorAdd("Outline", Lumo::Color(kOutline[stars]));
            g.SetFont(font);
            g.SetColor(Lumo::Color(kText[stars]));
            g.WriteWordWrapped(Lumo::Rect(a - 80, b + dy - 40, 160, 0), GetGameString(index), 17, 0);
        }
        int starId = stars <= 2 ? IMAGE_RED_STAR_ID : (stars == 3 ? IMAGE_YELLOW_STAR_ID : IMAGE_GREEN_STAR_ID);
        if (Lumo::Image* star = FetchImageById(starId)) {
            int w = star->GetWidth();
            // The row is stars x w wide plus 1 px gaps, and sx centres it. Example: w = 20 and 3
            // stars give (3 + 60 - 1) / 2 = 31, so the stars start at a - 31, a - 10 and a + 11.
            int sx = a - (stars + w * stars - 1) / 2;
            for (int i = 0; i < stars; ++i)
                g.DrawImage(star, sx + i * (w + 1), b);
        }
    } else {
        // Without LocalizeSwitch, one prebuilt picture per star count is drawn at that count's
        // offset from the bubble's corner.
        static const int kDx[] = {0, 51, 49, 49, 44, 36};
        static const int kDy[] = {0, 17, 7, 8, 7, 7};
        if (Lumo::Image* rating = FetchImageById(IMAGE_SERVICE_1_ID + stars - 1))
            g.DrawImage(rating, c + kDx[stars], d + kDy[stars]);
    }
    if (tip != 0) {
        if (Lumo::Font* small = FetchFontById(FONT_SMALL_ID)) {
            Lumo::UniString text = FormatGameString(STR_TIP, FormatMoney(tip, true));
            g.SetFont(small);
            g.SetColor(Lumo::Color(0, 0, 0));
            g.DrawString(text, a - g.StringWidth(text) / 2, b + 30);
        }
    }
}

void Customer::DrawPatienceMeter(Lumo::Graphics& g, int px, int py) {
    // The frame picture is chosen by patienceBubbles, clamped to 1..6.
    int n = std::clamp(patienceBubbles, 1, 6);
    Lumo::Image* frame = FetchImageById(IMAGE_BUBBLE1_ID + n - 1);
    if (frame == nullptr)
        return;
    int boxX = px + 3;
    int boxY = py + 3;
    int boxW = frame->GetWidth() - 6;
    int boxH = frame->GetHeight() - 6;
    FillRect(g, boxX, boxY, boxW, boxH, 0x81809F);
    // Clamping T5 to at least 1 keeps the division defined. The bar shrinks as patience runs out.
    // Example: boxW 60, T5 3000 and waited 1000 give a bar 40 px wide.
    int t5 = std::max(thresholds[T5], 1);
    int left = std::clamp(t5 - waited, 0, t5);
    int barW = static_cast<int>(int64_t(boxW) * left / t5);
    uint32_t colour = waited < thresholds[T1] ? 0xFFFFFF : (waited < thresholds[T3] ? 0xFFFF00 : 0xFF0000);
    bool happy = board != nullptr && board->happyTimer > 0;
    // From 100 ticks before T1, a seated and waiting customer's bar hides every other 15 ticks. It
    // stops blinking while the happy power-up runs or the robot serves.
    bool blinkOff =
        waited > thresholds[T1] - 100 && IsSeatedAndWaiting() && !happy && !robotServed && (waited / 15) % 2 == 0;
    if (!blinkOff)
        FillRect(g, boxX, boxY, barW, boxH, colour);
    g.DrawImage(frame, px, py);

    if (!happy)
        return;
    Lumo::Image* icon = FetchImageById(IMAGE_POWERUP_ALLHAPPY_ID);
    if (icon == nullptr)
        return;
    int cels = std::max(icon->GetCelCount(), 1);
    int cel = (board->tick / 8) % cels;
    int ix = boxX + (boxW - icon->GetCelWidth()) / 2;
    int iy = boxY + boxH + 4;
    // During the 20-tick flight, t goes from 1 to 0, so the icon moves from the point where
    // MakeHappy started it to its place under the box.
    if (happyEffect > 0) {
        float t = static_cast<float>(happyEffect) / 20.0f;
        ix = static_cast<int>(happyEffectX * t + static_cast<float>(ix) * (1 - t));
        iy = static_cast<int>(happyEffectY * t + static_cast<float>(iy) * (1 - t));
    } else if (!(board->happyTimer > 200 || (board->happyTimer / 20) % 2 == 0)) {
        return;
    }
    g.DrawImageCel(icon, ix, iy, cel);
}

void Customer::DrawFlights(Lumo::Graphics& g, int a, int b) {
    // Flights are drawn after the bubble, in the same coordinates as the order's items, so they
    // pass over the bubble.
    g.Translate(a, b);
    for (OrderLine& line : order) {
        for (ItemFlight& flight : line.flights)
            flight.item->Draw(g);
    }
    g.Translate(-a, -b);
}

} // namespace Mervale
