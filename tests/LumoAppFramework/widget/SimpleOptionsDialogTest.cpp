// The options dialog: the layout of its sliders and labels, its height without the main-menu button, localised
// texts, the refused and warned 3-D choices, the test sound after the release, and what Ok and the other
// buttons do.
#include "widget/SimpleOptionsDialog.h"
#include "FixedWidthFont.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Localizer.h"
#include "base/Registry.h"
#include "platform/NativeDisplay.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleLabel.h"
#include "widget/Slider.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Lumo;

namespace {

// An 800 by 600 app whose PlaySample and SwitchScreenMode only record their arguments, so tests
// can check which sound played and which screen mode Ok asked for.
class OptionsApp : public LumoAppBase {
public:
    OptionsApp() {
        mWidth = 800;
        mHeight = 600;
        // The app's size and the widget manager's size are both set, so code reading either sees
        // 800 by 600.
        mWidgetManager->width = 800;
        mWidgetManager->height = 600;
    }
    using LumoAppBase::PlaySample;
    using LumoAppBase::SwitchScreenMode;
    // The using declarations above keep any base overloads of these two names visible beside the
    // overrides; this one just appends the id, in call order.
    void PlaySample(int id) override { played.push_back(id); }
    void SwitchScreenMode(bool windowed, bool want3D, bool force) override {
        switches.push_back({windowed, want3D, force});
    }
    // One recorded SwitchScreenMode call, its flags kept in argument order.
    struct Switch {
        bool windowed, want3D, force;
    };
    std::vector<int> played;
    std::vector<Switch> switches;
};

// Each test gets the default skin with a fixed-width control font; the destructor kills the
// message-box id 1000 and the options id 5, flushes deleted widgets, and only then releases the
// skin.
class OptionsTest : public ::testing::Test {
protected:
    OptionsTest() {
        InstallDefaultDialogSkin();
        // Labels measured in the fixed-width font: "Music Volume" is 120 wide, "Sound Effects" 130.
        CurrentDialogSkin()->SetControlFont(new TestSupport::FixedWidthFont(10, 15, 20), true);
    }
    ~OptionsTest() override {
        for (int id : {1000, 5})
            app.KillDialog(id);
        app.FlushDeletedWidgets();
        ReleaseDialogSkin();
    }
    // Builds the options dialog with id 5, with or without the main-menu button, moves it to (200,
    // 100) at its own size and adds it to the app; the fixture's destructor kills it.
    SimpleOptionsDialog* Open(bool mainMenu) {
        auto* dialog = new SimpleOptionsDialog(5, mainMenu);
        dialog->Resize(200, 100, dialog->width, dialog->height);
        app.AddDialog(dialog);
        return dialog;
    }

    // Declared before app, so the environment and the manual clock are built before it and
    // destroyed after it.
    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock;
    OptionsApp app;
};

// The first row below the widget, in the same coordinates as its y.
int Bottom(const Widget* w) {
    return w->y + w->height;
}

} // namespace

TEST_F(OptionsTest, SlidersAndLabelsAreLaidOutUnderTheTitle) {
    SimpleOptionsDialog* dialog = Open(true);
    EXPECT_EQ(dialog->width, 400);
    EXPECT_EQ(dialog->height, 240);
    // The width passed in does not change the preferred height: 123 still gives 240.
    EXPECT_EQ(dialog->GetPreferredHeight(123), 240);
    const DialogButton* menu = dialog->mainMenuButton;
    const DialogButton* ok = dialog->firstButton;
    // The main-menu button: the Ok button's size and left edge, 10 pixels above it (dialog coordinates).
    EXPECT_EQ(menu->x, ok->x - dialog->x);
    EXPECT_EQ(menu->width, ok->width);
    EXPECT_EQ(menu->y + menu->height, ok->y - dialog->y - 10);

    // The music slider sits 50 below the dialog's top and the sound slider 10 pixels under it.
    EXPECT_EQ(dialog->musicSlider->y, 50);
    EXPECT_EQ(dialog->soundSlider->y, 50 + dialog->musicSlider->height + 10);
    // Worked: the wider label is 130, so the slider starts 130 + 10 right of the label column and
    // stretches to the main-menu button's right edge.
    EXPECT_EQ(dialog->musicSlider->x, menu->x + 130 + 10) << "after the widest label";
    EXPECT_EQ(dialog->musicSlider->x + dialog->musicSlider->width, menu->x + menu->width);
    EXPECT_EQ(dialog->soundSlider->width, dialog->musicSlider->width);
    // Each label's bottom is 8 pixels above its slider's bottom.
    EXPECT_EQ(Bottom(dialog->musicLabel), Bottom(dialog->musicSlider) - 8);
    EXPECT_EQ(Bottom(dialog->soundLabel), Bottom(dialog->soundSlider) - 8);
    EXPECT_EQ(dialog->musicLabel->x, menu->x);
    // The check boxes start 20 below the sound slider; the accelerated box is half a button width
    // right of the full-screen box.
    EXPECT_EQ(dialog->fullScreenBox->y, Bottom(dialog->soundSlider) + 20);
    EXPECT_EQ(dialog->acceleratedBox->x, dialog->fullScreenBox->x + menu->width / 2);
    // With the main-menu button shown, the help button is hidden.
    EXPECT_FALSE(dialog->helpButton->visible);
}

TEST_F(OptionsTest, WithoutTheMainMenuButtonTheDialogIsShorterAndHelpTakesItsPlace) {
    SimpleOptionsDialog* dialog = Open(false);
    // Dropping the main-menu row takes 24 + 10 = 34 pixels off, leaving 206.
    EXPECT_EQ(dialog->height, 240 - (24 + 10));
    EXPECT_FALSE(dialog->mainMenuButton->visible);
    EXPECT_EQ(dialog->helpButton->x, dialog->mainMenuButton->x);
    EXPECT_EQ(dialog->helpButton->y, dialog->mainMenuButton->y);
    // Help takes the hidden button's place at half its width less 5.
    EXPECT_EQ(dialog->helpButton->width, dialog->mainMenuButton->width / 2 - 5);
}

TEST_F(OptionsTest, LocalisingReplacesAtMostTheFourteenTexts) {
    // Forty strings with ids 0 to 39, each text being "S" and its id, so a replaced text shows
    // which id it came from.
    std::string xml;
    for (int i = 0; i < 40; ++i)
        xml += "<String id=\"" + std::to_string(i) + "\">S" + std::to_string(i) + "</String>\n";
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "strings.xml", xml);
    Localizer table;
    ASSERT_TRUE(table.ParseFile(dir / "strings.xml", false));
    // The texts are process-wide: they are put back for whatever runs next in this process.
    std::vector<UniString> saved(gOptionsStrings, gOptionsStrings + kOptionsStringCount);
    // Restore puts the saved texts back on every exit from the test body.
    struct Restore {
        std::vector<UniString>& texts;
        ~Restore() { std::copy(texts.begin(), texts.end(), gOptionsStrings); }
    } restore{saved};
    const UniString before = gOptionsStrings[0];
    // An end id of 9, below the first id 10, replaces nothing.
    LocalizeOptionsStrings(table, 10, 9);
    EXPECT_EQ(gOptionsStrings[0], before);
    // Ids 10 to 29 offer 20 strings, but only the dialog's texts are filled from id 10 on: index 0
    // gets S10 and index 13 gets S23.
    LocalizeOptionsStrings(table, 10, 29);
    EXPECT_EQ(gOptionsStrings[0], UniString("S10"));
    EXPECT_EQ(gOptionsStrings[13], UniString("S23"));
}

TEST_F(OptionsTest, ThreeDIsRefusedWhereUnsupportedAndWarnedWhereNotRecommended) {
    SimpleOptionsDialog* dialog = Open(true);
    // No display: 3-D is not supported.
    ASSERT_EQ(app.mDisplay, nullptr);
    // Checking the box with the second flag set makes the dialog refuse it and open a message with
    // id 1000.
    dialog->acceleratedBox->SetChecked(true, true);
    EXPECT_FALSE(dialog->acceleratedBox->IsChecked()) << "the box unchecks itself";
    Dialog* message = app.GetDialog(1000);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->header, UniString("Not Supported"));
    // Button 1000 is the message's Ok.
    message->OnClick(1000);
    EXPECT_EQ(app.GetDialog(1000), nullptr) << "its Ok closes the message";

    // A full-screen-only app refuses unchecking full screen: the box stays checked and the message
    // says there is no windowed mode.
    app.mFullScreenOnly = true;
    dialog->fullScreenBox->SetChecked(false, true);
    EXPECT_TRUE(dialog->fullScreenBox->IsChecked());
    ASSERT_NE(app.GetDialog(1000), nullptr);
    EXPECT_EQ(app.GetDialog(1000)->header, UniString("No Windowed Mode"));
}

TEST_F(OptionsTest, TestSoundPlaysOnlyAfterTheButtonIsReleased) {
    SimpleOptionsDialog* dialog = Open(true);
    dialog->testSound = 42;
    // A held mouse button; the sound steps below happen while it is down.
    app.mWidgetManager->buttonState = 1;
    // Three steps of the sound slider (id 4): the volume follows each one, but no sound plays
    // while the button is held.
    for (double v : {0.2, 0.4, 0.6}) {
        dialog->soundSlider->listener->OnSliderChanged(4, v);
        dialog->Update();
    }
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.6) << "the volume follows every step";
    EXPECT_TRUE(app.played.empty());
    // Releasing the button: the next two updates lead to exactly one play of the test sound 42.
    app.mWidgetManager->buttonState = 0;
    dialog->Update();
    dialog->Update();
    EXPECT_EQ(app.played, std::vector<int>{42});
    dialog->musicSlider->listener->OnSliderChanged(3, 0.3);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.3);
}

TEST_F(OptionsTest, OkAppliesAndClosesOtherButtonsReachTheListener) {
    struct Listener : DialogListener {
        virtual ~Listener() = default;
        // Encodes each click as dialog id × 100 + button id, so 500 is dialog 5, button 0.
        void OnDialogClick(int dialogId, int buttonId) override { clicks.push_back(dialogId * 100 + buttonId); }
        std::vector<int> clicks;
    } listener;
    SimpleOptionsDialog* dialog = Open(true);
    dialog->listener = &listener;
    // Checked without the second flag, so no message is opened.
    dialog->fullScreenBox->SetChecked(true, false);
    // Button 0 is the main-menu button: it reaches the listener and the dialog stays open.
    dialog->OnClick(0);
    EXPECT_EQ(listener.clicks, std::vector<int>{500});
    EXPECT_EQ(app.GetDialog(5), dialog) << "the main-menu button leaves the dialog open";
    // Ok (1000) asks for one screen switch: full screen, since the box is checked, and no 3-D;
    // then it closes dialog 5.
    dialog->OnClick(1000);
    ASSERT_EQ(app.switches.size(), 1u);
    EXPECT_FALSE(app.switches[0].windowed);
    EXPECT_FALSE(app.switches[0].want3D);
    EXPECT_EQ(app.GetDialog(5), nullptr);
}

// What the options changed is in the settings file as soon as a button leaves them, not only at the program's end.
TEST_F(OptionsTest, EveryButtonWritesTheChangedSettingsFile) {
    // Company, product and key pick the settings folder that AppDataFolder names below.
    app.mFullCompanyName = "Wexal";
    app.mProductName = "Mervale";
    app.mRegKey = "Wexal\\Mervale";
    // The settings file of this case's home, not one a case before left loaded.
    RegistryResetForTesting();
    // Initialising the platform and reading the registry load this home's settings before any
    // dialog opens.
    app.mPlatform->Init();
    app.ReadFromRegistry();
    const std::string file = env.AppDataFolder("Wexal", "Mervale") + "registry.bin";
    // Each case uses another volume, so a value left over from the first case cannot pass the
    // second.
    const struct {
        const char* name;
        int button;
        int volume;
    } cases[] = {{"Ok", 1000, 30}, {"main menu", 0, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleOptionsDialog* dialog = Open(true);
        // The music slider (id 3) gets 0.30 or 0.60, stored as a whole percentage, 30 or 60.
        dialog->musicSlider->listener->OnSliderChanged(3, c.volume / 100.0);
        dialog->OnClick(c.button);
        // Dropping the settings held in memory and reloading the file means the read below sees
        // only what the click wrote to disk.
        RegistryResetForTesting();
        RegistryLoad(file);
        int stored = -1;
        ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", stored)) << "no settings file after the click";
        EXPECT_EQ(stored, c.volume);
        // The main-menu case leaves the dialog open, so each pass closes it before the next Open.
        app.KillDialog(5);
        app.FlushDeletedWidgets();
    }
}

// Each pass checks 3-D on a display that supports it: where it is not recommended a one-button
// warning shows and the choice is kept, and in both cases Ok applies it.
TEST_F(OptionsTest, ThreeDThatIsNotRecommendedStaysOnAfterTheWarning) {
    // A display that can draw in 3-D, recommended or not.
    struct ThreeDDisplay : NativeDisplay {
        using NativeDisplay::NativeDisplay;
        bool Is3DSupported() override { return true; }
        bool Is3DRecommended() override { return recommended; }
        bool recommended = false;
    };
    ThreeDDisplay display(&app);
    // Declared after display, so it is destroyed first and clears the app's pointer before the
    // local display goes away.
    struct Detach {
        LumoAppBase& owner;
        ~Detach() { owner.mDisplay = nullptr; }
    } detach{app};
    app.mDisplay = &display;
    for (bool recommended : {false, true}) {
        SCOPED_TRACE(recommended ? "recommended" : "not recommended");
        display.recommended = recommended;
        SimpleOptionsDialog* dialog = Open(true);
        // Each pass starts from a fresh dialog with the box unchecked.
        ASSERT_FALSE(dialog->acceleratedBox->IsChecked());
        dialog->acceleratedBox->SetChecked(true, true);
        EXPECT_TRUE(dialog->acceleratedBox->IsChecked()) << "a supported choice is kept";
        Dialog* message = app.GetDialog(1000);
        if (recommended) {
            EXPECT_EQ(message, nullptr) << "no warning where 3-D is recommended";
        } else {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->header, UniString("Warning"));
            // The warning's text is the fourteenth options text, index 13.
            EXPECT_EQ(message->lines, gOptionsStrings[13]);
            ASSERT_NE(message->firstButton, nullptr);
            EXPECT_EQ(message->secondButton, nullptr) << "one Ok button";
            message->OnClick(1000);
            EXPECT_EQ(app.GetDialog(1000), nullptr) << "its Ok closes the warning";
            EXPECT_EQ(app.GetDialog(5), dialog) << "and leaves the options open";
        }
        // Unchecking and re-checking without the second flag opens no message, leaving Ok to apply
        // 3-D.
        dialog->acceleratedBox->SetChecked(false, true);
        EXPECT_EQ(app.GetDialog(1000), nullptr) << "turning it off says nothing";
        dialog->acceleratedBox->SetChecked(true, false);
        dialog->OnClick(1000);
        ASSERT_FALSE(app.switches.empty());
        // back(), because each pass adds one switch.
        EXPECT_TRUE(app.switches.back().want3D) << "Ok applies the warned choice";
    }
}
