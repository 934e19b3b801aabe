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
    if (setUp.shadow) {
        if (setUp.shadowTinted)
            DrawItemShadow(g, *setUp.shadow);
        else
            setUp.shadow->Draw(g);
    }
    for (auto& info : setUp.lowerImages)
        info->Draw(g);
}

void FillingStation::Draw(Lumo::Graphics& g) {
    if (isNew && IsAttentionBlinkOn()) {
        // Hidden in this phase of the level-start blink; the machines it draws for still show.
        for (FillingStation* stacked : setUp.stackedMachines) {
            if (stacked != nullptr)
                stacked->DrawUpper(g);
        }
        return;
    }
    drawing.itemDrawnWithFill = false;
    DrawLower(g);
    for (FillingStation* stacked : setUp.stackedMachines) {
        if (stacked != nullptr)
            stacked->DrawUpper(g);
    }
    if (setUp.drawsUpperLayer)
        DrawUpper(g);
}

void FillingStation::DrawLower(Lumo::Graphics& g) {
    bool glow = Glowing();
    if (glow || drawing.partnerRedraw) {
        drawing.partnerRedraw = false;
        if (setUp.highlightPartner != nullptr)
            setUp.highlightPartner->drawing.partnerRedraw = true;
        if (setUp.dirtyDecoration != nullptr)
            setUp.dirtyDecoration->RequestRedraw();
        for (auto& info : setUp.lowerImages)
            info->Draw(g);
        if (glow) {
            BeginAdditiveDraw(g, HighlightAlpha(128));
            for (auto& info : setUp.lowerImages)
                info->Draw(g);
            EndAdditiveDraw(g);
        }
    }
    if (setUp.platform) {
        if ((glow || IsFlashLit()) && EnsureHighlightImage())
            DrawHighlight(g, highlightImage.get(), setUp.platform->x, setUp.platform->y);
        DrawPlatform(g, 255);
        if (glow) {
            int level = HighlightAlpha(80);
            BeginAdditiveDraw(g, level);
            DrawPlatform(g, level);
            EndAdditiveDraw(g);
        }
    }
    if (setUp.bubbles)
        setUp.bubbles->Draw(g);
}

void FillingStation::DrawPlatform(Lumo::Graphics& g, int level) {
    if (!speedUp.speedOn || speedUp.speedFlyTicks != 0) {
        setUp.platform->DrawCel(g, 0);
        return;
    }
    // The speed look: cel 2, blinking with cel 1 every 20 ticks while the end draws near, fading out at the last.
    int speedCel =
        setUp.platform->frames < 3 || (speedUp.speedGlowTicks > 0 && (speedUp.speedGlowTicks / 20) % 2 == 0) ? 1 : 2;
    if (speedUp.speedGlowTicks >= 1 && speedUp.speedGlowTicks <= 19) {
        setUp.platform->DrawCel(g, 0);
        Lumo::Color color = g.GetColor();
        bool colorize = g.GetColorizeImages();
        g.SetColorizeImages(true);
        g.SetColor(Lumo::Color(level, level, level, speedUp.speedGlowTicks * 255 / 20));
        setUp.platform->DrawCel(g, speedCel);
        g.SetColor(color);
        g.SetColorizeImages(colorize);
        return;
    }
    setUp.platform->DrawCel(g, speedCel);
}

void FillingStation::DrawUpper(Lumo::Graphics& g) {
    if (isNew && IsAttentionBlinkOn())
        return;
    DrawItemWithFill(g);
    if (!drawing.itemDrawnWithFill) {
        if (setUp.fryerKind != 0)
            DrawFryerBasket(g);
        for (ImageInfo* info : {setUp.fillAnimation.Get(), setUp.secondFillAnimation.Get()}) {
            if (info == nullptr || !info->shownAtRest)
                continue;
            info->DrawCel(g, 0);
            if (setUp.glowFillAnimations && Glowing()) {
                BeginAdditiveDraw(g, HighlightAlpha(140));
                info->DrawCel(g, 0);
                EndAdditiveDraw(g);
            }
        }
    }
    for (auto& info : setUp.upperImages)
        info->Draw(g);
}

void FillingStation::DrawItemWithFill(Lumo::Graphics& g) {
    if (!filling.item || !filling.flights.flights.empty())
        return;
    if (IsFinished()) {
        if (!speedUp.speedOn && setUp.statusLight)
            setUp.statusLight->DrawCel(g, 3);
        filling.item->Draw(g);
        return;
    }
    if (!speedUp.speedOn && setUp.statusLight)
        setUp.statusLight->DrawCel(g, filling.fillTime > 0 ? filling.fillTicks * 3 / filling.fillTime : 3);
    DrawFill(g);
    filling.item->DrawPowerUpMarkers(g);
}

void FillingStation::DrawOverlay(Lumo::Graphics& g) {
    if (speedUp.speedFlyTicks > 0) {
        if (Lumo::Image* bolt = FetchImageById(IMAGE_SPEEDBOLT_ID)) {
            float e = static_cast<float>(speedUp.speedFlyTicks) / 20.0f;
            float bx = e * static_cast<float>(speedUp.speedFlyFromX) + (1.0f - e) * static_cast<float>(x);
            float by = e * static_cast<float>(speedUp.speedFlyFromY) + (1.0f - e) * static_cast<float>(y);
            g.DrawImage(bolt, static_cast<int>(bx), static_cast<int>(by));
        }
    }
    filling.flights.Draw(g);
}

Lumo::Rect FillingStation::GetImageBounds() {
    Lumo::Rect bounds(0, 0, -1, 0);
    for (auto& info : setUp.lowerImages)
        info->AddToBounds(bounds);
    for (auto& info : setUp.upperImages)
        info->AddToBounds(bounds);
    if (setUp.fillAnimation && setUp.fillAnimation->shownAtRest)
        setUp.fillAnimation->AddToBounds(bounds);
    if (setUp.platform)
        setUp.platform->AddToBounds(bounds);
    if (bounds.width < 0)
        bounds = Lumo::Rect();
    return bounds;
}

} // namespace Mervale
