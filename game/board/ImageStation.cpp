#include "game/board/ImageStation.h"

#include "game/board/FillingStation.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Mervale {

ImageStation::ImageStation() = default;
ImageStation::~ImageStation() = default;

void ImageStation::SetMachine(Station* filling) {
    machine = dynamic_cast<FillingStation*>(filling);
}

void ImageStation::Draw(Lumo::Graphics& g) {
    if (!redrawRequested || !foreground)
        return;
    redrawRequested = false;
    if (clip.width > 0 && foreground->image != nullptr) {
        // The part is drawn where it lies in the whole picture, so that it covers exactly what it covered in the
        // room.
        g.DrawImage(foreground->image, foreground->x + clip.x, foreground->y + clip.y, clip);
    } else {
        foreground->Draw(g);
    }
    // The machine this decoration covers draws its body again in the next frame, over the decoration.
    if (machine != nullptr)
        machine->drawing.partnerRedraw = true;
}

void ImageStation::DrawBackground(Lumo::Graphics& g) {
    if (background)
        background->Draw(g);
    if (foreground)
        foreground->Draw(g);
}

void ImageStation::OnMoved() {
    for (ImageInfo* info : {background.Get(), foreground.Get()}) {
        if (info != nullptr) {
            info->x += moveDeltaX;
            info->y += moveDeltaY;
        }
    }
}

} // namespace Mervale
