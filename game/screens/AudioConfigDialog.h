// The audio output dialog: a choice between the default and an alternate output, each with a test button. The
// choice is not stored: the two boxes only keep each other exclusive while the dialog is open.
#pragma once

#include "game/model/GameIds.h"
#include "widget/CheckboxListener.h"
#include "widget/SimpleDialog.h"

namespace Lumo {
class DialogButton;
class SimpleCheckbox;
} // namespace Lumo

namespace Mervale {

class AudioConfigDialog : public Lumo::SimpleDialog, public Lumo::CheckboxListener {
public:
    static constexpr int kDialogId = DIALOG_AUDIO_OUTPUT;
    static constexpr int kTestDefaultId = BUTTON_AUDIO_TEST_DEFAULT;
    static constexpr int kTestAlternateId = BUTTON_AUDIO_TEST_ALTERNATE;
    static constexpr int kDefaultBoxId = BUTTON_AUDIO_DEFAULT_OUTPUT;
    static constexpr int kAlternateBoxId = BUTTON_AUDIO_ALTERNATE_OUTPUT;

    AudioConfigDialog();
    ~AudioConfigDialog() override;

    // A language reload opens the dialog anew (topmost, after its second update) with the new texts.
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // The test buttons side by side above the footer button, each box centred under its button.
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // The dialog plays the click itself for its buttons (their own sounds are off).
    void ButtonPress(int buttonId) override;
    void ButtonClick(int buttonId) override;
    // The two boxes are a radio pair: the one checked stays checked until the other is.
    void OnCheckboxChanged(int boxId, bool checked) override;

    Lumo::DialogButton* testDefaultButton = nullptr;
    Lumo::DialogButton* testAlternateButton = nullptr;
    Lumo::SimpleCheckbox* outputBoxes[2] = {nullptr, nullptr};
};

} // namespace Mervale
