// The game's dialog skin: every dialog made after loading takes its pictures, fonts, colours and margins from it,
// with two flickering neon bars on its sides and a star on each side of its title. MyDialogSkinInst is the
// part of the skin each dialog owns (the flicker of its bars); FacebookPostButton is the skin's button for id
// BUTTON_SOCIAL_POST, an icon beside its label.
#pragma once

#include "game/ui/FlickerTimer.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"

namespace Mervale {

// The skin's colours (opaque 0xRRGGBB).
constexpr unsigned kSkinBrown = 0xAB4D0F;
constexpr unsigned kSkinHoverPink = 0xFF5FF4;
constexpr unsigned kSkinPressedPurple = 0x90378A;

class MyDialogSkin : public Lumo::DialogSkin {
public:
    // The images and fonts are the resource globals' (owned by the resource manager).
    MyDialogSkin();

    Lumo::DialogButton* CreateButton(int id, Lumo::ButtonListener* listener, const Lumo::UniString& label,
                                     Lumo::Font* font) override;
    Lumo::SimpleCheckbox* CreateCheckbox(const Lumo::UniString& label, int id,
                                         Lumo::CheckboxListener* listener) override;
    Lumo::EditWidget* CreateEdit(int id, Lumo::EditListener* listener) override;
    Lumo::Slider* CreateSlider(int id, Lumo::SliderListener* listener) override;
    Lumo::SimpleLabel* CreateLabel(const Lumo::UniString& text, Lumo::Font* font) override;
    Lumo::ListWidget* CreateListWidget(int id, Lumo::ListListener* listener) override;
    Lumo::ScrollbarWidget* CreateScrollbar(int id, Lumo::ScrollListener* listener) override;
    Lumo::DialogButton* CreateDialogButton(Lumo::Image* image, int id, Lumo::ButtonListener* listener) override;
    // Gives the dialog its skin instance, margins, button widths and colours, then fits it to its title.
    void OnDialogCreated(Lumo::SimpleDialog* dialog) override;
    // Widens the dialog to its title (title + margins + 80); a title of 801 pixels or more first switches to the
    // large menu-button font when that is loaded.
    void FitDialog(Lumo::Dialog* dialog) override;
};

class MyDialogSkinInst : public Lumo::DialogSkinInst {
public:
    explicit MyDialogSkinInst(Lumo::Dialog* dialog);

    // Only the topmost dialog's bars flicker; the end-of-level and map level dialogs' never do.
    void Update() override;
    // The neon bars at the sides and the stars beside the title (none on the map level dialog).
    void AfterDraw(Lumo::Graphics* g) override;

    Lumo::Dialog* dialog;
    FlickerTimer leftBar;
    FlickerTimer rightBar;
};

class FacebookPostButton : public Lumo::DialogButton {
public:
    FacebookPostButton(Lumo::Image* image, int id, Lumo::ButtonListener* listener);
    // The network's icon, an 8-pixel gap and the label, centred together.
    void Draw(Lumo::Graphics* g) override;
};

} // namespace Mervale
