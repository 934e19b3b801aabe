// The framework's options dialog: music and sound volume sliders, full screen and 3-D check boxes, a button
// back to the main menu, and Ok, which applies the screen settings and closes it. Its texts are replaceable.
#pragma once

#include "widget/CheckboxListener.h"
#include "widget/DialogListener.h"
#include "widget/SimpleDialog.h"
#include "widget/SliderListener.h"

namespace Lumo {

class Localizer;
class SimpleCheckbox;
class SimpleLabel;
class Slider;

constexpr int kOptionsStringCount = 14;
// The 14 texts (0 "Options" ... 13 the 3-D warning); the application may replace them.
extern UniString gOptionsStrings[kOptionsStringCount];
// String i becomes the localizer's text firstId + i, for i below min(lastId - firstId + 1, 14).
void LocalizeOptionsStrings(const Localizer& localizer, int firstId, int lastId);

class SimpleOptionsDialog : public SimpleDialog, public SliderListener, public CheckboxListener, public DialogListener {
public:
    // Control ids: 0 main menu, 1 full screen, 2 3-D, 3 music, 4 sound, 5 help, 6 credits.
    SimpleOptionsDialog(int dialogId, bool showMainMenuButton);
    ~SimpleOptionsDialog() override;

    void OnSliderChanged(int sliderId, double value) override;
    void OnCheckboxChanged(int boxId, bool isChecked) override;
    // A message dialog's Ok closes it.
    void OnDialogClick(int dialogId, int buttonId) override;

    void Update() override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // Its current height, so that adding the dialog keeps its size.
    int GetPreferredHeight(int preferredWidth) override;
    // Ok applies and closes; every other button (main menu, help, credits) goes to the listener.
    void ButtonClick(int buttonId) override;

    bool GetWidescreenFlag();
    void ApplyScreenSettings(bool force);

    DialogButton* mainMenuButton;
    DialogButton* helpButton;
    DialogButton* creditsButton;
    SimpleCheckbox* fullScreenBox;
    SimpleCheckbox* acceleratedBox;
    Slider* musicSlider;
    Slider* soundSlider;
    SimpleLabel* musicLabel;
    SimpleLabel* soundLabel;
    // Played once after the sound volume changed and the mouse button is up; -1 none.
    int testSound = -1;
    int testSoundCountdown = 0;
    bool widescreenAtOpen;
    bool closeOnOk = true;
    bool applyOnOk = true;

private:
    void ShowMessage(int headerIndex, int textIndex);
};

} // namespace Lumo
