// A child whose drawing is its owner's overlay, so that the overlay lands above the owner's other children.
#pragma once

#include "widget/Widget.h"

namespace Lumo {

class SimpleOverlayDraw : public Widget {
public:
    explicit SimpleOverlayDraw(Widget* overlayOwner);
    // Draws the owner's DrawOverlay in the owner's coordinates.
    void Draw(Graphics* g) override;

    Widget* owner;
};

} // namespace Lumo
