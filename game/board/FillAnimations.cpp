// FillingStation: the pictures of a fill in progress, chosen by the product (soda pour, ice cream into a cup or
// onto a cola, shake mixing, sundae fill, fudge pour, side box fill, condiment squirt), and the fryer: the pieces
// resting in its basket, jittering and dropping into the box while it fries. Everything is drawn relative to the
// corner of the item's picture (its position less the display type's origin). Only the fryer's tick changes
// anything; it takes its jitter and drops from C rand, the generator the fryer has always used.
#include "game/board/FillingStation.h"

#include "base/LazyTransform.h"
#include "game/model/ComplexItem.h"
#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"
#include "game/model/Item.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Mervale {

namespace {

// Pictures by flavour (0 vanilla or cola, 1 chocolate or orange, 2 strawberry or lemon-lime), small then large.
const ResourceId kSodaLiquid[3][2] = {{IMAGE_SODAMID_COLA_SM_ID, IMAGE_SODAMID_COLA_LG_ID},
                                      {IMAGE_SODAMID_ORANGE_SM_ID, IMAGE_SODAMID_ORANGE_LG_ID},
                                      {IMAGE_SODAMID_LEMONLIME_SM_ID, IMAGE_SODAMID_LEMONLIME_LG_ID}};
// The float liquid is cola only, small then large, like the other pairs.
const ResourceId kFloatLiquid[2] = {IMAGE_FLOATMID_COLA_SM_ID, IMAGE_FLOATMID_COLA_LG_ID};
// The foam is chosen by the same flavour index as the soda liquid, 0 to 2.
const ResourceId kFoam[3] = {IMAGE_FIZZY_COLA_ID, IMAGE_FIZZY_ORANGE_ID, IMAGE_FIZZY_LIME_ID};
const ResourceId kCupFill[3][2] = {{IMAGE_FILL_VANILLA_SM_ID, IMAGE_FILL_VANILLA_LG_ID},
                                   {IMAGE_FILL_CHOCOLATE_SM_ID, IMAGE_FILL_CHOCOLATE_LG_ID},
                                   {IMAGE_FILL_STRAWBERRY_SM_ID, IMAGE_FILL_STRAWBERRY_LG_ID}};
const ResourceId kShake[3][2] = {{IMAGE_SHAKEMID_VANILLA_SM_ID, IMAGE_SHAKEMID_VANILLA_LG_ID},
                                 {IMAGE_SHAKEMID_CHOCOLATE_SM_ID, IMAGE_SHAKEMID_CHOCOLATE_LG_ID},
                                 {IMAGE_SHAKEMID_STRAWBERRY_SM_ID, IMAGE_SHAKEMID_STRAWBERRY_LG_ID}};
const ResourceId kMelt[3][2] = {{IMAGE_MELT_VANILLA_SM_ID, IMAGE_MELT_VANILLA_LG_ID},
                                {IMAGE_MELT_CHOCOLATE_SM_ID, IMAGE_MELT_CHOCOLATE_LG_ID},
                                {IMAGE_MELT_STRAWBERRY_SM_ID, IMAGE_MELT_STRAWBERRY_LG_ID}};
const ResourceId kSundae[3][2] = {{IMAGE_FILL_SUNDAE_VANILLA_SM_ID, IMAGE_FILL_SUNDAE_VANILLA_LG_ID},
                                  {IMAGE_FILL_SUNDAE_CHOCOLATE_SM_ID, IMAGE_FILL_SUNDAE_CHOCOLATE_LG_ID},
                                  {IMAGE_FILL_SUNDAE_STRAWBERRY_SM_ID, IMAGE_FILL_SUNDAE_STRAWBERRY_LG_ID}};
const ResourceId kFudge[2] = {IMAGE_FILL_FUDGE_SM_ID, IMAGE_FILL_FUDGE_LG_ID};
// Side boxes by product, 49 to 54.
const ResourceId kSideBox[6] = {IMAGE_FILL_FRIES_SM_ID,      IMAGE_FILL_FRIES_LG_ID,      IMAGE_FILL_ONIONRINGS_SM_ID,
                                IMAGE_FILL_ONIONRINGS_LG_ID, IMAGE_FILL_CURLYFRIES_SM_ID, IMAGE_FILL_CURLYFRIES_LG_ID};
// Fry pieces by fryer kind 1 to 3.
const ResourceId kFryPiece[3] = {IMAGE_INDIVIDUAL_ONIONRINGS_ID, IMAGE_INDIVIDUAL_FRIES_ID,
                                 IMAGE_INDIVIDUAL_CURLYFRIES_ID};

// A resting piece in the fryer basket: its place relative to the fryer kind's origin, and its cel.
struct FryRow {
    int x;
    int y;
    int cel;
};
// SetFryerKind uses one of these three tables: onion rings for kind 1, fries for kind 2 and curly
// fries for kind 3.
const FryRow kOnionRingRows[] = {{20, 3, 3}, {9, 0, 1}, {29, 2, 2}, {4, 11, 2}, {17, 10, 0}, {32, 14, 1}};
const FryRow kFriesRows[] = {{35, -9, 0}, {23, 6, 6}, {32, 3, 4},  {15, 0, 4}, {23, 0, 7}, {29, -9, 0},
                             {12, 0, 5},  {6, 0, 3},  {20, -5, 1}, {5, 11, 6}, {9, 0, 7},  {4, 2, 5}};
const FryRow kCurlyRows[] = {{4, 3, 0}, {25, 0, 1}, {16, 3, 4}, {5, 10, 3}, {32, 3, 2}, {10, -3, 0}, {21, -4, 4}};

// The fryer's window, base point and table origin by kind 1 to 3.
const int kBoxWindowX[3] = {215, 270, 325};
// A falling piece starts here relative to referenceDeltaX and referenceDeltaY, with 0 to 9 px
// added to x at random.
const int kDropBaseX[3] = {220, 270, 325};
const int kDropBaseY[3] = {31, 30, 30};

int CelCount(Lumo::Image* image) {
    // The cels are counted by mRows, at least 1. A missing image gives 0, and DrawCel returns
    // before clamping by that count.
    return image != nullptr ? std::max(1, static_cast<int>(image->mRows)) : 0;
}

bool IsSmall(int type) {
    // Odd product ids are the small size, so an even id picks the large picture of each pair.
    return type % 2 == 1;
}

// Draws with a white tint of the given alpha while it exists, and puts the colour back.
class Tint {
public:
    // The colour and colorize flag are saved here and restored on destruction, so every way out of
    // the scope leaves the graphics state as it found it.
    Tint(Lumo::Graphics& g, int alpha) : mG(g), mColor(g.GetColor()), mColorize(g.GetColorizeImages()) {
        g.SetColorizeImages(true);
        g.SetColor(Lumo::Color(255, 255, 255, std::clamp(alpha, 0, 255)));
    }
    ~Tint() {
        mG.SetColor(mColor);
        mG.SetColorizeImages(mColorize);
    }
    Tint(const Tint&) = delete;
    Tint& operator=(const Tint&) = delete;

private:
    Lumo::Graphics& mG;
    Lumo::Color mColor;
    bool mColorize;
};

void DrawCel(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int cel) {
    if (image == nullptr)
        return;
    // The clamp lets callers pass cels computed from ticks that overshoot the last one or fall
    // below 0.
    cel = std::clamp(cel, 0, CelCount(image) - 1);
    g.DrawImage(image, x, y, image->GetCelRect(cel));
}

void DrawCelWithAlpha(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int cel, int alpha) {
    Tint tint(g, alpha);
    DrawCel(g, image, x, y, cel);
}

// The picture grows smoothly over its first cels: the cel before the fraction whole, the next one faded in.
void DrawCelBlend(Lumo::Graphics& g, Lumo::Image* image, int x, int y, float fraction, int cels) {
    if (image == nullptr || cels <= 0)
        return;
    // Example: fraction 0.55 with 4 cels gives 2.2, so cel 1 is drawn whole and cel 2 at alpha 51.
    // Fraction 1 gives k = 4, which draws only cel 3. Fraction 0 draws cel 0 at alpha 0.
    float scaled = fraction * static_cast<float>(cels);
    int k = static_cast<int>(std::floor(scaled));
    if (k > 0)
        DrawCel(g, image, x, y, std::min(k, cels) - 1);
    if (k >= 0 && k < cels)
        DrawCelWithAlpha(g, image, x, y, k, static_cast<int>((scaled - static_cast<float>(k)) * 255.0f));
}

// The bottom rows of cel 0, drawn where they lie in the whole picture.
void DrawFromBottom(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int rows) {
    if (image == nullptr || rows <= 0)
        return;
    Lumo::Rect cel = image->GetCelRect(0);
    rows = std::min(rows, cel.height);
    // Example: with a cel 40 rows high and rows = 10, source rows 30 to 39 are drawn at y + 30, so
    // the fill rises from a fixed bottom.
    g.DrawImage(image, x, y + cel.height - rows, Lumo::Rect(cel.x, cel.y + cel.height - rows, cel.width, rows));
}

float Fraction(int ticks, int duration) {
    // A duration of zero or less counts as complete, so DrawCelBlend shows the full picture.
    if (duration <= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(ticks) / static_cast<float>(duration), 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The choice

void FillingStation::DrawFill(Lumo::Graphics& g) {
    int product = filling.dispenser != nullptr ? filling.dispenser->product : ITEM_NONE;
    int flair = filling.dispenser != nullptr ? filling.dispenser->flair : 0;
    // The ranges are tested in this order, and the first match wins.
    if (product >= ITEM_SMALLVANILLASHAKE && product <= ITEM_LARGESTRAWBERRYSHAKE)
        DrawShakeMixing(g, product);
    else if (product >= ITEM_SMALLVANILLASHAKEPRE && product <= ITEM_LARGESTRAWBERRYSHAKEPRE)
        DrawIceCreamIntoCup(g, product);
    else if (product >= ITEM_SMALLCOLA && product <= ITEM_LARGELEMONLIMESODA)
        DrawSodaPour(g, product);
    else if (product >= ITEM_SMALLVANILLASUNDAE && product <= ITEM_LARGESTRAWBERRYSUNDAE)
        DrawSundaeFill(g, product);
    else if (product == ITEM_SMALLVANILLACOLAFLOAT || product == ITEM_LARGEVANILLACOLAFLOAT) {
        // For a float, what is already in the container picks the picture. A cup holding ice cream
        // gets soda poured onto it; anything else gets ice cream dropped onto soda.
        if (filling.item->type >= ITEM_SMALLVANILLASHAKEPRE && filling.item->type <= ITEM_LARGESTRAWBERRYSHAKEPRE)
            DrawSodaPour(g, product);
        else
            DrawIceCreamOntoSoda(g, product);
    } else if (product == ITEM_NONE && flair == FLAIR_HOTFUDGE)
        DrawFudgePour(g);
    else if (product == ITEM_NONE && flair != 0 && setUp.fryerKind == 0)
        DrawCondimentSquirt(g);
    else if (setUp.fryerKind != 0)
        DrawSideBoxFill(g, product);
    else
        filling.item->Draw(g);
}

void FillingStation::DrawFillAnimations(Lumo::Graphics& g) {
    if (setUp.fillAnimation)
        setUp.fillAnimation->DrawProgress(g, filling.fillTicks, filling.fillTime);
    if (setUp.secondFillAnimation)
        setUp.secondFillAnimation->DrawProgress(g, filling.fillTicks, filling.fillTime);
}

// ---------------------------------------------------------------------------------------------------------------
// Drinks, cups, shakes and sundaes

void FillingStation::DrawSodaPour(Lumo::Graphics& g, int product) {
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    bool small = IsSmall(product);
    bool isFloat = product >= ITEM_SMALLVANILLACOLAFLOAT;
    // Floats are always cola, flavour 0. Sodas come in pairs, so (product - ITEM_SMALLCOLA) / 2
    // gives the flavour.
    int flavour = isFloat ? 0 : (product - ITEM_SMALLCOLA) / 2;
    Lumo::Image* liquid = FetchImageById(isFloat ? kFloatLiquid[small ? 0 : 1] : kSodaLiquid[flavour][small ? 0 : 1]);
    int lx = cx + (isFloat ? (small ? 11 : 1) : (small ? 11 : 3));
    int ly = cy + (isFloat ? (small ? 11 : 3) : (small ? 18 : 14));
    // The liquid is full 40 ticks before the end; the foam fades over those last 40.
    int pour = filling.fillTime > 40 ? filling.fillTime - 40 : filling.fillTime;
    int height = liquid != nullptr ? liquid->GetCelHeight() : 0;
    // Example: height 60 and fillTime 140 give pour 100, so at fillTicks 50 the bottom 30 rows
    // show. top is the liquid's surface.
    int visible =
        pour > 0 ? std::clamp(static_cast<int>(int64_t(height) * filling.fillTicks / pour), 0, height) : height;
    int top = ly + height - visible;

    filling.item->DrawContainerBack(g);
    // The float's vanilla scoop shows until the liquid is within 5 rows of full.
    if (isFloat && visible < height - 5) {
        Lumo::Image* vanilla = FetchImageById(kCupFill[0][small ? 0 : 1]);
        DrawCel(g, vanilla, cx + (small ? 12 : 3), cy + (small ? 7 : 0), CelCount(vanilla) - 1);
    }
    DrawFromBottom(g, liquid, lx, ly, visible);
    // The fill animation stops once the liquid is full.
    if (filling.fillTicks < pour && setUp.fillAnimation)
        setUp.fillAnimation->DrawProgress(g, filling.fillTicks, filling.fillTime);
    {
        // The copy carries its own clip, so the fizz shows only below the surface and g is left
        // unclipped.
        Lumo::Graphics clipped(g);
        clipped.ClipRect(0, top, 800, 600 - top);
        filling.item->DrawFizz(clipped);
    }
    if (Lumo::Image* foam = FetchImageById(kFoam[flavour])) {
        float e = small ? 0.6f : 0.7f;
        float f = small ? 0.9f : 1.0f;
        // The foam grows from e to f while the liquid rises, and stays at f after that.
        float scale = pour > 0 ? e + static_cast<float>(filling.fillTicks) * (f - e) / static_cast<float>(pour) : f;
        Lumo::LazyTransform transform;
        transform.Scale(scale);
        int alpha = 255;
        // Example: fillTime 140 and fillTicks 120 give alpha (140 - 120) x 255 / 40 = 127.
        if (filling.fillTime > 40 && filling.fillTicks > filling.fillTime - 40)
            alpha = (filling.fillTime - filling.fillTicks) * 255 / 40;
        Tint tint(g, alpha);
        int cel = (filling.fillTicks / 8) % CelCount(foam);
        g.DrawImageTransform(foam, transform, foam->GetCelRect(cel), filling.item->x + 1.0f, static_cast<float>(top));
    }
    filling.item->DrawContainerFront(g);
}

void FillingStation::DrawIceCreamIntoCup(Lumo::Graphics& g, int product) {
    drawing.itemDrawnWithFill = true;
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    bool small = IsSmall(product);
    // Shake cups come in pairs, so (product - ITEM_SMALLVANILLASHAKEPRE) / 2 picks the flavour.
    Lumo::Image* cup = FetchImageById(kCupFill[(product - ITEM_SMALLVANILLASHAKEPRE) / 2][small ? 0 : 1]);
    // The cup is full 25 ticks before the machine is done.
    int duration = filling.fillTime > 25 ? filling.fillTime - 25 : filling.fillTime;
    filling.item->DrawContainerBack(g);
    DrawCelBlend(g, cup, cx + (small ? 12 : 3), cy + (small ? 8 : 0), Fraction(filling.fillTicks, duration),
                 CelCount(cup));
    DrawFillAnimations(g);
    filling.item->DrawContainerFront(g);
}

void FillingStation::DrawIceCreamOntoSoda(Lumo::Graphics& g, int product) {
    drawing.itemDrawnWithFill = true;
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    bool small = product == ITEM_SMALLVANILLACOLAFLOAT;
    int t = filling.fillTicks;
    // Over the fill, the cola fades out from 255 to 0, the vanilla grows over all but the last 6
    // of its cels, and the float liquid fades in from 100 to 255. A fillTime of 0 is treated as 1.
    int total = std::max(filling.fillTime, 1);
    filling.item->DrawContainerBack(g);
    DrawCelWithAlpha(g, FetchImageById(kSodaLiquid[0][small ? 0 : 1]), cx + (small ? 11 : 3), cy + (small ? 18 : 14), 0,
                     255 - t * 255 / total);
    Lumo::Image* vanilla = FetchImageById(kCupFill[0][small ? 0 : 1]);
    int duration = filling.fillTime > 25 ? filling.fillTime - 25 : filling.fillTime;
    DrawCelBlend(g, vanilla, cx + (small ? 12 : 3), cy + (small ? 8 : 0), Fraction(t, duration),
                 std::max(CelCount(vanilla) - 6, 1));
    DrawFillAnimations(g);
    DrawCelWithAlpha(g, FetchImageById(kFloatLiquid[small ? 0 : 1]), cx + (small ? 11 : 1), cy + (small ? 11 : 3), 0,
                     100 + t * 155 / total);
    filling.item->DrawFizz(g);
    filling.item->DrawContainerFront(g);
}

void FillingStation::DrawShakeMixing(Lumo::Graphics& g, int product) {
    drawing.itemDrawnWithFill = true;
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    bool small = IsSmall(product);
    int flavour = (product - ITEM_SMALLVANILLASHAKE) / 2;
    int size = small ? 0 : 1;
    int t = filling.fillTicks;
    int total = std::max(filling.fillTime, 1);
    Lumo::Image* shake = FetchImageById(kShake[flavour][size]);
    filling.item->DrawContainerBack(g);
    DrawCel(g, shake, cx, cy, 0);
    DrawFillAnimations(g);
    // The lower part of the shake, below skip rows, is redrawn over cel 0 with alpha a, which
    // rises from 150 to 255. The melt picture steps through its cels while fading out, and the cup
    // fill's cel count minus 6 fades from a to 0. Example: total 100 and t 50 give a = 202, melt
    // alpha 128 and cup alpha 101.
    int a = 150 + t * 105 / total;
    if (shake != nullptr) {
        int skip = small ? 24 : 18;
        Lumo::Rect cel = shake->GetCelRect(0);
        if (cel.height > skip) {
            Tint tint(g, a);
            g.DrawImage(shake, cx, cy + skip, Lumo::Rect(cel.x, cel.y + skip, cel.width, cel.height - skip));
        }
    }
    Lumo::Image* melt = FetchImageById(kMelt[flavour][size]);
    DrawCelWithAlpha(g, melt, cx + (small ? 11 : 1), cy + (small ? 6 : 0), CelCount(melt) * t / total,
                     255 - t * 255 / total);
    Lumo::Image* cup = FetchImageById(kCupFill[flavour][size]);
    DrawCelWithAlpha(g, cup, cx + (small ? 12 : 3), cy, CelCount(cup) - 6, a - t * a / total);
    filling.item->DrawContainerFront(g);
}

void FillingStation::DrawSundaeFill(Lumo::Graphics& g, int product) {
    drawing.itemDrawnWithFill = true;
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    bool small = IsSmall(product);
    Lumo::Image* sundae = FetchImageById(kSundae[(product - ITEM_SMALLVANILLASUNDAE) / 2][small ? 0 : 1]);
    int cels = CelCount(sundae);
    // A long fill starts late, so that the ice cream rises at most a cel every 12 ticks.
    int wait = 12 * cels < filling.fillTime ? 12 * cels : 0;
    filling.item->DrawContainerBack(g);
    DrawCelBlend(g, sundae, cx + 1, cy, Fraction(filling.fillTicks - wait, filling.fillTime - wait), cels);
    DrawFillAnimations(g);
    filling.item->DrawContainerFront(g);
}

// ---------------------------------------------------------------------------------------------------------------
// Toppings and condiments

void FillingStation::DrawFudgePour(Lumo::Graphics& g) {
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    filling.item->Draw(g);
    if (setUp.fillAnimation) {
        Lumo::Graphics clipped(g);
        // The pour's stream is cut 9 px below the top of the item's picture.
        clipped.ClipRect(0, 0, 800, cy + 9);
        setUp.fillAnimation->DrawProgress(clipped, filling.fillTicks, filling.fillTime);
    }
    if (filling.fillTicks > 15) {
        Lumo::Image* fudge = FetchImageById(kFudge[IsSmall(filling.item->type) ? 0 : 1]);
        int cels = CelCount(fudge);
        // The fudge cels spread over the ticks after 15. Example: 6 cels, fillTime 75 and
        // fillTicks 45 give 30 x 6 / 60 = cel 3.
        int cel = filling.fillTime > 15 ? (filling.fillTicks - 15) * cels / (filling.fillTime - 15) : cels - 1;
        DrawCel(g, fudge, cx, cy, std::min(cel, cels - 1));
    }
}

void FillingStation::DrawCondimentSquirt(Lumo::Graphics& g) {
    drawing.itemDrawnWithFill = true;
    auto* composite = filling.item->IsComplex() ? static_cast<ComplexItem*>(filling.item.Get()) : nullptr;
    // Food that closes with a top bun shows open while the condiment goes on.
    Item* topBun = nullptr;
    // A sandwich whose last part is a top bun, or a top bun alone, is drawn with the top bun shown
    // as a bottom bun. Its display type is restored right after.
    if (composite != nullptr && filling.item->type == ITEM_SANDWICH && !composite->parts.empty() &&
        composite->parts.back()->type == ITEM_TOPBUN)
        topBun = composite->parts.back();
    else if (composite == nullptr && filling.item->type == ITEM_TOPBUN)
        topBun = filling.item;
    if (topBun != nullptr) {
        int display = topBun->displayType;
        topBun->displayType = ITEM_BOTTOMBUN;
        filling.item->Draw(g);
        topBun->displayType = display;
    } else {
        filling.item->Draw(g);
    }

    float sx = filling.item->x;
    float sy = filling.item->y;
    int clipBottom = 600;
    // sx and sy are where the squirt lands, chosen by what is being filled. A bowl or tray stacked
    // first sets a fixed lift. Any other stack lands on its last part's offset from the item.
    if (composite != nullptr) {
        int first = composite->parts.empty() ? ITEM_NONE : composite->parts.front()->type;
        if (first == ITEM_SNACKTRAY) {
            sy -= 10.0f;
        } else if (first == ITEM_SALADBOWL) {
            sy -= 15.0f;
        } else if (!composite->parts.empty()) {
            sx += composite->parts.back()->x;
            sy += composite->parts.back()->y;
        }
    } else if (IsSideType(filling.item->type)) {
        sy = sy - static_cast<float>(filling.item->GetTopOffset()) + 18.0f;
    } else if (IsSundaeType(filling.item->type)) {
        int top = static_cast<int>(sy) - filling.item->GetTopOffset();
        // On a sundae, the clip stops the stream and squirt at the picture's top, or 8 px lower
        // for mustard.
        clipBottom = top + (filling.dispenser->flair == FLAIR_MUSTARD ? 8 : 0);
        sx += 2.0f;
        sy = static_cast<float>(top + 10);
    } else if (filling.item->type == ITEM_SNACKTRAY || filling.item->type == ITEM_SALADBOWL) {
        sy -= 5.0f;
    }

    Lumo::Graphics clipped(g);
    clipped.ClipRect(0, 0, 800, clipBottom);
    // On a fill longer than 20 ticks, the stream runs for all but the last 20 ticks; on a shorter
    // one it runs for the whole fill. It is clipped above the landing point either way.
    int stream = filling.fillTime - 20;
    if (setUp.fillAnimation) {
        Lumo::Graphics streamClip(clipped);
        streamClip.ClipRect(0, 0, 800, static_cast<int>(sy));
        if (stream > 0) {
            if (filling.fillTicks < stream)
                setUp.fillAnimation->DrawProgress(streamClip, filling.fillTicks, stream);
        } else {
            setUp.fillAnimation->DrawProgress(streamClip, filling.fillTicks, filling.fillTime);
        }
    }
    if (setUp.squirtImage != nullptr && filling.fillTicks >= 16) {
        int cels = CelCount(setUp.squirtImage);
        int cel = -1;
        // The squirt starts at tick 16. On a fill of 35 ticks or less, its cels spread over
        // fillTime. A longer fill spreads them over fillTime - 35 ticks and stops 20 ticks before
        // the end. Example: fillTime 75, ticks 35 and 8 cels give 20 x 8 / 40 = cel 4.
        if (filling.fillTime <= 35)
            cel = (filling.fillTicks - 15) * cels / std::max(filling.fillTime, 1);
        else if (filling.fillTicks < filling.fillTime - 20)
            cel = (filling.fillTicks - 15) * cels / (filling.fillTime - 35);
        if (cel >= 0) {
            Lumo::Rect r = setUp.squirtImage->GetCelRect(std::min(cel, cels - 1));
            clipped.DrawImage(setUp.squirtImage, static_cast<int>(sx) - r.width / 2,
                              static_cast<int>(sy) - 5 - r.height / 2, r);
        }
    }
    if (setUp.secondFillAnimation)
        setUp.secondFillAnimation->DrawProgress(g, filling.fillTicks, filling.fillTime);
    if (composite != nullptr && !composite->parts.empty()) {
        Item* last = composite->parts.back();
        // The last part's front is drawn in the item's coordinates, because part positions are
        // offsets from the item.
        g.Translate(static_cast<int>(filling.item->x), static_cast<int>(filling.item->y));
        last->DrawContainerFront(g);
        g.Translate(-static_cast<int>(filling.item->x), -static_cast<int>(filling.item->y));
    } else {
        filling.item->DrawContainerFront(g);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The fryer

void FillingStation::DrawSideBoxFill(Lumo::Graphics& g, int product) {
    const CoordRecord& record = filling.item->DisplayRecord();
    int cx = static_cast<int>(filling.item->x - static_cast<float>(record.ox));
    int cy = static_cast<int>(filling.item->y - static_cast<float>(record.oy));
    filling.item->Draw(g);
    // Large fries drop in front of the box picture; every other product drops behind it.
    bool piecesAfter = product == ITEM_LARGEFRIES;
    if (!piecesAfter)
        DrawFallingPieces(g);
    if (product >= ITEM_SMALLFRIES && product <= ITEM_LARGECURLYFRIES) {
        Lumo::Image* box = FetchImageById(kSideBox[product - ITEM_SMALLFRIES]);
        int cels = CelCount(box);
        int cel = -1;
        if (filling.fillTime <= 20) {
            cel = filling.fillTicks * cels / std::max(filling.fillTime, 1);
        } else {
            // The box fills in the last 20 ticks.
            int late = filling.fillTicks + 20 - filling.fillTime;
            if (late > 0)
                cel = late * cels / 20;
        }
        if (cel >= 0)
            DrawCel(g, box, cx, cy, std::min(cel, cels - 1));
    }
    if (piecesAfter)
        DrawFallingPieces(g);
    filling.item->DrawContainerFront(g);
}

void FillingStation::DrawFallingPieces(Lumo::Graphics& g) {
    if (setUp.fryerKind < 1 || setUp.fryerKind > 3 || drawing.fallingPieces.empty())
        return;
    Lumo::Image* piece = FetchImageById(kFryPiece[setUp.fryerKind - 1]);
    Lumo::Graphics clipped(g);
    // Falling pieces show only within a 37 x 53 window below the basket, placed by the fryer kind.
    clipped.ClipRect(referenceDeltaX + kBoxWindowX[setUp.fryerKind - 1], referenceDeltaY + 40, 37, 53);
    for (const FallingPiece& p : drawing.fallingPieces)
        DrawCel(clipped, piece, static_cast<int>(p.x), static_cast<int>(p.y), p.cel);
}

void FillingStation::DrawFryerBasket(Lumo::Graphics& g) {
    if (setUp.fryerKind < 1 || setUp.fryerKind > 3 || setUp.upperImages.empty())
        return;
    ImageInfo& cage = *setUp.upperImages.front();
    int w = cage.image != nullptr ? cage.image->GetCelWidth() : 0;
    int h = cage.image != nullptr ? cage.image->GetCelHeight() : 0;
    Lumo::Image* piece = FetchImageById(kFryPiece[setUp.fryerKind - 1]);
    {
        Lumo::Graphics clipped(g);
        // The pieces are clipped to the cage, 2 px in from its left and 6 px narrower. For onion
        // rings the clip is also 9 px shorter.
        clipped.ClipRect(cage.x + 2, cage.y, w - 6, h - (setUp.fryerKind == 1 ? 9 : 0));
        for (const FryPiece& p : drawing.fryPieces)
            DrawCel(clipped, piece, static_cast<int>(p.x) + p.jitterX, static_cast<int>(p.y) + p.jitterY, p.cel);
    }
    if (!IsFilling())
        return;
    Lumo::Image* oil = FetchImageById(IMAGE_SIDE_OIL_ID);
    if (oil == nullptr)
        return;
    // The oil rises over 25 ticks and sinks over the 25 before the fries come out; a short fill keeps it full.
    int frying = filling.fillTime - 40;
    float f = 1.0f;
    if (frying > 50) {
        if (filling.fillTicks < 25)
            f = static_cast<float>(filling.fillTicks) / 25.0f;
        else if (filling.fillTicks > frying - 25)
            f = static_cast<float>(frying - filling.fillTicks) / 25.0f;
    }
    if (f <= 0.0f)
        return;
    Tint tint(g, 150);
    DrawFromBottom(g, oil, cage.x, cage.y, static_cast<int>(f * static_cast<float>(oil->GetCelHeight())));
}

void FillingStation::SetFryerKind(int kind) {
    // Any kind other than 1 to 3 is stored but leaves the basket empty, and every fryer drawing
    // and update then returns early.
    setUp.fryerKind = kind;
    drawing.fryPieces.clear();
    const FryRow* rows = nullptr;
    size_t count = 0;
    int originX = 0;
    int originY = 0;
    if (kind == 1) {
        rows = kOnionRingRows;
        count = std::size(kOnionRingRows);
        originX = 206;
        originY = -2;
    } else if (kind == 2) {
        rows = kFriesRows;
        count = std::size(kFriesRows);
        originX = 260;
        originY = 2;
    } else if (kind == 3) {
        rows = kCurlyRows;
        count = std::size(kCurlyRows);
        originX = 313;
        originY = 1;
    }
    for (size_t i = 0; i < count; ++i) {
        FryPiece piece;
        piece.x = static_cast<float>(rows[i].x + originX);
        piece.y = static_cast<float>(rows[i].y + originY);
        piece.cel = rows[i].cel;
        drawing.fryPieces.push_back(piece);
    }
}

// This sets every piece back to its table position, undoing the jitter.
void FillingStation::RestFryPieces() {
    for (FryPiece& piece : drawing.fryPieces)
        piece.jitterX = piece.jitterY = 0;
}

void FillingStation::UpdateFryer() {
    if (setUp.fryerKind < 1 || setUp.fryerKind > 3)
        return;
    // Each piece shakes every 10 ticks, the pieces a tick apart.
    if (filling.fillTicks > 10) {
        for (size_t i = 0; i < drawing.fryPieces.size(); ++i) {
            // After tick 10, the jitter is between -2 and +2 px on each axis.
            if ((filling.fillTicks + static_cast<int>(i)) % 10 != 0)
                continue;
            drawing.fryPieces[i].jitterX = std::rand() % 5 - 2;
            drawing.fryPieces[i].jitterY = std::rand() % 5 - 2;
        }
    }
    // Drops fall only from 50 to 10 ticks before the fill ends. A new drop waits until the last
    // one is more than 5 ticks old, so drops come about every 6 ticks.
    if (filling.fillTicks >= filling.fillTime - 50 && filling.fillTicks < filling.fillTime - 10 &&
        (drawing.fallingPieces.empty() || drawing.fallingPieces.back().age > 5)) {
        FallingPiece piece;
        piece.x = static_cast<float>(referenceDeltaX + kDropBaseX[setUp.fryerKind - 1] + std::rand() % 10);
        piece.y = static_cast<float>(referenceDeltaY + kDropBaseY[setUp.fryerKind - 1]);
        piece.speed = 0.5f;
        int cels = CelCount(FetchImageById(kFryPiece[setUp.fryerKind - 1]));
        piece.cel = std::rand() % std::max(cels, 1);
        drawing.fallingPieces.push_back(piece);
    }
    for (FallingPiece& piece : drawing.fallingPieces) {
        // Each piece falls at a speed that starts at 0.5 px per tick and gains 0.08 px per tick.
        piece.y += piece.speed;
        piece.speed += 0.08f;
        ++piece.age;
    }
    // A piece is dropped from the list once its y reaches 80.
    drawing.fallingPieces.erase(std::remove_if(drawing.fallingPieces.begin(), drawing.fallingPieces.end(),
                                               [](const FallingPiece& piece) { return piece.y >= 80.0f; }),
                                drawing.fallingPieces.end());
}

} // namespace Mervale
