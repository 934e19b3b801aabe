/*
 * Draws the owner's overlay as a click-through child, undoing its own position so the owner's
 * coordinates apply.
 */
#include "widget/SimpleOverlayDraw.h"
#include "graphics/Graphics.h"

namespace Lumo {

SimpleOverlayDraw::SimpleOverlayDraw(Widget* overlayOwner) : owner(overlayOwner) {
    clip = false;
    mouseVisible = false;
}

void SimpleOverlayDraw::Draw(Graphics* g) {
    g->Translate(-x, -y);
    owner->DrawOverlay(g);
    g->Translate(x, y);
}

} // namespace Lumo
