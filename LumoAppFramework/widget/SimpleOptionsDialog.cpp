/*
 * Provides the framework's options dialog and the table of its texts. The constructor builds
 * skinned buttons, check boxes, sliders and labels, loads their values from the application, and
 * Resize lays them out relative to the Ok button. Slider and check box changes take effect at once
 * through the application. Ok can apply the screen mode, and every button saves the settings.
 * Refused or risky check box choices open message dialogs, and the options dialog closes those
 * itself.
 */
#include "widget/SimpleOptionsDialog.h"
#include "app/LumoAppBase.h"
#include "base/Localizer.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleLabel.h"
#include "widget/Slider.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

UniString gOptionsStrings[kOptionsStringCount] = {
    UniString("Options"),
    UniString("Back to Main Menu"),
    UniString("Help"),
    UniString("Credits"),
    UniString("Full Screen"),
    UniString("3D Acceleration"),
    UniString("Music Volume"),
    UniString("Sound Effects"),
    UniString("No Windowed Mode"),
    UniString("Windowed mode is only available if your desktop is running in either 16 bit or 32 bit color mode "
              "and if the desktop resolution allows the whole window to fit on screen."),
    UniString("Not Supported"),
    UniString("Hardware Acceleration cannot be enabled on this computer.\nYour video card does not meet the "
              "minimum requirements for this game."),
    UniString("Warning"),
    UniString("Your video card may not fully support this feature.\nIf you experience slower performance, please "
              "disable Hardware Acceleration."),
};

void LocalizeOptionsStrings(const Localizer& localizer, int firstId, int lastId) {
    // Copies at most the table's size. With firstId 100 and lastId 105, strings 0 to 5 are
    // replaced. A lastId below firstId replaces nothing.
    const int count = std::min(lastId - firstId + 1, kOptionsStringCount);
    for (int i = 0; i < count; ++i)
        gOptionsStrings[i] = localizer.GetString(firstId + i);
}

SimpleOptionsDialog::SimpleOptionsDialog(int dialogId, bool showMainMenuButton)
    : SimpleDialog(dialogId, true, gOptionsStrings[0], UniString(), gDialogOkLabel, DIALOG_BUTTONS_FOOTER),
      widescreenAtOpen(GetWidescreenFlag()) {
    mainMenuButton = skin->CreateButton(0, this, gOptionsStrings[1], nullptr);
    helpButton = skin->CreateButton(5, this, gOptionsStrings[2], nullptr);
    creditsButton = skin->CreateButton(6, this, gOptionsStrings[3], nullptr);
    fullScreenBox = skin->CreateCheckbox(gOptionsStrings[4], 1, this);
    acceleratedBox = skin->CreateCheckbox(gOptionsStrings[5], 2, this);
    musicSlider = skin->CreateSlider(3, this);
    soundSlider = skin->CreateSlider(4, this);
    musicLabel = skin->CreateLabel(gOptionsStrings[6], nullptr);
    soundLabel = skin->CreateLabel(gOptionsStrings[7], nullptr);
    // Every control becomes a child of the dialog, and the destructor removes them all again.
    for (Widget* control :
         std::initializer_list<Widget*>{mainMenuButton, helpButton, creditsButton, fullScreenBox, acceleratedBox,
                                        musicSlider, soundSlider, musicLabel, soundLabel})
        AddWidget(control);
    if (gApp) {
        musicSlider->SetValue(gApp->GetMusicVolume());
        soundSlider->SetValue(gApp->GetSfxVolume());
        fullScreenBox->SetChecked(!gApp->mWindowed, false);
        acceleratedBox->SetChecked(gApp->Is3DActive(), false);
    }
    // A dialog that has no size yet gets 400 by 240. Without the main menu button, the height
    // shrinks by one button row plus its 10-pixel gap.
    if (width == 0 && height == 0)
        Resize(x, y, 400, 240);
    if (!showMainMenuButton) {
        mainMenuButton->SetVisible(false);
        Resize(x, y, width, height - (buttonHeight + 10));
    }
    // Help and credits start hidden, but Resize still lays them out.
    helpButton->SetVisible(false);
    creditsButton->SetVisible(false);
}

SimpleOptionsDialog::~SimpleOptionsDialog() {
    RemoveAllWidgets(true, false);
}

bool SimpleOptionsDialog::GetWidescreenFlag() {
    // The application keeps no wide-screen display flags of its own: the game is never shown stretched over a
    // wide screen, whatever "WSStretch" says.
    return false;
}

void SimpleOptionsDialog::ApplyScreenSettings(bool force) {
    if (!gApp)
        return;
    const bool want3D = acceleratedBox->IsChecked();
    bool third = force;
    if (!force)
        third = GetWidescreenFlag() != widescreenAtOpen && want3D ? fullScreenBox->IsChecked() : false;
    gApp->SwitchScreenMode(!fullScreenBox->IsChecked(), want3D, third);
}

int SimpleOptionsDialog::GetPreferredHeight(int) {
    return height;
}

void SimpleOptionsDialog::ButtonClick(int buttonId) {
    // The steps run in order: apply the screen settings if asked, save, then either close or tell
    // the listener. Closing on Ok returns early, so the listener never sees that click.
    if (buttonId == kFirstButtonId && applyOnOk)
        ApplyScreenSettings(false);
    // Every button leaves the options: what they changed (the volumes too) is written now, not only at the end.
    if (gApp)
        gApp->SaveSettings();
    if (buttonId == kFirstButtonId && closeOnOk) {
        if (gApp)
            gApp->KillDialog(id);
        return;
    }
    if (listener)
        listener->OnDialogClick(id, buttonId);
}

void SimpleOptionsDialog::OnSliderChanged(int sliderId, double value) {
    if (!gApp)
        return;
    if (sliderId == 3) {
        gApp->SetMusicVolume(value);
    } else if (sliderId == 4) {
        gApp->SetSfxVolume(value);
        // The test sound is not played here. Setting the countdown lets Update play it once the
        // drag has ended.
        testSoundCountdown = 1;
    }
}

void SimpleOptionsDialog::Update() {
    SimpleDialog::Update();
    // The countdown only runs while the left button is up, so the sample plays once per release
    // rather than on every step of the slider.
    if (testSoundCountdown > 0 && !(manager && manager->IsLeftButtonDown())) {
        if (--testSoundCountdown == 0 && testSound != -1 && gApp)
            gApp->PlaySample(testSound);
    }
}

void SimpleOptionsDialog::ShowMessage(int headerIndex, int textIndex) {
    if (!gApp)
        return;
    Dialog* message = gApp->DoDialog(1000, true, gOptionsStrings[headerIndex], gOptionsStrings[textIndex],
                                     gDialogOkLabel, DIALOG_BUTTONS_FOOTER);
    // The cast picks the DialogListener base out of the class's several listener bases, so the
    // message's button reaches OnDialogClick.
    message->listener = static_cast<DialogListener*>(this);
}

void SimpleOptionsDialog::OnCheckboxChanged(int boxId, bool isChecked) {
    if (!gApp)
        return;
    // An unsupported 3-D mode is unchecked again with an explanation. An unrecommended one keeps
    // the tick and only warns.
    if (boxId == 2 && isChecked) {
        if (!gApp->Is3DSupported()) {
            acceleratedBox->SetChecked(false, true);
            ShowMessage(10, 11);
        } else if (!gApp->Is3DRecommended()) {
            ShowMessage(12, 13);
        }
    } else if (boxId == 1 && !isChecked && gApp->mFullScreenOnly) {
        ShowMessage(8, 9);
        fullScreenBox->SetChecked(true, true);
    }
}

void SimpleOptionsDialog::OnDialogClick(int dialogId, int) {
    if (gApp)
        gApp->KillDialog(dialogId);
}

void SimpleOptionsDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    // Layout needs both the Ok button and the controls, so it waits until they exist.
    if (!firstButton || !mainMenuButton)
        return;
    DialogButton* b = mainMenuButton;
    // The Ok button stands in the manager's coordinates, the controls in the dialog's.
    b->Layout(MatchWidth | MatchHeight | PutAbove | AlignLeft, firstButton, -newX, -newY - 10, 0, 0);
    const int w = b->width;
    if (b->visible)
        helpButton->Layout(FixWidth | PutAbove | AlignLeft, b, 0, -10, w / 2 - 5, 0);
    else
        helpButton->Layout(FixWidth | AlignLeft | AlignTop, b, 0, 0, w / 2 - 5, 0);
    creditsButton->Layout(MatchWidth | MatchHeight | PutRight | AlignTop, helpButton, 10, 0, 0, 0);
    // The sliders start 10 pixels right of the wider label and stretch to the right edge. Each
    // label's bottom sits 8 pixels above its slider's bottom.
    musicSlider->Layout(PlaceY | AlignLeft | StretchToRight, b, std::max(musicLabel->width, soundLabel->width) + 10, 50,
                        0, 0);
    soundSlider->Layout(MatchWidth | MatchHeight | PutBelow | AlignLeft, musicSlider, 0, 10, 0, 0);
    musicLabel->Layout(AlignLeft, b, 0, 0, 0, 0);
    musicLabel->Layout(AlignBottom, musicSlider, 0, -8, 0, 0);
    soundLabel->Layout(AlignLeft, musicLabel, 0, 0, 0, 0);
    soundLabel->Layout(AlignBottom, soundSlider, 0, -8, 0, 0);
    fullScreenBox->Layout(PutBelow, soundSlider, 0, 20, 0, 0);
    fullScreenBox->Layout(AlignLeft, b, 0, 0, 0, 0);
    // The 3-D box shares the full-screen box's top and starts half the row further right.
    acceleratedBox->Layout(AlignLeft | AlignTop, fullScreenBox, w / 2, 0, 0, 0);
}

} // namespace Lumo
