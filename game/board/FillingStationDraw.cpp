// FillingStation: the five places a machine draws in. The room holds the shadow and the body; the main layer
// the glow, the platform, the bubbles, then the item with its fill and the nozzles; the overlay the speed bolt and
// the item flying back. A machine that glows draws its body again over the room and asks the machines and the
// decoration around it to draw theirs again, so that overlapping pictures keep their order.
#include "game/board/FillingStation.h"

#include "game/board/ImageStation.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/Item.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Mervale {

void FillingStation::DrawBackground(Lumo::Graphics& g) {
    if (shadow) {
        if (shadowTinted)
            DrawItemShadow(g, *shadow);
        else
            shadow->Draw(g);
    }
    for (auto& info : lowerImages)
        info->Draw(g);
}

void FillingStation::Draw(Lumo::Graphics& g) {
    if (isNew && IsAttentionBlinkOn()) {
        // Hidden in this phase of the level-start blink; the machines it draws for still show.
        for (FillingStation* stacked : stackedMachines) {
            if (stacked != nullptr)
                stacked->DrawUpper(g);
        }
        return;
    }
    itemDrawnWithFill = false;
    DrawLower(g);
    for (FillingStation* stacked : stackedMachines) {
        if (stacked != nullptr)
            stacked->DrawUpper(g);
    }
    if (drawsUpperLayer)
        DrawUpper(g);
}

void FillingStation::DrawLower(Lumo::Graphics& g) {
    bool glow = Glowing();
    if (glow || partnerRedraw) {
        partnerRedraw = false;
        if (highlightPartner != nullptr)
            highlightPartner->partnerRedraw = true;
        if (dirtyDecoration != nullptr)
            dirtyDecoration->RequestRedraw();
        for (auto& info : lowerImages)
            info->Draw(g);
        if (glow) {
            BeginAdditiveDraw(g, HighlightAlpha(128));
            for (auto& info : lowerImages)
                info->Draw(g);
            EndAdditiveDraw(g);
        }
    }
    if (platform) {
        if ((glow || IsFlashLit()) && EnsureHighlightImage())
            DrawHighlight(g, highlightImage.get(), platform->x, platform->y);
        DrawPlatform(g, 255);
        if (glow) {
            int level = HighlightAlpha(80);
            BeginAdditiveDraw(g, level);
            DrawPlatform(g, level);
            EndAdditiveDraw(g);
        }
    }
    if (bubbles)
        bubbles->Draw(g);
}

void FillingStation::DrawPlatform(Lumo::Graphics& g, int level) {
    if (!speedOn || speedFlyTicks != 0) {
        platform->DrawCel(g, 0);
        return;
    }
    // The speed look: cel 2, blinking with cel 1 every 20 ticks while the end draws near, fading out at the last.
    int speedCel = platform->frames < 3 || (speedGlowTicks > 0 && (speedGlowTicks / 20) % 2 == 0) ? 1 : 2;
    if (speedGlowTicks >= 1 && speedGlowTicks <= 19) {
        platform->DrawCel(g, 0);
        Lumo::Color color = g.GetColor();
        bool colorize = g.GetColorizeImages();
        g.SetColorizeImages(true);
        g.SetColor(Lumo::Color(level, level, level, speedGlowTicks * 255 / 20));
        platform->DrawCel(g, speedCel);
        g.SetColor(color);
        g.SetColorizeImages(colorize);
        return;
    }
    platform->DrawCel(g, speedCel);
}

void FillingStation::DrawUpper(Lumo::Graphics& g) {
    if (isNew && IsAttentionBlinkOn())
        return;
    DrawItemWithFill(g);
    if (!itemDrawnWithFill) {
        if (fryerKind != 0)
            DrawFryerBasket(g);
        for (ImageInfo* info : {fillAnimation.Get(), secondFillAnimation.Get()}) {
            if (info == nullptr || !info->shownAtRest)
                continue;
            info->DrawCel(g, 0);
            if (glowFillAnimations && Glowing()) {
                BeginAdditiveDraw(g, HighlightAlpha(140));
                info->DrawCel(g, 0);
                EndAdditiveDraw(g);
            }
        }
    }
    for (auto& info : upperImages)
        info->Draw(g);
}

void FillingStation::DrawItemWithFill(Lumo::Graphics& g) {
    if (!item || !flights.flights.empty())
        return;
    if (IsFinished()) {
        if (!speedOn && statusLight)
            statusLight->DrawCel(g, 3);
        item->Draw(g);
        return;
    }
    if (!speedOn && statusLight)
        statusLight->DrawCel(g, fillTime > 0 ? fillTicks * 3 / fillTime : 3);
    DrawFill(g);
    item->DrawPowerUpMarkers(g);
}

void FillingStation::DrawOverlay(Lumo::Graphics& g) {
    if (speedFlyTicks > 0) {
        if (Lumo::Image* bolt = FetchImageById(IMAGE_SPEEDBOLT_ID)) {
            float e = static_cast<float>(speedFlyTicks) / 20.0f;
            float bx = e * static_cast<float>(speedFlyFromX) + (1.0f - e) * static_cast<float>(x);
            float by = e * static_cast<float>(speedFlyFromY) + (1.0f - e) * static_cast<float>(y);
            g.DrawImage(bolt, static_cast<int>(bx), static_cast<int>(by));
        }
    }
    flights.Draw(g);
}

Lumo::Rect FillingStation::GetImageBounds() {
    Lumo::Rect bounds(0, 0, -1, 0);
    for (auto& info : lowerImages)
        info->AddToBounds(bounds);
    for (auto& info : upperImages)
        info->AddToBounds(bounds);
    if (fillAnimation && fillAnimation->shownAtRest)
        fillAnimation->AddToBounds(bounds);
    if (platform)
        platform->AddToBounds(bounds);
    if (bounds.width < 0)
        bounds = Lumo::Rect();
    return bounds;
}

} // namespace Mervale
