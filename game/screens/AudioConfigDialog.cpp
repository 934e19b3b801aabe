/*
 * Builds and runs the audio output dialog on top of SimpleDialog. The constructor adds two test
 * buttons and two output checkboxes, switches off their own sounds and sizes the dialog. Resize
 * places the new widgets relative to the base's footer button. The press and checkbox handlers
 * play the click themselves. The checkbox handler keeps one of the two boxes checked at all times.
 * After a language reload, Update reopens the dialog through the game app, but only while this
 * dialog is topmost.
 */
#include "game/screens/AudioConfigDialog.h"

#include "app/LumoAppBase.h"
#include "game/data/GameApp.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleCheckbox.h"

namespace Mervale {

AudioConfigDialog::AudioConfigDialog()
    : SimpleDialog(kDialogId, true, GetGameString(STR_AUDIO_OUTPUT_TITLE), GetGameString(STR_AUDIO_OUTPUT_TEXT),
                   GetGameString(STR_OK), 3) {
    testDefaultButton = skin->CreateButton(kTestDefaultId, this, Lumo::UniString("Test Default"), nullptr);
    testAlternateButton = skin->CreateButton(kTestAlternateId, this, Lumo::UniString("Test Alternate"), nullptr);
    outputBoxes[0] = skin->CreateCheckbox(GetGameString(STR_AUDIO_DEFAULT_OUTPUT), kDefaultBoxId, this);
    outputBoxes[1] = skin->CreateCheckbox(GetGameString(STR_AUDIO_ALTERNATE_OUTPUT), kAlternateBoxId, this);
    // Press sounds are silenced because ButtonPress plays the click for these ids. Entries still
    // null are skipped.
    for (Lumo::DialogButton* button : {testDefaultButton, testAlternateButton, firstButton, secondButton}) {
        if (button != nullptr)
            button->pressSound = -1;
    }
    // Each box is used without a null check, so CreateCheckbox has to return a widget here.
    for (Lumo::SimpleCheckbox* box : outputBoxes) {
        box->toggleSound = -1;
        AddWidget(box);
    }
    AddWidget(testDefaultButton);
    AddWidget(testAlternateButton);
    // The default output is the one chosen when the dialog opens.
    outputBoxes[0]->SetChecked(true, false);
    // The new height is the base's preferred height at 700 pixels plus 70 pixels of room for the
    // test row and the boxes.
    const int newWidth = 700;
    // This goes through the override below, which lays out the test buttons and boxes.
    Resize(x, y, newWidth, GetPreferredHeight(newWidth) + 70);
}

AudioConfigDialog::~AudioConfigDialog() {
    RemoveAllWidgets(true, false);
}

void AudioConfigDialog::Update() {
    SimpleDialog::Update();
    Lumo::LumoAppBase* app = Lumo::gApp;
    // Acts only while a language reload is flagged and this dialog is last in the application's
    // dialog list.
    if (!LocalizationReloaded || app == nullptr || app->mDialogList.empty() || app->mDialogList.back() != this)
        return;
    // updateCount has to reach 2 before the dialog is reopened.
    if (updateCount >= 2) {
        if (GameApp* game = GetGameApp())
            game->OpenAudioConfigDialog();
    }
}

void AudioConfigDialog::Draw(Lumo::Graphics* g) {
    SimpleDialog::Draw(g);
}

void AudioConfigDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    // Until the test buttons and the footer button exist, only the base layout runs.
    if (testDefaultButton == nullptr || firstButton == nullptr)
        return;
    // The two buttons split the text width with a 10-pixel gap. Width 700 with insets of 30 and 30
    // gives (640 / 2) - 10 = 310 each.
    const int buttonWidth = (width - textInsets.left - textInsets.right) / 2 - 10;
    const int testHeight = testDefaultButton->height;
    // The footer button lies in the manager's coordinates, the rest in the dialog's.
    const int top = firstButton->y - y - testHeight - 60 - outputBoxes[0]->height;
    // The row sits testHeight + 60 + one box height above the footer button. That leaves room for
    // the boxes placed 30 pixels under the buttons.
    testDefaultButton->Resize(textInsets.left, top, buttonWidth, testHeight);
    testAlternateButton->Resize(textInsets.left + buttonWidth + 10, top, buttonWidth, testHeight);
    const Lumo::DialogButton* buttons[2] = {testDefaultButton, testAlternateButton};
    for (int i = 0; i < 2; ++i) {
        Lumo::SimpleCheckbox* box = outputBoxes[i];
        // Each box is centred under its button. A 310-wide button at x 30 and a 100-wide box put
        // the box at x 135.
        box->Move(buttons[i]->x + (buttons[i]->width - box->width) / 2, buttons[i]->y + buttons[i]->height + 30);
    }
}

void AudioConfigDialog::ButtonPress(int buttonId) {
    // Only these four ids play the click, since their own sounds were switched off. The base
    // handler still runs for every id.
    if (buttonId == kTestDefaultId || buttonId == kTestAlternateId || buttonId == kFirstButtonId ||
        buttonId == kSecondButtonId)
        PlaySound(SOUND_BUTTON_CLICK);
    SimpleDialog::ButtonPress(buttonId);
}

void AudioConfigDialog::ButtonClick(int buttonId) {
    SimpleDialog::ButtonClick(buttonId);
}

void AudioConfigDialog::OnCheckboxChanged(int boxId, bool checked) {
    // The boxes' own toggle sound is off, so the click is played here for every change.
    PlaySound(SOUND_BUTTON_CLICK);
    // Maps the two box ids to 0 and 1, which relies on kAlternateBoxId being kDefaultBoxId + 1.
    // Any other id is ignored.
    const int index = boxId - kDefaultBoxId;
    if (index < 0 || index > 1)
        return;
    if (checked) {
        // Checking one box clears the other.
        Lumo::SimpleCheckbox* other = outputBoxes[1 - index];
        other->SetChecked(false, false);
        other->MarkDirty();
    } else {
        // Unchecking the chosen box is undone, so one output always stays chosen.
        outputBoxes[index]->SetChecked(true, false);
    }
}

} // namespace Mervale
