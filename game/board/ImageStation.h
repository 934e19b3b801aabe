// A decoration of the counter with no items: a picture drawn with the room that draws its foreground again, on
// request, over a glowing machine in front of which it stands (the base of the hot-fudge and milkshake corner).
#pragma once

#include "base/Rect.h"
#include "game/data/StationFactory.h"
#include "game/model/ImageInfo.h"
#include "game/model/Station.h"

namespace Mervale {

class FillingStation;

class ImageStation : public Station, public LayoutDecoration {
public:
    ImageStation();
    ~ImageStation() override;

    // The foreground again when a machine asked for it, then that machine's body in the next frame.
    void Draw(Lumo::Graphics& g) override;
    void OnMoved() override;
    // The background, then the foreground.
    void DrawBackground(Lumo::Graphics& g) override;

    // A glowing machine asks for the foreground to be drawn over it in this frame.
    void RequestRedraw() { redrawRequested = true; }

    // LayoutDecoration.
    void SetMachine(Station* filling) override;
    void SetClip(const Lumo::Rect& area) override { clip = area; }

    bool redrawRequested = false;
    // A part of the foreground picture, in its own pixels; a width of 0 or less draws all of it.
    Lumo::Rect clip;
    FillingStation* machine = nullptr;
    Lumo::RefCountPtr<ImageInfo> foreground;
    Lumo::RefCountPtr<ImageInfo> background;
};

} // namespace Mervale
