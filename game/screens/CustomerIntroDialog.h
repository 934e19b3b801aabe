// The introduction of a new kind of customer before the level in which it first comes: the diner's picture in a
// frame on the left; its name, a description and two labelled detail lines on the right; one button to go on.
#pragma once

#include "base/Rect.h"
#include "base/UniString.h"
#include "game/model/GameIds.h"
#include "widget/SimpleDialog.h"

namespace Lumo {
class Image;
}

namespace Mervale {

class CustomerIntroDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_CUSTOMER_INTRO;
    // The highest customer type (the alien).
    static constexpr int kLastType = 14;

    // Sized to its content; the creator places it, sets its listener and adds it.
    explicit CustomerIntroDialog(int customerType);
    ~CustomerIntroDialog() override;

    // Fills the texts and the picture of the type (clamped to 0-14) and sizes the dialog.
    void BuildLayout(int type);
    void Update() override;
    // Also measures: contentHeight becomes the lowest y the content uses.
    void Draw(Lumo::Graphics* g) override;
    // Debug keys: choose, step through and re-read the types.
    void KeyChar(int character) override;

    // Fields, in the order of the game's design.
    int customerType = 0;
    Lumo::Image* picture = nullptr;
    Lumo::Rect celRect;
    Lumo::UniString description;
    int contentHeight = 0;
    int requestedType = 0;
    Lumo::UniString firstDetail;
    Lumo::UniString name;
    Lumo::UniString secondDetail;
    // Where the last draw put the picture's top (u); kept for the tests of the layout.
    int pictureTop = 0;
};

} // namespace Mervale
