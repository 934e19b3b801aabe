// The level dialog of the map (DIALOG_MAP_LEVEL, not modal): a dialog in the shape of its picture beside the selected
// marker, pointing at it with a translucent triangle, with the level's title, description, best money and rating,
// and a play and a replay button that report to the map screen. The map screen owns it, places it for every
// selection and keeps it among the application's dialogs while the map is shown; the player may drag it.
#pragma once

#include "base/Point.h"
#include "widget/SimpleDialog.h"

namespace Lumo {
class ButtonWidget;
class MemoryImage;
} // namespace Lumo

namespace Mervale {

class MapScreen;

class MapDialog : public Lumo::SimpleDialog {
public:
    explicit MapDialog(MapScreen* screen);
    ~MapDialog() override;
    MapDialog(const MapDialog&) = delete;
    MapDialog& operator=(const MapDialog&) = delete;

    // After a language change the buttons are rebuilt with the new labels.
    void Update() override;
    // The pointer (in screen coordinates, under the picture), then the picture and the level's details.
    void Draw(Lumo::Graphics* g) override;
    // Places the buttons at the bottom and recomputes the pointer; moving and dragging come here too.
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // Only pixels of the picture with alpha above 192 catch the mouse; elsewhere it reaches the map.
    bool IsPointOpaque(int localX, int localY) override;

    void BuildButtons();
    // A "spacing" value stored with the label's string becomes the button font's extra character spacing.
    void ApplyButtonSpacing(Lumo::ButtonWidget* button, int stringId);
    // The pointer follows the selection; the buttons show and hide with the screen's.
    void SyncWithSelection();
    // The triangle from the selected marker's centre to the two points of the dialog's inner ellipse whose lines
    // to the marker come nearest to touching it.
    void ComputePointer();
    void DrawPointer(Lumo::Graphics* g);
    void DrawDetails(Lumo::Graphics* g);

    bool pointerValid = false;
    Lumo::ButtonWidget* playButton = nullptr;
    Lumo::ButtonWidget* replayButton = nullptr;
    MapScreen* screen;
    // The selected marker's centre, the corner before it and the corner after it; the fourth stays 0, 0.
    Lumo::Point pointer[4];
    // The pointer rendered once into its bounding box; null when none.
    Lumo::MemoryImage* pointerImage = nullptr;
    // The points the pointer image was rendered from.
    Lumo::Point cachedPointer[4];
    int pointerImageX = 0;
    int pointerImageY = 0;
};

} // namespace Mervale
