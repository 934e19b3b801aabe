/*
 * Draws a button face scaled from a reference layout when the picture is a MemoryImage with a
 * stored size; in every other case it leaves the drawing to ButtonWidget.
 */
#include "game/ui/ResButton.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Mervale {

namespace {

// The image's in-memory form when it has a stored size (a logical size other than its pixels'), else null.
Lumo::MemoryImage* WithStoredSize(Lumo::Image* image) {
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(image);
    // A stored width of 0 means the image has no separate stored size.
    return memory != nullptr && memory->mStoredWidth != 0 ? memory : nullptr;
}

} // namespace

ResButton::ResButton(int buttonId, Lumo::ButtonListener* buttonListener) : ButtonWidget(buttonId, buttonListener) {}

void ResButton::DrawButtonImage(Lumo::Graphics* g, Lumo::Image* image, const Lumo::Rect& cel, int dx, int dy) {
    if (referenceWidth <= 0) {
        ButtonWidget::DrawButtonImage(g, image, cel, dx, dy);
        return;
    }
    // A cel with a width is taken from the button's own picture, with its logical rectangle mapped
    // to stored pixels and drawn at the layout position, so dx and dy are not used on this path.
    if (cel.width != 0) {
        // An empty cel such as 1 by 0, used as the hidden normal state by CreateImageButtonAt,
        // draws nothing.
        if (cel.height <= 0)
            return;
        if (Lumo::MemoryImage* face = WithStoredSize(buttonImage)) {
            g->DrawImageAppScaled(face, face->LogicalToStoredRect(cel), layoutX, layoutY, referenceWidth,
                                  referenceHeight);
            return;
        }
        ButtonWidget::DrawButtonImage(g, image, cel, dx, dy);
        return;
    }
    // A zero-width cel means the whole of the given picture is drawn.
    if (Lumo::MemoryImage* whole = WithStoredSize(image)) {
        g->DrawImageAppScaled(whole, layoutX, layoutY, referenceWidth, referenceHeight);
        return;
    }
    ButtonWidget::DrawButtonImage(g, image, cel, dx, dy);
}

} // namespace Mervale
