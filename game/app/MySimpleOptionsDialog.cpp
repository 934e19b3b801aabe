/*
 * Builds the game's options dialog on top of the framework's one and keeps its layout and
 * wide-screen checkbox in step. The constructor sizes the dialog, adds the wide-screen box and
 * then calls Resize. Resize places every slider, label, checkbox and button by hand after the base
 * layout, but only once the buttons and that box exist. Checkbox changes either set the stretch
 * flag or re-check whether the wide-screen box may show. Update hides the dialog whenever another
 * dialog lies on top of it.
 */
#include "game/app/MySimpleOptionsDialog.h"

#include "game/model/GameIds.h"

#include "game/app/MyApp.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/ui/WidgetBuilders.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleLabel.h"
#include "widget/Slider.h"

#include <algorithm>

namespace Mervale {

bool HasWidescreenOption() {
    return !IsTouchInterface() && !GetGameString(STR_KEEP_ASPECT_RATIO).IsEmpty();
}

MySimpleOptionsDialog::MySimpleOptionsDialog(int dialogId, bool showMainMenuButton)
    : SimpleOptionsDialog(dialogId, showMainMenuButton) {
    // The skin has fitted the width to the title already, so the base's default size did not apply.
    int newWidth = std::max(width, GetStringInt(STR_OPTIONS_TITLE, "dlgwidth", 365));
    // The height follows the optional rows: 510, less 30 when 3-D is requested (its checkbox is
    // hidden), plus 30 when the wide-screen option exists. With both, it stays 510.
    int newHeight = 510;
    if (Lumo::gApp != nullptr && Lumo::gApp->Is3DRequested()) {
        newHeight -= 30;
        acceleratedBox->SetVisible(false);
    }
    if (HasWidescreenOption())
        newHeight += 30;
    testSound = SOUND_POWERUP;
    helpButton->SetVisible(true);
    // Credits and the main-menu button share one place in Resize, so only one of them is shown.
    creditsButton->SetVisible(!mainMenuButton->visible);
    closeOnOk = false;
    // The box must exist before UpdateWidescreenCheckbox and the final Resize, which both return
    // early while it is null.
    widescreenBox = skin->CreateCheckbox(GetGameString(STR_KEEP_ASPECT_RATIO), kWidescreenBoxId, this);
    AddWidget(widescreenBox);
    UpdateWidescreenCheckbox();
    Resize(x, y, newWidth, newHeight);
}

MySimpleOptionsDialog::~MySimpleOptionsDialog() = default;

void MySimpleOptionsDialog::UpdateWidescreenCheckbox() {
    if (widescreenBox == nullptr)
        return;
    widescreenBox->SetChecked(GetWidescreenFlag(), false);
    widescreenBox->SetVisible(HasWidescreenOption() && fullScreenBox->IsChecked() && acceleratedBox->IsChecked());
}

void MySimpleOptionsDialog::ButtonClick(int buttonId) {
    if (buttonId == kCreditsButtonId) {
        if (MyApp* app = GetMyApp())
            app->GoToCredits(true);
        return;
    }
    SimpleOptionsDialog::ButtonClick(buttonId);
}

void MySimpleOptionsDialog::OnCheckboxChanged(int boxId, bool isChecked) {
    SimpleOptionsDialog::OnCheckboxChanged(boxId, isChecked);
    if (boxId == kWidescreenBoxId) {
        // Applied to the screen when the footer button is clicked.
        if (Lumo::gApp != nullptr)
            Lumo::gApp->mWSStretch = !isChecked;
    } else {
        // Any other box, such as full screen or 3-D, can change whether the wide-screen box may be
        // shown.
        UpdateWidescreenCheckbox();
    }
}

void MySimpleOptionsDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleOptionsDialog::Resize(newX, newY, newWidth, newHeight);
    // Until the buttons and the wide-screen box exist, only the base layout applies.
    if (firstButton == nullptr || mainMenuButton == nullptr || widescreenBox == nullptr)
        return;
    const int inner = width - textInsets.left - textInsets.right;
    musicSlider->Resize(textInsets.left, 140, inner, musicSlider->height);
    // The sound slider sits 35 pixels below the music slider, or takes the music slider's place
    // when that one is hidden.
    const int soundY = musicSlider->visible ? musicSlider->y + musicSlider->height + 35 : musicSlider->y;
    soundSlider->Resize(musicSlider->x, soundY, inner, musicSlider->height);
    for (auto [label, slider] : {std::pair<Lumo::SimpleLabel*, Lumo::Slider*>{musicLabel, musicSlider},
                                 std::pair<Lumo::SimpleLabel*, Lumo::Slider*>{soundLabel, soundSlider}})
        label->Move((width - label->width) / 2, slider->y - label->height);

    acceleratedBox->Move(66, 255);
    // With the 3-D box hidden, full screen takes that box's row, 10 pixels lower.
    const int fullScreenY =
        acceleratedBox->visible ? acceleratedBox->y + acceleratedBox->height + 5 : acceleratedBox->y + 10;
    fullScreenBox->Move(acceleratedBox->x, fullScreenY);
    widescreenBox->Move(fullScreenBox->x, fullScreenBox->y + fullScreenBox->height + 5);

    // All four buttons get one width: what MaxButtonWidth reports plus 50, at least 180. For
    // example, 110 gives 180 and 150 gives 200.
    const int r = std::max(MaxButtonWidth(firstButton, mainMenuButton, helpButton, creditsButton) + 50, 180);
    const int buttonH = firstButton->height;
    // The footer button is centred, its top 80 pixels above the dialog's bottom.
    firstButton->Resize(x + (width - r) / 2, y + height - 80, r, buttonH);
    // The footer button lies in the manager's coordinates, the others in the dialog's.
    const int left = firstButton->x - x;
    const int footerTop = firstButton->y - y;
    // Help sits directly above the footer button and the main-menu button directly above help;
    // credits takes the main-menu place.
    helpButton->Resize(left, footerTop - buttonH, r, buttonH);
    mainMenuButton->Resize(left, helpButton->y - buttonH, r, buttonH);
    creditsButton->Resize(mainMenuButton->x, mainMenuButton->y, r, buttonH);
}

void MySimpleOptionsDialog::Update() {
    SimpleOptionsDialog::Update();
    Lumo::LumoAppBase* app = Lumo::gApp;
    if (app == nullptr || app->mDialogList.empty())
        return;
    // The dialog counts as topmost only when it is last in the application's dialog list.
    const bool topmost = app->mDialogList.back() == this;
    if (visible != topmost)
        SetVisible(topmost);
    // A language reload opens the dialog anew with the new texts.
    if (LocalizationReloaded && topmost && updateCount >= 2) {
        if (MyApp* game = GetMyApp())
            game->OpenOptionsDialog(false);
    }
}

} // namespace Mervale
