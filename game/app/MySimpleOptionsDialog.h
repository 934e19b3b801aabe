// The game's options dialog (DIALOG_OPTIONS): volume sliders, full screen, 3-D acceleration and wide-screen stretching,
// and help with credits (from the main menu) or the way back to the menu (during a level), laid out for the
// game's tall dialog frame. It hides itself while another dialog lies on top of it.
#pragma once

#include "game/model/GameIds.h"
#include "widget/SimpleOptionsDialog.h"

namespace Lumo {
class SimpleCheckbox;
} // namespace Lumo

namespace Mervale {

// Not a touch edition and STR_KEEP_ASPECT_RATIO (the wide-screen label) is not empty.
bool HasWidescreenOption();

class MySimpleOptionsDialog : public Lumo::SimpleOptionsDialog {
public:
    static constexpr int kMainMenuButtonId = BUTTON_OPTIONS_MAIN_MENU;
    static constexpr int kHelpButtonId = BUTTON_OPTIONS_HELP;
    static constexpr int kCreditsButtonId = BUTTON_OPTIONS_CREDITS;
    static constexpr int kWidescreenBoxId = BUTTON_OPTIONS_KEEP_ASPECT;

    // The main-menu button only with showMainMenuButton (during a level), the credits button otherwise.
    MySimpleOptionsDialog(int dialogId, bool showMainMenuButton);
    ~MySimpleOptionsDialog() override;

    void Update() override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // Credits go to the credits screen; everything else as the base (Ok reaches the application).
    void ButtonClick(int buttonId) override;
    void OnCheckboxChanged(int boxId, bool isChecked) override;

    // Checked by the wide-screen flag; shown only with the option, full screen and 3-D all on.
    void UpdateWidescreenCheckbox();

    Lumo::SimpleCheckbox* widescreenBox = nullptr;
};

} // namespace Mervale
