// MapScreen: the map picture, the neon sign, the regions of the open stages with their ambient animations, the city
// lights, the markers with the blinking selection and the hover highlight, and the info area.
#include "game/screens/MapScreen.h"

#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/DrawOps.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <cstdlib>
#include <utility>

namespace Mervale {

namespace {

// The colour of the money, its title and the next-title line.
const Lumo::Color kInfoColour(0xAB, 0x4D, 0x0F);

// One ambient animation: the scenery member it drives, its image slot and position, AnimHelper's
// mode, pause and frame-time arguments, and its opening stage.
struct AnimationRow {
    AnimHelper MapScenery::*anim;
    Lumo::Image** image;
    int x;
    int y;
    const char* mode;
    int pauseBase;
    int pauseRange;
    int frameTime;
    // The least stage reached at which it is updated and drawn.
    int openingStage;
};

// In the order they are updated.
const AnimationRow kAnimations[] = {
    {&MapScenery::dinerWavesAnim, &IMAGE_MAP_DINER_WAVES, 353, 458, "once", 100, 100, 8, 1},
    {&MapScenery::tikiWavesAnim, &IMAGE_MAP_TIKI_WAVES, 236, 493, "once", 100, 100, 8, 1},
    {&MapScenery::pagodaWavesAnim, &IMAGE_MAP_PAGODA_WAVES, 150, 340, "once", 100, 100, 8, 1},
    {&MapScenery::tumbleweedAnim, &IMAGE_MAP_TUMBLEWEED, 636, 340, "once", 300, 300, 8, 2},
    {&MapScenery::fishAnim, &IMAGE_MAP_BOARDWALK_FISH, 204, 318, "once", 300, 300, 10, 4},
    {&MapScenery::flagAnim, &IMAGE_MAP_SPORTS_FLAG, 422, 185, "pingpong", 0, 0, 14, 5},
    {&MapScenery::torchAnim, &IMAGE_MAP_TIKI_TORCH, 188, 464, "pingpong", 0, 0, 12, 6},
    {&MapScenery::lanternsAnim, &IMAGE_MAP_PAGODA_LANTERNS, 62, 297, "pingpong", 0, 0, 14, 7},
    {&MapScenery::saucerLightAnim, &IMAGE_MAP_UFO_LIGHT, 43, 75, "1,2,3,4,5,6,7,-1:50", 0, 0, 8, 8},
    {&MapScenery::mothershipAnim, &IMAGE_MAP_MOTHERSHIP_ANIM, 399, 18, "once", 0, 0, 16, 9},
};

// The city region's corner; the lights stand relative to it.
constexpr int kCityX = 508;
constexpr int kCityY = 81;

// One light's image slot and offset from the city corner.
struct CityLight {
    Lumo::Image** image;
    int x;
    int y;
};

const CityLight kCityLights[MapScreen::kCityLightCount] = {
    {&IMAGE_MAP_CITYLIGHT1, 63, 39},  {&IMAGE_MAP_CITYLIGHT1, 73, 41},  {&IMAGE_MAP_CITYLIGHT1, 53, 36},
    {&IMAGE_MAP_CITYLIGHT1, 73, 70},  {&IMAGE_MAP_CITYLIGHT1, 64, 81},  {&IMAGE_MAP_CITYLIGHT1, 55, 68},
    {&IMAGE_MAP_CITYLIGHT1, 64, 54},  {&IMAGE_MAP_CITYLIGHT1, 52, 23},  {&IMAGE_MAP_CITYLIGHT1, 72, 25},
    {&IMAGE_MAP_CITYLIGHT2, 85, 52},  {&IMAGE_MAP_CITYLIGHT2, 93, 31},  {&IMAGE_MAP_CITYLIGHT2, 99, 49},
    {&IMAGE_MAP_CITYLIGHT2, 92, 72},  {&IMAGE_MAP_CITYLIGHT2, 93, 19},  {&IMAGE_MAP_CITYLIGHT2, 101, 16},
    {&IMAGE_MAP_CITYLIGHT3, 9, 59},   {&IMAGE_MAP_CITYLIGHT4, 41, 61},  {&IMAGE_MAP_CITYLIGHT4, 47, 53},
    {&IMAGE_MAP_CITYLIGHT4, 39, 46},  {&IMAGE_MAP_CITYLIGHT4, 41, 34},  {&IMAGE_MAP_CITYLIGHT4, 45, 29},
    {&IMAGE_MAP_CITYLIGHT5, 110, 31}, {&IMAGE_MAP_CITYLIGHT5, 122, 33}, {&IMAGE_MAP_CITYLIGHT5, 116, 39},
    {&IMAGE_MAP_CITYLIGHT5, 110, 44}, {&IMAGE_MAP_CITYLIGHT5, 119, 52}, {&IMAGE_MAP_CITYLIGHT5, 107, 55},
    {&IMAGE_MAP_CITYLIGHT5, 119, 65}, {&IMAGE_MAP_CITYLIGHT5, 114, 64}, {&IMAGE_MAP_CITYLIGHT5, 114, 70},
    {&IMAGE_MAP_CITYLIGHT5, 119, 77}, {&IMAGE_MAP_CITYLIGHT5, 107, 73},
};

void DrawPicture(Lumo::Graphics* g, Lumo::Image* image, int x, int y) {
    if (image != nullptr)
        g->DrawImage(image, x, y);
}

// Draws anim only once the map's stage reached is at least openingStage.
void DrawAnimation(Lumo::Graphics* g, const MapScreen& screen, AnimHelper& anim, int openingStage) {
    if (screen.selection.stageReached >= openingStage)
        anim.Draw(g);
}

} // namespace

// Configures every animation whatever the stage, so opening a stage later needs no further setup.
// The final shuffle also restarts the city-light counter.
void MapScreen::SetUpAnimations() {
    for (const AnimationRow& row : kAnimations) {
        AnimHelper& anim = scenery.*row.anim;
        anim.SetImage(*row.image, row.x, row.y);
        anim.SetAnimation(row.mode, row.pauseBase, row.pauseRange, row.frameTime);
    }
    ShuffleCityLights();
}

// Only animations of opened stages advance, and the screen is redrawn just when one reports a
// change. From stage 3 the city lights change every 150 updates.
void MapScreen::UpdateAnimations() {
    for (const AnimationRow& row : kAnimations) {
        if (row.openingStage <= selection.stageReached && (scenery.*row.anim).Update())
            MarkDirty();
    }
    if (selection.stageReached >= 3 && ++scenery.cityLightCounter >= 150) {
        ShuffleCityLights();
        MarkDirty();
    }
}

// Lights the first 20 of the 32, then shuffles them (Fisher–Yates), so exactly 20 stay lit in a
// new arrangement.
void MapScreen::ShuffleCityLights() {
    scenery.cityLightCounter = 0;
    for (int i = 0; i < kCityLightCount; ++i)
        scenery.cityLights[i] = i < 20;
    for (int k = 1; k < kCityLightCount; ++k) {
        const int j = std::rand() % (k + 1);
        std::swap(scenery.cityLights[k], scenery.cityLights[j]);
    }
}

// Draws back to front: the background, the info text, then the neon sign's off pictures while
// their flicker timers are on. The order after that matters. The regions come after the waves, the
// markers after the regions, and the tumbleweed last, so it passes over the markers.
void MapScreen::Draw(Lumo::Graphics* g) {
    DrawPicture(g, IMAGE_MAP_BACKGROUND, 0, 0);
    DrawInfoText(g);
    if (scenery.signFlicker[0].flickerOn)
        DrawPicture(g, IMAGE_MAP_DINER_MERVALE_OFF, 436, 408);
    if (scenery.signFlicker[1].flickerOn)
        DrawPicture(g, IMAGE_MAP_DINER_VESK_OFF, 471, 417);
    scenery.dinerWavesAnim.Draw(g);
    scenery.tikiWavesAnim.Draw(g);
    scenery.pagodaWavesAnim.Draw(g);

    DrawStagePicture(g, IMAGE_MAP_SALOON_ID, 580, 271);
    if (selection.stageReached >= 3) {
        DrawStagePicture(g, IMAGE_MAP_CITY_ID, kCityX, kCityY);
        DrawCityLights(g);
    }
    DrawStagePicture(g, IMAGE_MAP_BOARDWALK_ID, 198, 193);
    DrawAnimation(g, *this, scenery.fishAnim, 4);
    DrawStagePicture(g, IMAGE_MAP_SPORTSBAR_ID, 405, 188);
    DrawAnimation(g, *this, scenery.flagAnim, 5);
    DrawStagePicture(g, IMAGE_MAP_BEACH_ID, 153, 435);
    DrawAnimation(g, *this, scenery.torchAnim, 6);
    DrawStagePicture(g, IMAGE_MAP_JAPAN_ID, 56, 262);
    DrawAnimation(g, *this, scenery.lanternsAnim, 7);
    if (selection.stageReached >= 8) {
        DrawPicture(g, IMAGE_MAP_SPACEPATH, 57, 19);
        DrawPicture(g, IMAGE_MAP_UFO, 23, 68);
        scenery.saucerLightAnim.Draw(g);
    }
    if (selection.stageReached >= 9) {
        DrawPicture(g, IMAGE_MAP_MOTHERSHIP_SHADOW, 415, 68);
        scenery.mothershipAnim.Draw(g);
    }
    DrawMarkers(g);
    DrawAnimation(g, *this, scenery.tumbleweedAnim, 2);
}

void MapScreen::DrawStagePicture(Lumo::Graphics* g, int imageId, int px, int py) {
    // The six region pictures have consecutive ids from the saloon's (stage 2) on.
    if (selection.stageReached < imageId - 247)
        return;
    // A missing slot draws nothing.
    Lumo::Image** slot = FetchImageSlotById(imageId);
    if (slot != nullptr)
        DrawPicture(g, *slot, px, py);
}

void MapScreen::DrawCityLights(Lumo::Graphics* g) {
    // The light offsets are relative to the city corner; translating back afterwards keeps later
    // drawing in screen coordinates.
    g->Translate(kCityX, kCityY);
    for (int i = 0; i < kCityLightCount; ++i) {
        if (scenery.cityLights[i])
            DrawPicture(g, *kCityLights[i].image, kCityLights[i].x, kCityLights[i].y);
    }
    g->Translate(-kCityX, -kCityY);
}

void MapScreen::DrawMarkers(Lumo::Graphics* g) {
    for (MapMarker& marker : selection.markers) {
        if (!marker.shown)
            continue;
        Lumo::Image* image = IMAGE_MAP_PIPS;
        int px = marker.x;
        int py = marker.y;
        // A level rated exactly 5.0 gets the gold star pips, centred on the marker's centre rather
        // than placed at its corner, since that picture has a different size.
        if (services.profile->GetLevelRating(CampaignLevelOf(marker)) == 5.0f && IMAGE_MAP_STAR_PIPS_GOLD != nullptr) {
            image = IMAGE_MAP_STAR_PIPS_GOLD;
            px = marker.centerX - image->GetWidth() / 2;
            py = marker.centerY - image->GetCelHeight() / 2;
        }
        if (image == nullptr)
            continue;
        // Cel 0 for every marker but the selected one, which alternates between cels 1 and 2 with
        // the blink.
        const int cel = &marker != selection.selected ? 0 : (scenery.blinkOn ? 1 : 2);
        const Lumo::Rect source = image->GetCelRect(cel);
        g->DrawImage(image, px, py, source);
        // The hovered marker gets an additive second pass of the same cel, at strength 100.
        if (&marker == selection.hovered)
            DrawCelAdditive(*g, image, px, py, source, 100);
    }
}

void MapScreen::DrawInfoText(Lumo::Graphics* g) {
    g->SetFont(FONT_MEDIUM);
    g->SetColor(kInfoColour);
    // The debug money wins over the post-restart override, which wins over the campaign's score.
    int money = selection.moneyOverride >= 0 ? selection.moneyOverride : services.profile->GetCampaignScore();
    if (MapDebugMoney >= 0)
        money = MapDebugMoney;
    const Lumo::UniString moneyText = FormatGameString(STR_MAP_MONEY, FormatMoney(money, true));
    // Centred on x 716.
    g->DrawString(moneyText, 716 - g->StringWidth(moneyText) / 2, 509);

    int next = -1;
    const Lumo::UniString title =
        GetMoneyTitle(services.profile->activeCampaign, money, &next, nullptr, nullptr, nullptr);
    g->SetFont(FONT_TINY);
    const Lumo::UniString titleText = FormatGameString(STR_MAP_MONEY_TITLE, title);
    // A title of two lines or more moves up and closes its lines while a next threshold stands below it.
    const bool tight = g->GetWordWrappedHeight(135, titleText, 14) >= 33 && next >= 0;
    g->WriteWordWrapped(Lumo::Rect(648, tight ? 509 : 511, 135, 0), titleText, tight ? 12 : 14, -1);
    if (next >= 0) {
        const Lumo::UniString nextText = FormatGameString(STR_MAP_NEXT_TITLE_AT, FormatMoney(next, true));
        g->DrawString(nextText, 716 - g->StringWidth(nextText) / 2, tight ? 559 : 556);
    }
}

} // namespace Mervale
