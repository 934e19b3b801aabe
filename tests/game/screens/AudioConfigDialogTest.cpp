// The audio output dialog: the two output boxes as a radio pair that never leaves both unchecked, the dialog's
// own click sound for its controls, the layout of buttons and boxes above the footer button, and the reopening
// on a language reload.
#include "game/screens/AudioConfigDialog.h"

#include "ScreenTestSupport.h"
#include "widget/Dialog.h"
#include "widget/SimpleCheckbox.h"

#include <memory>

using namespace Mervale;

namespace {

// Adds nothing to the shared screen fixture; Clicks() and game.calls come from it.
class AudioConfigTest : public ScreenTest::ScreenFixture {};

// Pressing the checked box leaves it checked; pressing the other checks it and unchecks the first,
// so exactly one box stays checked.
TEST_F(AudioConfigTest, TheCheckedOutputStaysCheckedUntilTheOtherIsChecked) {
    struct Step {
        const char* what;
        int box; // index of the box pressed
        bool defaultChecked;
        bool alternateChecked;
    };
    const Step steps[] = {
        {"pressing the checked default box leaves it checked", 0, true, false},
        {"checking the alternate unchecks the default", 1, false, true},
        {"pressing the checked alternate again leaves it checked", 1, false, true},
        {"checking the default unchecks the alternate", 0, true, false},
    };
    AudioConfigDialog dialog;
    ASSERT_TRUE(dialog.outputBoxes[0]->IsChecked()) << "the default output is the one chosen at first";
    ASSERT_FALSE(dialog.outputBoxes[1]->IsChecked());
    // Every press, whether it changes the state or not, adds exactly one click.
    int clicks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        dialog.outputBoxes[step.box]->MouseDown(2, 2, 1);
        EXPECT_EQ(dialog.outputBoxes[0]->IsChecked(), step.defaultChecked);
        EXPECT_EQ(dialog.outputBoxes[1]->IsChecked(), step.alternateChecked);
        // One click a press: the boxes' own toggle sound is off and the dialog plays it.
        EXPECT_EQ(Clicks(), ++clicks);
    }
}

TEST_F(AudioConfigTest, ButtonsClickThroughTheDialogAndTheFooterStoresNothing) {
    auto* dialog = new AudioConfigDialog();
    App().AddDialog(AudioConfigDialog::kDialogId, dialog);
    // The buttons play no sound of their own (-1); OnPress plays the click, once for each test
    // button and once for the footer button 1000.
    for (Lumo::ButtonWidget* button : {static_cast<Lumo::ButtonWidget*>(dialog->testDefaultButton),
                                       static_cast<Lumo::ButtonWidget*>(dialog->testAlternateButton),
                                       static_cast<Lumo::ButtonWidget*>(dialog->firstButton)})
        EXPECT_EQ(button->pressSound, -1) << button->id;
    for (int id : {AudioConfigDialog::kTestDefaultId, AudioConfigDialog::kTestAlternateId, 1000})
        dialog->OnPress(id);
    EXPECT_EQ(Clicks(), 3);
    EXPECT_TRUE(game.calls.empty()) << "a test button switches nothing";

    // Choosing the alternate and closing with 1000 sets the result but calls nothing on the game.
    dialog->outputBoxes[1]->MouseDown(2, 2, 1);
    dialog->OnClick(1000);
    EXPECT_EQ(dialog->result, 1000);
    EXPECT_TRUE(game.calls.empty()) << "no setting is stored";
}

TEST_F(AudioConfigTest, TestButtonsSitSideBySideAboveTheFooterWithTheirBoxesCentredBelow) {
    AudioConfigDialog dialog;
    // Resize keeps the width at 700 and sets the height to the preferred height for that width
    // plus 70.
    dialog.Resize(50, 20, dialog.width, dialog.height);
    EXPECT_EQ(dialog.width, 700);
    EXPECT_EQ(dialog.height, dialog.GetPreferredHeight(700) + 70);
    const Lumo::DialogButton* left = dialog.testDefaultButton;
    const Lumo::DialogButton* right = dialog.testAlternateButton;
    // The inner width between the text insets is split between two buttons, each half of it less
    // 10, with a 10-pixel gap; the right one starts at left x + width + 10.
    const int inner = 700 - dialog.textInsets.left - dialog.textInsets.right;
    EXPECT_EQ(left->x, dialog.textInsets.left);
    EXPECT_EQ(left->width, inner / 2 - 10);
    EXPECT_EQ(right->width, left->width);
    EXPECT_EQ(right->x, left->x + left->width + 10);
    EXPECT_EQ(right->y, left->y);
    const Lumo::SimpleCheckbox* box = dialog.outputBoxes[0];
    // Button, 30 pixels, the box, 60 pixels, then the footer button (in the manager's coordinates).
    EXPECT_EQ(left->y + left->height + 60 + box->height, dialog.firstButton->y - dialog.y);
    for (int i = 0; i < 2; ++i) {
        const Lumo::DialogButton* button = i == 0 ? left : right;
        const Lumo::SimpleCheckbox* under = dialog.outputBoxes[i];
        // Each box sits 30 below its button, centred on it by integer halving of the width
        // difference.
        EXPECT_EQ(under->y, button->y + button->height + 30);
        EXPECT_EQ(under->x, button->x + (button->width - under->width) / 2);
    }
}

// LocalizationReloaded makes the dialog reopen itself through the game, but only on its second
// update.
TEST_F(AudioConfigTest, ALanguageReloadReopensItOnceTopmostAndUpdatedTwice) {
    auto* dialog = new AudioConfigDialog();
    App().AddDialog(AudioConfigDialog::kDialogId, dialog);
    LocalizationReloaded = true;
    dialog->Update();
    EXPECT_TRUE(game.calls.empty()) << "not before its second update";
    dialog->Update();
    EXPECT_EQ(game.calls, std::vector<std::string>{"open audio"});

    game.calls.clear();
    // Dialog 40, added later, sits on top; while it is there the reopen is not asked for.
    auto* other = new Lumo::Dialog(nullptr, nullptr, 40, false, Lumo::UniString("Other"), Lumo::UniString(),
                                   Lumo::UniString("Ok"), 3);
    App().AddDialog(40, other);
    dialog->Update();
    EXPECT_TRUE(game.calls.empty()) << "not while another dialog is on top";
}

} // namespace
