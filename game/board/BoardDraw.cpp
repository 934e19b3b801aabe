// Board: the play field drawn back to front: the room with the counter and the stations' backgrounds (rendered
// once per level into the backdrop), the stations and customers, the order bubbles, overlays, rising texts, the
// head-up display, the money power-up, the menu button, the held item and the pause, goal and end overlays.
#include "app/LumoAppBase.h"
#include "base/LazyTransform.h"
#include "base/StringUtils.h"
#include "game/board/Board.h"
#include "game/data/LayoutParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/DrawOps.h"
#include "game/model/FloatingText.h"
#include "game/model/GameIds.h"
#include "game/model/GameNames.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/ButtonWidget.h"
#include "widget/Dialog.h"

#include <algorithm>

namespace Mervale {

namespace {

// Colour of the HUD numbers and labels. The goal label over the progress bar uses its own,
// slightly different colour.
constexpr uint32_t kHudColor = 0xAB4D0F;

// Draws a HUD panel at the top edge, on the left or flush with the right edge of boardWidth. A
// missing image draws nothing.
void DrawPanel(Lumo::Graphics& g, int id, bool right, int boardWidth) {
    Lumo::Image* panel = FetchImageById(id);
    if (panel != nullptr)
        g.DrawImage(panel, right ? boardWidth - panel->GetWidth() : 0, 0);
}

Lumo::UniString Number(int n) {
    return Lumo::UniString(Lumo::FormatStd("%d", n));
}

} // namespace

// Falls back to the small font when no board label font is set.
Lumo::Font* Board::SmallLabelFont() {
    return BoardSmallFont != nullptr ? BoardSmallFont : FetchFontById(FONT_SMALL_ID);
}

// Renders the room once into the backdrop texture. Draw then copies it each frame, unless a new
// station is in the spotlight. The room and counter images are loaded before the room is drawn
// into the texture.
void Board::RenderBackdrop() {
    Lumo::Graphics g(backdrop.get());
    LevelShadowColor = Lumo::Color(static_cast<uint32_t>(levelRecord.ShadowColor));
    LoadDinerImage(RoomImage, levelRecord.RoomImage);
    LoadDinerImage(CounterImage, levelRecord.CounterImage);
    DrawRoom(g, false);
    g.EndRenderToTexture();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);
}

// Without a room image the whole 800 by 600 field is filled with black. The counter sits on the
// bottom edge, at y = 600 minus its height.
void Board::DrawRoom(Lumo::Graphics& g, bool blinkPhase) {
    if (RoomImage != nullptr) {
        g.DrawImage(RoomImage, 0, 0);
    } else {
        g.SetColor(Lumo::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
    }
    if (LayoutHasIceCreamMachine) {
        if (Lumo::Image* shadow = FetchImageById(IMAGE_ICECREAM_TANK_SHADOW_ID))
            DrawShadow(g, shadow, 758, 52, 0);
        if (Lumo::Image* tank = FetchImageById(IMAGE_ICECREAM_TANK_ID))
            g.DrawImage(tank, 674, 0);
    }
    if (CounterImage != nullptr)
        g.DrawImage(CounterImage, 0, 600 - CounterImage->GetHeight());
    for (auto& station : stations) {
        // In the blink phase, backgrounds of new stations are skipped, so they flash on and off.
        if (blinkPhase && station->isNew)
            continue;
        station->DrawBackground(g);
    }
}

void Board::Draw(Lumo::Graphics* graphics) {
    Lumo::Graphics& g = *graphics;
    // While a new station is in the spotlight the room is drawn live each frame so it can blink.
    // Otherwise the cached backdrop is used.
    if (NewStationSpotlight)
        DrawRoom(g, IsAttentionBlinkOn());
    else
        g.DrawImage(backdrop.get(), 0, 0);
    // The overlay list is rebuilt every frame, so overlays are drawn after every customer's order
    // and lie on top of them.
    overlayStations.clear();
    for (auto& station : stations) {
        station->Draw(g);
        if (station->HasOverlay())
            overlayStations.push_back(station);
    }
    for (CustomerSlot& place : counterPlaces) {
        if (place.customer)
            place.customer->DrawOrder(g);
    }
    for (Station* station : overlayStations)
        station->DrawOverlay(g);
    if (DebugDrawStations) {
        for (auto& station : stations)
            station->DrawDebug(g);
    }
    floatingTexts->Draw(g);
    if (LocalizeSwitch)
        DrawHudLocalized(g);
    else
        DrawHud(g);
    DrawMoneyPowerUp(g);
    bool overMenu = false;
    if (menuButton != nullptr) {
        g.Translate(menuButton->x, menuButton->y);
        // The button's noDraw flag is cleared only for this call and set again afterwards. The
        // translation gives the button its own origin while it draws.
        menuButton->noDraw = false;
        menuButton->Draw(&g);
        menuButton->noDraw = true;
        g.Translate(-menuButton->x, -menuButton->y);
        // The hit test is half-open: x from menuButton->x up to x + width, not including the right
        // edge.
        overMenu = pointerX >= menuButton->x && pointerX < menuButton->x + menuButton->width &&
                   pointerY >= menuButton->y && pointerY < menuButton->y + menuButton->height;
    }
    tutorial->Draw(g);
    // The held item is hidden while the pointer is over the menu button.
    if (heldItem && !overMenu)
        heldItem->Draw(g);
    tutorial->DrawTop(g);

    Lumo::LumoAppBase* application = Lumo::gApp;
    int dialogs = application != nullptr ? application->GetDialogCount() : 0;
    Lumo::Dialog* top =
        application != nullptr && !application->mDialogList.empty() ? application->mDialogList.back() : nullptr;
    // The board draws its own pause and goal overlays unless play has stopped and an end-of-level
    // or trophies dialog is on top. In that case it only dims itself.
    bool inFront =
        running || dialogs == 0 || top == nullptr || (top->id != DIALOG_END_OF_LEVEL && top->id != DIALOG_TROPHIES);
    if (inFront) {
        bool inactive = application != nullptr && !application->mActive;
        // The pause screen appears only when no dialog is open, and it skips the goal banner.
        if ((paused || inactive) && dialogs == 0) {
            g.SetColor(Lumo::Color(0, 0, 0, 128));
            g.FillRect(0, 0, width, height);
            if (Lumo::Image* pausedImage = FetchImageById(IMAGE_PAUSED_ID))
                g.DrawImage(pausedImage, (width - pausedImage->GetWidth()) / 2, 180);
            return;
        }
        if (goalBannerTimer > 0) {
            if (Lumo::Image* goal = FetchImageById(IMAGE_GOAL_ID)) {
                float scale = GoalBannerScale(goalBannerTimer);
                Lumo::LazyTransform transform;
                transform.Scale(scale, scale);
                g.DrawImageTransform(goal, transform, 400.0f, 200.0f);
            }
        }
        return;
    }
    // Behind the end-of-level dialog the dimming fades in over its first 20 updates: updateCount
    // 10 gives alpha 64, and 20 or more gives 128.
    int alpha = 128;
    if (top->id == DIALOG_END_OF_LEVEL) {
        int c = top->updateCount;
        alpha = c < 0 ? 0 : (c <= 20 ? c * 128 / 20 : 128);
    }
    g.SetColor(Lumo::Color(0, 0, 0, alpha));
    g.FillRect(0, 0, width, height);
}

// Scale of the goal banner as a function of its timer. It grows over timers 0 to 19 (10 gives
// 0.5), stays at 1 from 20 to 80, and shrinks after that, so 90 gives 0.5 and 100 gives 0.
float Board::GoalBannerScale(int timer) {
    if (timer < 20)
        return static_cast<float>(timer) / 20.0f;
    return timer <= 80 ? 1.0f : static_cast<float>(100 - timer) / 20.0f;
}

void Board::DrawHud(Lumo::Graphics& g) {
    Lumo::Font* font = FetchFontById(FONT_SMALL_ID);
    if (font == nullptr)
        return;
    g.SetFont(font);
    Lumo::UniString shownMoney = FormatMoney(displayedMoney, false);
    auto text = [&](const Lumo::UniString& s, int right, int ty) {
        g.SetColor(Lumo::Color(kHudColor));
        DrawStringRightAligned(g, s, right, ty);
    };
    if (levelRecord.Mode == MODE_CHALLENGE) {
        DrawPanel(g, IMAGE_INTERFACE_CHALLENGE_LEFT_ID, false, width);
        text(shownMoney, 80, 17);
        // The time left is in hundredths of a second. For example 12345 gives 2 minutes and 123 -
        // 120 = 3 seconds, shown as "2:03".
        int minutes = challengeTimeLeft / 6000;
        int seconds = challengeTimeLeft / 100 - minutes * 60;
        text(Lumo::UniString(Lumo::FormatStd("%d:%02d", minutes, seconds)), 70, 38);
        DrawPanel(g, IMAGE_INTERFACE_CHALLENGE_RIGHT_ID, true, 800);
        text(Number(roundCount + 1), 728, 18);
    } else if (levelRecord.Mode == MODE_RELAX) {
        DrawPanel(g, IMAGE_INTERFACE_RELAX_LEFT_ID, false, width);
        text(shownMoney, 135, 17);
        int served = profile != nullptr ? profile->GetRelaxCustomersServed(levelSlot) : 0;
        text(Lumo::GroupThousands(served), 135, 38);
        DrawPanel(g, IMAGE_INTERFACE_RELAX_RIGHT_ID, true, 800);
        text(Lumo::GroupThousands(roundCount + 1), 728, 18);
    } else {
        DrawPanel(g, IMAGE_INTERFACE_NORMAL_LEFT_ID, false, width);
        text(shownMoney, 77, 17);
        // The customer count adds those being served and those still queued.
        text(Number(customersActive + static_cast<int>(waitingQueue.size())), 123, 17);
        Lumo::Image* bar = FetchImageById(IMAGE_INTERFACE_PROGRESS_BAR_ID);
        int barWidth = bar != nullptr ? bar->GetWidth() : 0;
        Lumo::UniString label;
        if (displayedMoney < earningGoal) {
            // The bar is cut in proportion to money over the goal. For example 250 of 1000 on a
            // 200-pixel bar shows 50 pixels. The product is taken in 64 bits, and the goal is
            // above the positive money here, so the division is by a positive number.
            if (bar != nullptr && displayedMoney > 0)
                g.DrawImage(bar, 30, 25,
                            Lumo::Rect(0, 0, static_cast<int>(int64_t(displayedMoney) * barWidth / earningGoal),
                                       bar->GetHeight()));
            label = FormatMoney(earningGoal, true);
        } else {
            if (bar != nullptr)
                g.DrawImage(bar, 30, 25);
            // After the goal is reached the label blinks while the banner runs. It is hidden when
            // timer / 20 is odd, so at 25 it is hidden and at 45 it is shown.
            if (!(goalBannerTimer > 0 && (goalBannerTimer / 20) % 2 == 1))
                label = GetGameString(STR_HUD_GOAL_REACHED);
        }
        g.SetColor(Lumo::Color(0xA94D0Eu));
        // The label is centred over the bar, which starts at x = 30.
        g.DrawString(label, (barWidth - g.StringWidth(label)) / 2 + 30, 37);
        DrawPanel(g, IMAGE_INTERFACE_NORMAL_RIGHT_ID, true, width);
        // The level number is shown one-based, after adding the level number offset.
        text(Number(levelIndex + levelNumberOffset + 1), 727, 18);
    }
}

// Same layout as DrawHud, but on blank panels, with the labels drawn from localized game strings.
// Each helper skips its text when its font is missing, and nothing is drawn without the small
// font.
void Board::DrawHudLocalized(Lumo::Graphics& g) {
    Lumo::Font* font = FetchFontById(FONT_SMALL_ID);
    Lumo::Font* medium = FetchFontById(FONT_MEDIUM_ID);
    Lumo::Font* label = SmallLabelFont();
    if (font == nullptr)
        return;
    Lumo::UniString shownMoney = FormatMoney(displayedMoney, false);
    auto text = [&](Lumo::Font* f, const Lumo::UniString& s, int right, int ty) {
        if (f == nullptr)
            return;
        g.SetFont(f);
        g.SetColor(Lumo::Color(kHudColor));
        DrawStringRightAligned(g, s, right, ty);
    };
    auto clamped = [&](const Lumo::UniString& s, int right, int ty, int within, int overhang) {
        if (label == nullptr)
            return;
        g.SetFont(label);
        g.SetColor(Lumo::Color(kHudColor));
        DrawStringRightClamped(g, s, right, ty, within, overhang);
    };
    auto centred = [&](const Lumo::UniString& s, int centreX, int ty) {
        if (medium == nullptr)
            return;
        g.SetFont(medium);
        g.SetColor(Lumo::Color(kHudColor));
        g.DrawString(s, centreX - g.StringWidth(s) / 2, ty);
    };
    if (levelRecord.Mode == MODE_CHALLENGE) {
        DrawPanel(g, IMAGE_INTERFACE_CHALLENGE_LEFT_BLANK_ID, false, width);
        text(font, shownMoney, 80, 17);
        int minutes = challengeTimeLeft / 6000;
        int seconds = challengeTimeLeft / 100 - minutes * 60;
        text(font, Lumo::UniString(Lumo::FormatStd("%d:%02d", minutes, seconds)), 70, 38);
        centred(GetGameString(STR_HUD_MONEY_SIGN), 9, 17);
        DrawPanel(g, IMAGE_INTERFACE_CHALLENGE_RIGHT_BLANK_ID, true, 800);
        clamped(GetGameString(STR_HUD_ROUND), 700, 18, 48, 5);
        text(font, Number(roundCount + 1), 728, 18);
    } else if (levelRecord.Mode == MODE_RELAX) {
        DrawPanel(g, IMAGE_INTERFACE_RELAX_LEFT_BLANK_ID, false, width);
        text(font, shownMoney, 135, 17);
        int served = profile != nullptr ? profile->GetRelaxCustomersServed(levelSlot) : 0;
        text(font, Lumo::GroupThousands(served), 135, 38);
        clamped(GetGameString(STR_HUD_TOTAL), 49, 17, 49, 3);
        if (label != nullptr) {
            g.SetFont(label);
            g.SetColor(Lumo::Color(kHudColor));
            g.DrawString(GetGameString(STR_HUD_SERVED), HudTextX, 37);
        }
        DrawPanel(g, IMAGE_INTERFACE_RELAX_RIGHT_BLANK_ID, true, 800);
        text(font, Lumo::GroupThousands(roundCount + 1), 728, 18);
        clamped(GetGameString(STR_HUD_ROUND), 670, 18, 46, 2);
    } else {
        DrawPanel(g, IMAGE_INTERFACE_NORMAL_LEFT_BLANK_ID, false, width);
        text(font, shownMoney, 77, 17);
        text(font, Number(customersActive + static_cast<int>(waitingQueue.size())), 123, 17);
        Lumo::Image* bar = FetchImageById(IMAGE_INTERFACE_PROGRESS_BAR_ID);
        int barWidth = bar != nullptr ? bar->GetWidth() : 0;
        Lumo::UniString goalLabel;
        if (displayedMoney < earningGoal) {
            if (bar != nullptr && displayedMoney > 0)
                g.DrawImage(bar, 30, 25,
                            Lumo::Rect(0, 0, static_cast<int>(int64_t(displayedMoney) * barWidth / earningGoal),
                                       bar->GetHeight()));
            goalLabel = FormatMoney(earningGoal, true);
        } else {
            if (bar != nullptr)
                g.DrawImage(bar, 30, 25);
            if (!(goalBannerTimer > 0 && (goalBannerTimer / 20) % 2 == 1))
                goalLabel = GetGameString(STR_HUD_GOAL_REACHED);
        }
        g.SetFont(font);
        g.SetColor(Lumo::Color(0xA94D0Eu));
        g.DrawString(goalLabel, (barWidth - g.StringWidth(goalLabel)) / 2 + 30, 37);
        clamped(GetGameString(STR_HUD_GOAL), 27, 36, 26, 2);
        centred(GetGameString(STR_HUD_MONEY_SIGN), 9, 17);
        DrawPanel(g, IMAGE_INTERFACE_NORMAL_RIGHT_BLANK_ID, true, width);
        text(font, Number(levelIndex + levelNumberOffset + 1), 727, 18);
        text(font, GetGameString(STR_HUD_LEVEL), 691, 17);
    }
}

// Draws nothing while the timer is zero or less. At t = 300 the coin sits at moneyTextPos, at t =
// 290 it is halfway to (20, 70), and from t = 280 down it stays at (20, 70).
void Board::DrawMoneyPowerUp(Lumo::Graphics& g) {
    int t = moneyTextTimer;
    if (t <= 0)
        return;
    Lumo::Image* coin = FetchImageById(IMAGE_POWERUP_MONEY_ID);
    float coinX = 20;
    float coinY = 70;
    if (t >= 281) {
        float f = (t - 280) / 20.0f;
        coinX = (1 - f) * 20 + f * moneyTextPos.x;
        coinY = (1 - f) * 70 + f * moneyTextPos.y;
    }
    // The coin and text fade only below 50, for example alpha 127 at t = 25.
    int alpha = t < 50 ? t * 255 / 50 : 255;
    int celWidth = 0;
    int celHeight = 0;
    if (coin != nullptr) {
        int cels = std::max(coin->GetCelCount(), 1);
        celWidth = coin->GetCelWidth();
        celHeight = coin->GetCelHeight();
        g.SetColor(Lumo::Color(255, 255, 255, alpha));
        g.SetColorizeImages(true);
        // The coin's frame advances once every 4 timer steps and wraps around its cel count.
        g.DrawImageCel(coin, static_cast<int>(coinX), static_cast<int>(coinY), (t / 4) % cels);
        g.SetColorizeImages(false);
    }
    if (Lumo::Font* font = FetchFontById(FONT_TITLE_ID)) {
        g.SetFont(font);
        g.SetColor(Lumo::Color(255, 255, 255, alpha));
        // The text starts 5 pixels right of the coin and is vertically centred on the coin's cel
        // height.
        g.DrawString(moneyText, static_cast<int>(coinX) + celWidth + 5,
                     static_cast<int>(coinY) + (celHeight - font->GetHeight()) / 2 + font->GetAscent() + 5);
    }
}

} // namespace Mervale
