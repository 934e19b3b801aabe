#include "widget/PrecacheWidgetImages.h"
#include "graphics/Graphics.h"
#include "graphics/PrecacheImage.h"
#include "widget/Widget.h"

namespace Lumo {

void PrecacheWidgetImages(Widget* widget) {
    if (!widget)
        return;
    PrecacheImage image;
    Graphics g(&image);
    PrecacheImage::SetUnboundedClip(g);
    g.SetFastStretch(!image.mIs3D);
    g.SetLinearBlend(image.mIs3D);
    g.Translate(widget->x, widget->y);
    // Draw and clip, as the manager's draw walk would give them.
    WidgetFlagSet flags;
    flags.normalFlags = FlagDraw | FlagClip;
    flags.belowModalFlags = FlagDraw | FlagClip;
    flags.pastBaseModal = false;
    widget->DrawAll(flags, &g);
}

} // namespace Lumo
