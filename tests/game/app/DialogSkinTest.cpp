// The game's dialog skin (margins, colours, controls, fitting a dialog to its title, the neon bars and stars and
// which dialogs flicker), the options dialog's layout and behaviour, and the player list's layout.
#include "game/app/MyDialogSkin.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "GameHarness.h"
#include "RecordingImage.h"
#include "base/SystemServices.h"
#include "game/app/MyProfileUserDialog.h"
#include "game/app/MySimpleOptionsDialog.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "platform/NativeDisplay.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleDialog.h"
#include "widget/SimpleLabel.h"
#include "widget/SimpleOptionsDialog.h"
#include "widget/SimpleScrollbar.h"
#include "widget/Slider.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// A fixed-width font that knows its copies (as the game's bitmap fonts do by their data).
class NamedFont : public TestSupport::FixedWidthFont {
public:
    // Each font carries a name, and fonts compare equal by that name. The character width goes to
    // the fixed-width base, so a title's drawn width is its character count times that width.
    NamedFont(const std::string& fontName, int charWidth) : FixedWidthFont(charWidth), name(fontName) {}
    // The copy keeps the name, so a dialog that duplicates the header font still reports the same
    // name through IsSameFont and the name checks below.
    Lumo::Font* Duplicate() override { return new NamedFont(*this); }
    // True only when the other font is also a NamedFont with an equal name. A plain FixedWidthFont
    // never matches, and the long-title case at the end of the width test relies on that.
    bool IsSameFont(Lumo::Font* other) override {
        auto* named = dynamic_cast<NamedFont*>(other);
        return named != nullptr && named->name == name;
    }
    std::string name;
};

// A title of count copies of one character. A count of 0 gives the empty header of the "no title"
// case.
std::string Repeat(char c, int count) {
    return std::string(size_t(count), c);
}

// The game skin over stand-in pictures and fonts of known sizes, installed as the current skin.
class SkinTest : public ::testing::Test {
protected:
    // Each triple is a picture's width, height and cel count. The stars picture is 60 high with 2
    // cels, so its cel 1 starts at y 30, as the star test expects. The values below are the sizes
    // the layout tests derive from.
    void SetUp() override {
        const std::pair<ResourceId, std::vector<int>> pictures[] = {
            {IMAGE_DIALOG_BACK_ID, {90, 90, 1}},       {IMAGE_DIALOG_BUTTON_ID, {120, 90, 3}},
            {IMAGE_SLIDER_BAR_ID, {100, 10, 1}},       {IMAGE_SLIDER_ID, {20, 24, 1}},
            {IMAGE_CHECKBOX_ID, {20, 40, 2}},          {IMAGE_DIALOG_INNER_WINDOW_ID, {60, 60, 1}},
            {IMAGE_DIALOG_NEON_BARS_ID, {20, 100, 1}}, {IMAGE_DIALOG_NEON_BARS_OFF_ID, {20, 100, 1}},
            {IMAGE_DIALOG_STARS_ID, {30, 60, 2}},      {IMAGE_EDITBORDER_ID, {30, 30, 1}},
            {IMAGE_SCROLLBAR_THUMB_ID, {24, 30, 1}},   {IMAGE_SCROLLBAR_BAR_ID, {10, 50, 1}},
            {IMAGE_SCROLLBAR_UPARROW_ID, {12, 20, 2}}, {IMAGE_SCROLLBAR_DOWNARROW_ID, {14, 20, 2}},
            {IMAGE_FACEBOOK_F_ID, {16, 16, 1}},
        };
        // The pictures stay registered while the vector holds them, which is the fixture's whole
        // lifetime.
        for (const auto& p : pictures)
            scoped.push_back(
                std::make_unique<GameTest::ScopedPicture>(p.first, p.second[0], p.second[1], 0xFF808080u, p.second[2]));
        // The fonts are set before the skin is made, because the skin's text, control and header
        // fonts are checked to be these globals. The small label font and the menu font stay null
        // unless a test sets them.
        FONT_TITLE = &title;
        FONT_SMALL = &small;
        FONT_LABEL = &label;
        FONT_LABEL_SMALL = nullptr;
        FONT_MAINMENU_BUTTON = nullptr;
        // 5 is the value later expected as the click, press and toggle sound.
        SOUND_BUTTON_CLICK = 5;
        // From here on every dialog that is created takes this skin.
        Lumo::CurrentDialogSkin() = new MyDialogSkin();
    }
    // The globals point at fixture members, so they go back to null before those members are
    // destroyed. LocalizeSwitch is reset because the controls test turns it on.
    void TearDown() override {
        Lumo::ReleaseDialogSkin();
        FONT_TITLE = FONT_SMALL = FONT_LABEL = FONT_LABEL_SMALL = FONT_MAINMENU_BUTTON = nullptr;
        SOUND_BUTTON_CLICK = 0;
        LocalizeSwitch = false;
    }
    MyApp& App() { return fixture.App(); }
    // The dialog is registered under its id, and the id decides the flicker rules: 1 and 7 never
    // flicker.
    Lumo::SimpleDialog* Open(int id, const std::string& header) {
        auto* dialog = new Lumo::SimpleDialog(id, false, Lumo::UniString(header), Lumo::UniString("Lines"),
                                              Lumo::UniString("Ok"), 3);
        App().AddDialog(id, dialog);
        return dialog;
    }

    GameTest::AppFixture fixture;
    std::vector<std::unique_ptr<GameTest::ScopedPicture>> scoped;
    // Character widths 10, 6, 8, 7 and 5. The expected widths are multiples of these, for example
    // "Title" is 50 wide in the title font.
    NamedFont title{"title", 10};
    NamedFont small{"small", 6};
    NamedFont label{"label", 8};
    NamedFont labelSmall{"labelsmall", 7};
    NamedFont menuButton{"menubutton", 5};
};

TEST_F(SkinTest, EveryDialogGetsTheGamesMarginsColoursAndButtonWidths) {
    Lumo::SimpleDialog* dialog = Open(40, "Title");
    // The skin's text margins: 48 on the sides and 36 above and below.
    EXPECT_EQ(dialog->textInsets.left, 48);
    EXPECT_EQ(dialog->textInsets.top, 36);
    EXPECT_EQ(dialog->textInsets.right, 48);
    EXPECT_EQ(dialog->textInsets.bottom, 36);
    EXPECT_EQ(dialog->headerGap, 0);
    EXPECT_EQ(dialog->buttonMinWidth, 200);
    EXPECT_EQ(dialog->buttonExtraWidth, 50);
    // Colour 1 is the orange-brown that the buttons, checkbox labels and labels below use as well.
    EXPECT_EQ(dialog->GetColor(0), Lumo::Color(255, 255, 255));
    EXPECT_EQ(dialog->GetColor(1), Lumo::Color(0xAB, 0x4D, 0x0F));
    // The flicker test casts to this instance type to reach its bars.
    ASSERT_NE(dynamic_cast<MyDialogSkinInst*>(dialog->skinInstance.Get()), nullptr);
    EXPECT_EQ(dialog->skin->backgroundImage, IMAGE_DIALOG_BACK);
    EXPECT_EQ(dialog->skin->listBackgroundImage, IMAGE_DIALOG_INNER_WINDOW);
    EXPECT_EQ(dialog->skin->textFont, FONT_SMALL);
    EXPECT_EQ(dialog->skin->controlFont, FONT_LABEL);
    EXPECT_EQ(dialog->skin->headerFont, FONT_TITLE);
    EXPECT_EQ(dialog->skin->clickSound, 5);
}

TEST_F(SkinTest, ADialogIsWidenedToItsTitleAndAVeryLongTitleTakesTheMenuFontWhenLoaded) {
    struct Case {
        const char* name;
        int titleChars;
        bool menuFontLoaded;
        int width;
        const char* headerFont;
    };
    // Width is the title width plus 176. For 20 characters: 20 × 10 + 176 = 376. 62 characters
    // give 796, which stays in the title font. 63 characters give 806 when the menu font is
    // absent. With the menu font they give 63 × 5 + 176 = 491. 130 characters in the menu font
    // give 826, which stays above 800.
    const Case cases[] = {
        {"no title", 0, false, 176, "title"},
        {"a short title", 20, false, 376, "title"},
        {"62 characters stay below 801", 62, true, 796, "title"},
        {"63 characters without the menu font: beyond 800", 63, false, 806, "title"},
        {"63 characters with the menu font", 63, true, 491, "menubutton"},
        {"still wider than 800 in the menu font", 130, true, 826, "menubutton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu font is loaded or absent per case. It is chosen only when the title is too wide
        // in the title font.
        FONT_MAINMENU_BUTTON = c.menuFontLoaded ? &menuButton : nullptr;
        Lumo::SimpleDialog dialog(40, false, Lumo::UniString(Repeat('W', c.titleChars)), Lumo::UniString(),
                                  Lumo::UniString(), 0);
        EXPECT_EQ(dialog.width, c.width);
        EXPECT_EQ(static_cast<NamedFont*>(dialog.headerFont)->name, c.headerFont);
        // Never narrowed.
        dialog.Resize(0, 0, 1000, 100);
        dialog.skin->FitDialog(&dialog);
        EXPECT_EQ(dialog.width, 1000);
    }

    // A menu font that cannot tell its own copies from other fonts is still taken once, and the title still
    // does not fit: the dialog is widened in it.
    TestSupport::FixedWidthFont plainMenu(5);
    // This font is not a NamedFont, so it never compares equal to any other font.
    FONT_MAINMENU_BUTTON = &plainMenu;
    Lumo::SimpleDialog dialog(40, false, Lumo::UniString(Repeat('W', 130)), Lumo::UniString(), Lumo::UniString(), 0);
    // 130 × 5 + 176 = 826, the same width as with the named menu font, so this font was used for
    // the header.
    EXPECT_EQ(dialog.width, 826);
    // The header font is not one of the named fonts, so neither the title font nor the named menu
    // font was kept.
    EXPECT_EQ(dynamic_cast<NamedFont*>(dialog.headerFont), nullptr);
    FONT_MAINMENU_BUTTON = nullptr;
}

TEST_F(SkinTest, NeonBarsOnTheSidesAndStarsBesideTheTitle) {
    struct Case {
        int id;
        const char* header;
        int bars;
        int stars;
    };
    // Dialog 41 has an empty header, so it gets bars but no stars. Dialog 7 gets neither. Dialog
    // 1, the results dialog, gets both.
    const Case cases[] = {{40, "Title", 2, 2}, {41, "", 2, 0}, {7, "Level 3", 0, 0}, {1, "Results", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Lumo::SimpleDialog dialog(c.id, false, Lumo::UniString(c.header), Lumo::UniString(), Lumo::UniString(), 0);
        dialog.Resize(100, 100, 400, 300);
        TestSupport::RecordingImage target(800, 600);
        Lumo::Graphics g(&target);
        // The graphics are translated by the dialog's position, so recorded coordinates are the
        // dialog's offsets plus 100.
        g.Translate(100, 100);
        dialog.skinInstance->AfterDraw(&g);
        std::vector<TestSupport::ImageCall> bars, stars;
        // Only image draws from the bars and stars pictures are counted. Any other draw is
        // ignored.
        for (const auto& draw : target.Calls("DrawImage")) {
            if (draw.source == IMAGE_DIALOG_NEON_BARS)
                bars.push_back(draw);
            else if (draw.source == IMAGE_DIALOG_STARS)
                stars.push_back(draw);
        }
        ASSERT_EQ(int(bars.size()), c.bars);
        ASSERT_EQ(int(stars.size()), c.stars);
        if (c.bars) {
            // The bars are 20 × 100 and stick out 5 pixels past each side. The left bar is at x
            // 95, and y is 100 + (300 − 100) / 2 − 5 = 195. The right bar is at 100 + 400 + 5 − 20
            // = 485.
            EXPECT_EQ(bars[0].x, 100 - 5);
            EXPECT_EQ(bars[0].y, 100 + (300 - 100) / 2 - 5);
            EXPECT_EQ(bars[1].x, 100 + 400 + 5 - 20);
        }
        if (c.stars) {
            // For "Title": width 50 and c0 = (400 − 50) / 2 = 175. The left star (30 wide, 15 from
            // the title) is at 100 + 175 − 15 − 30 = 230. The right star is at 100 + 175 + 50 + 15
            // = 340. Both are at y 150.
            const int titleWidth = 10 * int(std::string(c.header).size());
            const int c0 = (400 - titleWidth) / 2;
            EXPECT_EQ(stars[0].x, 100 + c0 - 15 - 30);
            EXPECT_EQ(stars[0].y, 100 + 50);
            EXPECT_EQ(stars[0].src.y, 0) << "cel 0";
            EXPECT_EQ(stars[1].x, 100 + c0 + titleWidth + 15);
            EXPECT_EQ(stars[1].src.y, 30) << "cel 1";
        }
    }
}

TEST_F(SkinTest, OnlyTheTopmostDialogFlickersAndNeverTheResultsOrTheMapLevelDialog) {
    // A fixed seed makes the bars' random countdowns repeat on every run.
    Lumo::SeedRandom(3);
    // A dialog flickers while either bar has a countdown above zero.
    auto flickers = [](Lumo::SimpleDialog* dialog) {
        auto* inst = static_cast<MyDialogSkinInst*>(dialog->skinInstance.Get());
        return inst->leftBar.countdown > 0 || inst->rightBar.countdown > 0;
    };
    Lumo::SimpleDialog* under = Open(40, "Under");
    Lumo::SimpleDialog* top = Open(41, "Top");
    // Both dialogs get five updates, but only the dialog opened last, the topmost, starts a
    // countdown.
    for (int i = 0; i < 5; ++i) {
        under->skinInstance->Update();
        top->skinInstance->Update();
    }
    EXPECT_FALSE(flickers(under));
    EXPECT_TRUE(flickers(top));
    // A bar that changes marks its dialog for a redraw.
    auto* inst = static_cast<MyDialogSkinInst*>(top->skinInstance.Get());
    // A countdown of 1 makes a bar change soon. Dirty is cleared before each update, so a true
    // value can only come from that update.
    inst->leftBar.countdown = 1;
    top->dirty = false;
    bool redrawn = false;
    for (int i = 0; i < 50 && !redrawn; ++i) {
        top->dirty = false;
        top->skinInstance->Update();
        redrawn = top->dirty;
    }
    EXPECT_TRUE(redrawn);

    // Each steady dialog is topmost when it is opened, and it still never starts a countdown.
    for (int steady : {1, 7}) {
        Lumo::SimpleDialog* dialog = Open(steady, "Steady");
        for (int i = 0; i < 5; ++i)
            dialog->skinInstance->Update();
        EXPECT_FALSE(flickers(dialog)) << steady;
    }
}

TEST_F(SkinTest, TheSkinsControls) {
    MyDialogSkin& skin = static_cast<MyDialogSkin&>(*Lumo::CurrentDialogSkin());
    // Both passes build the same button. Only the label font differs: the small label font when
    // LocalizeSwitch is on, the label font when it is off.
    for (bool localized : {false, true}) {
        SCOPED_TRACE(localized);
        LocalizeSwitch = localized;
        FONT_LABEL_SMALL = &labelSmall;
        std::unique_ptr<Lumo::DialogButton> button(skin.CreateButton(3, nullptr, Lumo::UniString("Go"), nullptr));
        EXPECT_EQ(button->GetColor(0), Lumo::Color(0xAB, 0x4D, 0x0F));
        EXPECT_EQ(button->GetColor(1), Lumo::Color(0xFF, 0x5F, 0xF4));
        EXPECT_EQ(button->GetColor(6), Lumo::Color(0x90, 0x37, 0x8A));
        EXPECT_EQ(button->downOffsetX, 0);
        EXPECT_EQ(button->downOffsetY, 2);
        EXPECT_EQ(button->labelOffsetY, -4);
        EXPECT_TRUE(button->crossFade);
        EXPECT_DOUBLE_EQ(button->fadeInSpeed, 0.2);
        EXPECT_DOUBLE_EQ(button->fadeOutSpeed, 0.2);
        EXPECT_EQ(static_cast<NamedFont*>(button->font)->name, localized ? "labelsmall" : "label");
        EXPECT_EQ(button->pressSound, 5);
    }
    // Id 10000 gives the post button type, while the neighbouring id 9999 gives an ordinary
    // button.
    std::unique_ptr<Lumo::DialogButton> post(skin.CreateDialogButton(IMAGE_DIALOG_BUTTON, 10000, nullptr));
    EXPECT_NE(dynamic_cast<FacebookPostButton*>(post.get()), nullptr);
    std::unique_ptr<Lumo::DialogButton> plain(skin.CreateDialogButton(IMAGE_DIALOG_BUTTON, 9999, nullptr));
    EXPECT_EQ(dynamic_cast<FacebookPostButton*>(plain.get()), nullptr);

    std::unique_ptr<Lumo::SimpleCheckbox> box(skin.CreateCheckbox(Lumo::UniString("Box"), 1, nullptr));
    EXPECT_EQ(box->labelColor, Lumo::Color(0xAB, 0x4D, 0x0F));
    EXPECT_EQ(box->toggleSound, 5);
    std::unique_ptr<Lumo::SimpleLabel> text(skin.CreateLabel(Lumo::UniString("Text"), nullptr));
    EXPECT_EQ(text->color, Lumo::Color(0xAB, 0x4D, 0x0F));
    std::unique_ptr<Lumo::EditWidget> edit(skin.CreateEdit(2, nullptr));
    EXPECT_EQ(edit->backgroundImage, IMAGE_EDITBORDER);
    // The edit field is the label font's height plus 8 pixels of border.
    EXPECT_EQ(edit->height, label.GetHeight() + 8);
    std::unique_ptr<Lumo::ListWidget> list(skin.CreateListWidget(4, nullptr));
    EXPECT_EQ(list->GetColor(2), Lumo::Color(0xA8, 0x4B, 0x10));
    EXPECT_EQ(list->GetColor(4), Lumo::Color(0xBD, 0x79, 0xC2));
    EXPECT_EQ(skin.listInsets.left, -9);
    EXPECT_EQ(skin.listInsets.bottom, 12);

    // The scroll bar: as wide as its thumb, the track centred under it, arrows that show only on hover.
    std::unique_ptr<Lumo::ScrollbarWidget> bar(skin.CreateScrollbar(5, nullptr));
    auto* scroll = dynamic_cast<Lumo::SimpleScrollbar*>(bar.get());
    ASSERT_NE(scroll, nullptr);
    // The bar is 24 wide, its thumb picture's width. The track picture is 10 wide, so (24 − 10) /
    // 2 = 7 is left on each side, centring it.
    EXPECT_EQ(scroll->width, 24);
    EXPECT_EQ(scroll->trackInsets.left, 7);
    EXPECT_EQ(scroll->trackInsets.right, 7);
    EXPECT_EQ(scroll->thumbRangeInsets.top, 22);
    EXPECT_EQ(scroll->thumbRangeInsets.bottom, 22);
    EXPECT_EQ(scroll->minThumbSize, 20);
    EXPECT_EQ(scroll->upRect.x, 7);
    EXPECT_EQ(scroll->upRect.y, 2);
    // The arrow cel is 12 wide and 10 high (20 high over 2 cels), grown by 16 and 12. The down
    // arrow's width comes from its own picture, 14.
    EXPECT_EQ(scroll->upRect.width, 12 + 16);
    EXPECT_EQ(scroll->upRect.height, 10 + 12);
    EXPECT_EQ(scroll->downRect.y, -20);
    EXPECT_EQ(scroll->downRect.width, 14 + 16);
    // The up button's normal rectangle is 1 × 0, which draws nothing until it is hovered.
    EXPECT_EQ(scroll->upButton->normalRect.width, 1);
    EXPECT_EQ(scroll->upButton->normalRect.height, 0);
    EXPECT_EQ(scroll->downButton->imageOffsetY, 4);
}

class OptionsTest : public SkinTest {
protected:
    // Registered under id 5. inLevel swaps the main-menu button for the credits button.
    MySimpleOptionsDialog* OpenOptions(bool inLevel) {
        auto* dialog = new MySimpleOptionsDialog(5, inLevel);
        App().AddDialog(5, dialog);
        return dialog;
    }
};

TEST_F(OptionsTest, TheDialogsSizeFollowsItsTitleTheWideScreenOptionAndThe3DRequest) {
    struct Case {
        const char* name;
        bool widescreenText;
        bool requested3D;
        const char* dlgwidth;
        int width;
        int height;
    };
    // The height starts at 480 and adds 30 for each of two rows: the wide-screen option, present
    // when string 1263 has text, and the hardware box, hidden when 3-D is requested. That gives
    // 540, 510, 480 and 510. The dlgwidth attribute on string 338 replaces the default width of
    // 365.
    const Case cases[] = {
        {"with the wide-screen option", true, false, nullptr, 365, 540},
        {"string 1263 empty", false, false, nullptr, 365, 510},
        {"string 1263 empty, 3-D requested", false, true, nullptr, 365, 480},
        {"wide-screen option, 3-D requested", true, true, nullptr, 365, 510},
        {"dlgwidth 450", false, false, "450", 450, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> edits;
        if (!c.widescreenText)
            edits.push_back({"<String id=\"1263\">Keep Aspect Ratio</String>", "<String id=\"1263\"/>"});
        if (c.dlgwidth)
            edits.push_back(
                {"<String id=\"338\">", std::string("<String id=\"338\" dlgwidth=\"") + c.dlgwidth + "\">"});
        GameTest::LoadStringsWith(edits);
        // The display is made only once, then its 3-D request is set or cleared per case.
        if (c.requested3D && App().mDisplay == nullptr) {
            App().mDisplay = TestSupport::TestEnvironment::PlatformOf(App())->MakeDisplay();
            App().mDisplay->m3DWanted = true;
        } else if (!c.requested3D && App().mDisplay != nullptr) {
            App().mDisplay->m3DWanted = false;
        }
        MySimpleOptionsDialog dialog(5, false);
        EXPECT_EQ(dialog.width, c.width);
        EXPECT_EQ(dialog.height, c.height);
        EXPECT_EQ(dialog.acceleratedBox->visible, !c.requested3D);
        EXPECT_EQ(dialog.testSound, SOUND_POWERUP);
        EXPECT_FALSE(dialog.closeOnOk);
    }
}

TEST_F(OptionsTest, ButtonsShareOneWidthAboveTheFooterAndTheControlsStandWhereTheFrameWantsThem) {
    struct Case {
        const char* name;
        bool inLevel;
        const char* mainMenuLabel;
        int buttonWidth;
    };
    const Case cases[] = {
        {"from the menu", false, "Main Menu", 180},
        {"in a level", true, "Main Menu", 180},
        {"a long label widens them all", true, "Back to the Main Menu", 21 * 8 + 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTest::LoadStringsWith({{"<String id=\"339\">Main Menu</String>",
                                    std::string("<String id=\"339\">") + c.mainMenuLabel + "</String>"}});
        // The options strings 338 to 351 are copied again after each reload, so the changed label
        // reaches the dialog.
        Lumo::LocalizeOptionsStrings(GetGameStringTable(), 338, 351);
        MySimpleOptionsDialog* dialog = OpenOptions(c.inLevel);
        dialog->Resize(200, 20, dialog->width, dialog->height);
        EXPECT_EQ(dialog->mainMenuButton->visible, c.inLevel);
        EXPECT_EQ(dialog->creditsButton->visible, !c.inLevel);
        EXPECT_TRUE(dialog->helpButton->visible);
        Lumo::DialogButton* footer = dialog->firstButton;
        EXPECT_EQ(footer->width, c.buttonWidth);
        // The footer button is centred in the dialog and its top is 80 above the dialog's bottom.
        EXPECT_EQ(footer->x, 200 + (dialog->width - c.buttonWidth) / 2);
        EXPECT_EQ(footer->y, 20 + dialog->height - 80);
        // Help directly above the footer, the main menu (or the credits in its place) above help.
        EXPECT_EQ(dialog->helpButton->width, c.buttonWidth);
        // Child controls are placed relative to the dialog while the footer is placed absolutely,
        // hence the +200 here and the 20 in the next line.
        EXPECT_EQ(dialog->helpButton->x + 200, footer->x);
        EXPECT_EQ(dialog->helpButton->y + dialog->helpButton->height + 20, footer->y);
        EXPECT_EQ(dialog->mainMenuButton->y + dialog->mainMenuButton->height, dialog->helpButton->y);
        EXPECT_EQ(dialog->mainMenuButton->width, c.buttonWidth);
        EXPECT_EQ(dialog->creditsButton->x, dialog->mainMenuButton->x);
        EXPECT_EQ(dialog->creditsButton->y, dialog->mainMenuButton->y);
        // Sliders within the margins, 35 apart, their labels centred on them.
        EXPECT_EQ(dialog->musicSlider->x, 48);
        EXPECT_EQ(dialog->musicSlider->y, 140);
        EXPECT_EQ(dialog->musicSlider->width, dialog->width - 96);
        EXPECT_EQ(dialog->soundSlider->y, 140 + dialog->musicSlider->height + 35);
        EXPECT_EQ(dialog->musicLabel->x, (dialog->width - dialog->musicLabel->width) / 2);
        EXPECT_EQ(dialog->musicLabel->y + dialog->musicLabel->height, dialog->musicSlider->y);
        // The checkboxes start at x 66 and y 255, stacked 5 pixels apart.
        EXPECT_EQ(dialog->acceleratedBox->x, 66);
        EXPECT_EQ(dialog->acceleratedBox->y, 255);
        EXPECT_EQ(dialog->fullScreenBox->y, 255 + dialog->acceleratedBox->height + 5);
        EXPECT_EQ(dialog->widescreenBox->y, dialog->fullScreenBox->y + dialog->fullScreenBox->height + 5);
        // The dialog is removed so the next case opens its own under the same id.
        App().KillDialog(5);
    }
}

TEST_F(OptionsTest, TheWideScreenBoxNeedsFullScreenAnd3D) {
    GameTest::LoadStringsWith({});
    MySimpleOptionsDialog* dialog = OpenOptions(false);
    dialog->fullScreenBox->SetChecked(true, false);
    dialog->acceleratedBox->SetChecked(true, false);
    // The wide-screen box shows only while both the full-screen and the hardware boxes are
    // checked.
    dialog->UpdateWidescreenCheckbox();
    EXPECT_TRUE(dialog->widescreenBox->visible);
    // Checking with a true second argument updates the wide-screen box at once, with no explicit
    // call.
    dialog->fullScreenBox->SetChecked(false, true);
    EXPECT_FALSE(dialog->widescreenBox->visible) << "hidden at once";
    dialog->fullScreenBox->SetChecked(true, true);
    EXPECT_TRUE(dialog->widescreenBox->visible);
    // The box sets the stretch setting, applied later.
    App().mWSStretch = false;
    // The setting is inverted: the box unchecked means stretch on.
    dialog->OnCheckboxChanged(MySimpleOptionsDialog::kWidescreenBoxId, false);
    EXPECT_TRUE(App().mWSStretch);
    dialog->OnCheckboxChanged(MySimpleOptionsDialog::kWidescreenBoxId, true);
    EXPECT_FALSE(App().mWSStretch);
}

TEST_F(OptionsTest, HiddenUnderAnotherDialogAndOpenedAnewOnALanguageReload) {
    GameTest::LoadStringsWith({});
    MySimpleOptionsDialog* dialog = OpenOptions(false);
    dialog->Update();
    EXPECT_TRUE(dialog->visible);
    // The help dialog covers the options dialog, which hides itself on its next update and shows
    // again once dialog 10 is closed.
    App().OpenHelpDialog();
    dialog->Update();
    EXPECT_FALSE(dialog->visible);
    App().CloseDialog(10);
    dialog->Update();
    EXPECT_TRUE(dialog->visible);
    // The credits button leaves for the credits screen, closing the dialog.
    dialog->ButtonClick(MySimpleOptionsDialog::kCreditsButtonId);
    EXPECT_EQ(App().GetDialog(5), nullptr);
    EXPECT_NE(App().mCreditsScreen, nullptr);

    dialog = OpenOptions(false);
    // After a reload the dialog survives one update. The second update puts a different dialog
    // under id 5.
    LocalizationReloaded = true;
    dialog->Update();
    EXPECT_EQ(App().GetDialog(5), dialog) << "not before its second update";
    dialog->Update();
    EXPECT_NE(App().GetDialog(5), dialog);
    EXPECT_NE(App().GetDialog(5), nullptr);
    // The flag is cleared so later tests do not reopen their dialogs.
    LocalizationReloaded = false;
}

TEST_F(SkinTest, ThePlayerListIsAtLeast500WideWithItsButtonsAboveTheFooter) {
    // Starting from width 0, the list grows to its 500 minimum. A 640 start is kept, because the
    // width is only raised to 500.
    for (int startWidth : {0, 640}) {
        SCOPED_TRACE(startWidth);
        Lumo::ProfileMgr players(&App());
        MyProfileUserDialog dialog(&players);
        if (startWidth)
            dialog.Resize(0, 0, startWidth, 500);
        dialog.Resize(30, 40, dialog.width, dialog.height);
        EXPECT_EQ(dialog.width, std::max(500, startWidth));
        EXPECT_EQ(dialog.height, 500);
        EXPECT_EQ(dialog.list->justification, 1);
        EXPECT_EQ(dialog.reserveBelow, 170);
        Lumo::DialogButton* left = dialog.GetLeftButton();
        Lumo::DialogButton* right = dialog.GetRightButton();
        // Rename sits one button height above the left footer button and shares its x, with x and
        // y offset by the dialog's position. Delete sits above the right footer button.
        EXPECT_EQ(dialog.renameButton->x + 30, left->x);
        EXPECT_EQ(dialog.renameButton->y + 40 + left->height, left->y);
        EXPECT_EQ(dialog.deleteButton->x + 30, right->x);
        EXPECT_EQ(dialog.deleteButton->y, dialog.renameButton->y);
        EXPECT_EQ(dialog.deleteButton->width, left->width);
        EXPECT_EQ(dialog.createButton->y + left->height, dialog.renameButton->y);
        // Create sits one row above rename and spans from the left button's left edge to the right
        // button's right edge.
        EXPECT_EQ(dialog.createButton->width, right->x + right->width - left->x);
    }
}

} // namespace
