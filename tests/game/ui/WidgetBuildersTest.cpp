// The game's button and label builders, the common width of a button row and the dialog slide-in, under a skin
// with its own picture, font and click sound, with fixed-width fonts bound to the game's font ids.
#include "game/ui/WidgetBuilders.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleDialog.h"
#include "widget/SimpleLabelButton.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace Lumo {
// Equality and printing for Rect and Color, so EXPECT_EQ can compare them and report failures.
// They are declared in Lumo so that argument-dependent lookup finds them.
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "{" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << "}";
}
} // namespace Lumo

using namespace Mervale;
using Lumo::Color;
using Lumo::Rect;

namespace {

// A concrete ButtonListener. The tests only compare its address with the listener the built
// widgets keep.
class Listener : public Lumo::ButtonListener {
public:
    virtual ~Listener() = default;
};

// The click sound the fixture puts on the skin. Buttons built while that skin is current are
// expected to carry it as their pressSound.
constexpr int kClickSound = 42;
// The hover fade step of the picture and text buttons: 0.2 as a float.
constexpr double kFadeStep = 0.20000000298023224;

// A picture of w x h pixels cut into rows x columns cels.
std::unique_ptr<Lumo::MemoryImage> Picture(int w, int h, int rows, int columns = 1) {
    // The rows and columns are set directly on the image. The builders read them to cut the
    // picture into cels of w/columns by h/rows.
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(w, h);
    image->mRows = rows;
    image->mColumns = columns;
    return image;
}

// A font bound to a font id while the object exists.
class ScopedFont {
public:
    // Remembers the slot's current font and points the slot at its own fixed-width font; the
    // destructor puts the old pointer back. The slot is held by reference, so it must outlive this
    // object.
    ScopedFont(Lumo::Font*& slot, int charWidth) : mSlot(slot), mPrevious(slot), mFont(charWidth) { slot = &mFont; }
    ~ScopedFont() { mSlot = mPrevious; }
    ScopedFont(const ScopedFont&) = delete;
    // Copying is deleted: a copy would restore the slot a second time, or leave the slot pointing
    // at the copy's font.
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    Lumo::Font*& mSlot;
    Lumo::Font* mPrevious;
    TestSupport::FixedWidthFont mFont;
};

// Every test gets a freshly built and installed skin with its own three-row picture, a 10-pixel
// control font and the click sound. The strings are loaded once for the whole suite, under the
// "mac" define.
class WidgetBuildersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }

    WidgetBuildersTest() {
        skin = new Lumo::DialogSkin();
        // The picture stays owned by skinPicture. That member is destroyed only after the
        // destructor body has released the skin.
        skin->SetButtonImage(skinPicture.get(), false);
        skin->SetControlFont(new TestSupport::FixedWidthFont(10), true);
        skin->clickSound = kClickSound;
        Lumo::CurrentDialogSkin() = skin;
    }
    // Releases the skin and resets LocalizeSwitch, which the page-button test changes, so neither
    // leaks into the next test.
    ~WidgetBuildersTest() override {
        Lumo::ReleaseDialogSkin();
        LocalizeSwitch = false;
    }

    std::unique_ptr<Lumo::MemoryImage> skinPicture = Picture(200, 60, 3);
    Lumo::DialogSkin* skin;
    Listener listener;
};

TEST_F(WidgetBuildersTest, LabelButtonIsTheSkinsButtonOnThePictureInTheFont) {
    auto picture = Picture(120, 90, 3);
    TestSupport::FixedWidthFont font(7);
    std::unique_ptr<Lumo::DialogButton> button(
        CreateLabelButton(Lumo::UniString("Play"), 4, &listener, picture.get(), &font));

    EXPECT_EQ(button->componentImage, picture.get());
    EXPECT_EQ(skin->buttonImage, skinPicture.get()) << "the skin keeps its own picture";
    // The 120 x 90 picture has three rows, so each cel is 120 x 30, and the three faces sit at y
    // 0, 30 and 60.
    EXPECT_EQ(button->normalRect, Rect(0, 0, 120, 30));
    EXPECT_EQ(button->overRect, Rect(0, 30, 120, 30));
    EXPECT_EQ(button->downRect, Rect(0, 60, 120, 30));
    EXPECT_EQ(button->GetRect(), Rect(0, 0, 120, 30));
    EXPECT_EQ(button->id, 4);
    EXPECT_EQ(button->listener, &listener);
    EXPECT_EQ(button->pressSound, kClickSound);
    EXPECT_EQ(button->label, Lumo::UniString("Play"));
    // Measured in its own copy of the given font (7 pixels a character), not the skin's control font.
    ASSERT_NE(button->font, nullptr);
    EXPECT_NE(button->font, &font);
    // "Play" is four characters at 7 pixels each: 28.
    EXPECT_EQ(button->GetLabelWidth(), 28);
    EXPECT_EQ(button->GetColor(0), Color(0xAB, 0x4D, 0x0F));
    EXPECT_EQ(button->GetColor(1), Color(0xFF, 0x5F, 0xF4));
    EXPECT_EQ(button->GetColor(6), Color(0x90, 0x37, 0x8A));
    // The label button has no hover fade and no press offset, unlike the buttons made by
    // CreateImageButtonAt and CreateLabel.
    EXPECT_EQ(button->fadeInSpeed, 0.0);
    EXPECT_EQ(button->fadeOutSpeed, 0.0);
    EXPECT_EQ(button->downOffsetX, 0);
    EXPECT_EQ(button->downOffsetY, 0);
}

// Built before the game has installed its skin, a button is still whole: on its picture, without a click sound.
TEST_F(WidgetBuildersTest, WithoutASkinTheButtonsHaveNoClickSound) {
    // The fixture's skin is released first, so these buttons are built with no skin current.
    Lumo::ReleaseDialogSkin();
    auto picture = Picture(60, 60, 3);
    TestSupport::FixedWidthFont font(5);
    std::unique_ptr<Lumo::DialogButton> labelled(
        CreateLabelButton(Lumo::UniString("Go"), 1, &listener, picture.get(), &font));
    EXPECT_EQ(labelled->componentImage, picture.get());
    // 60 / 3 rows gives 20-pixel cels. "Go" is two characters at 5 pixels: 10.
    EXPECT_EQ(labelled->GetRect(), Rect(0, 0, 60, 20));
    EXPECT_EQ(labelled->GetLabelWidth(), 10);
    // Without a skin there is no click sound, and the press sound is -1.
    EXPECT_EQ(labelled->pressSound, -1);
    std::unique_ptr<Lumo::DialogButton> plain(CreateImageButton(2, &listener, picture.get()));
    EXPECT_EQ(plain->pressSound, -1);
}

TEST_F(WidgetBuildersTest, PageButtonsArePicturesOrBlankArrowsWithTheLabel) {
    // The page buttons measure their label in FONT_LABEL_SMALL, bound here to an 8-pixel font for
    // this test only.
    ScopedFont labelFont(FONT_LABEL_SMALL, 8);
    struct Case {
        bool localize;
        bool left;
        int pictureWidth;
        const char* label;
        int labelOffsetX;
        int labelOffsetY;
        int width;
    };
    // Unlocalised buttons use the arrow pictures with no label at their own width. Localised ones
    // use blank arrows labelled "Prev" or "Next", with the label shifted 5 pixels toward the
    // middle and 2 up. A picture already wider than 82 keeps its width.
    const Case cases[] = {
        {false, true, 70, "", 0, 0, 70},
        {false, false, 70, "", 0, 0, 70},
        // "Prev" and "Next" are 32 pixels in the 8-pixel font: a narrower arrow grows to 32 + 50.
        {true, true, 60, "Prev", 5, -2, 82},
        {true, false, 60, "Next", -5, -2, 82},
        {true, true, 120, "Prev", 5, -2, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.localize ? "localised " : "pictures ") + (c.left ? "left" : "right") + " " +
                     std::to_string(c.pictureWidth));
        LocalizeSwitch = c.localize;
        // The builder chooses its picture by LocalizeSwitch and direction, so the case registers
        // the picture it expects under that id.
        const int pictureId = c.localize
                                  ? (c.left ? IMAGE_DIALOG_BUTTON_LEFT_BLANK_ID : IMAGE_DIALOG_BUTTON_RIGHT_BLANK_ID)
                                  : (c.left ? IMAGE_DIALOG_BUTTON_LEFT_ID : IMAGE_DIALOG_BUTTON_RIGHT_ID);
        // 90 pixels high in three rows gives the 30-pixel height every case expects.
        GameTest::ScopedPicture picture(pictureId, c.pictureWidth, 90, 0xFF808080u, 3);
        std::unique_ptr<Lumo::DialogButton> button(CreatePageButton(8, &listener, c.left));

        EXPECT_EQ(button->componentImage, &picture.Image());
        EXPECT_EQ(button->id, 8);
        EXPECT_EQ(button->listener, &listener);
        EXPECT_EQ(button->pressSound, kClickSound);
        EXPECT_EQ(button->label.ToUtf8(), c.label);
        EXPECT_EQ(button->labelOffsetX, c.labelOffsetX);
        EXPECT_EQ(button->labelOffsetY, c.labelOffsetY);
        EXPECT_EQ(button->GetRect(), Rect(0, 0, c.width, 30));
        if (c.localize) {
            // Four characters at 8 pixels each: 32, measured in the small label font and not in
            // the skin's 10-pixel control font.
            EXPECT_EQ(button->GetLabelWidth(), 32) << "in the small label font";
            EXPECT_EQ(button->GetColor(0), Color(0xAB, 0x4D, 0x0F));
        }
    }
}

TEST_F(WidgetBuildersTest, ImageButtonTakesItsFacesFromTheCels) {
    struct Case {
        int w, h, rows, columns;
        Rect normal, over, down, disabled;
    };
    const Rect none;
    // Three rows give normal, over and down faces but no disabled one. A fourth row adds the
    // disabled face at y 90, and a fifth row is left unused.
    const Case cases[] = {
        {40, 90, 3, 1, {0, 0, 40, 30}, {0, 30, 40, 30}, {0, 60, 40, 30}, none},
        {40, 120, 4, 1, {0, 0, 40, 30}, {0, 30, 40, 30}, {0, 60, 40, 30}, {0, 90, 40, 30}},
        {40, 150, 5, 1, {0, 0, 40, 30}, {0, 30, 40, 30}, {0, 60, 40, 30}, {0, 90, 40, 30}},
        // Four cels side by side are still one row: no disabled face.
        {160, 30, 1, 4, {0, 0, 40, 30}, {40, 0, 40, 30}, {80, 0, 40, 30}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.columns) + " columns");
        auto picture = Picture(c.w, c.h, c.rows, c.columns);
        std::unique_ptr<Lumo::DialogButton> button(CreateImageButton(3, &listener, picture.get()));
        EXPECT_EQ(button->componentImage, picture.get());
        EXPECT_EQ(button->normalRect, c.normal);
        EXPECT_EQ(button->overRect, c.over);
        EXPECT_EQ(button->downRect, c.down);
        EXPECT_EQ(button->disabledRect, c.disabled);
        // Whatever the layout, the button is the size of one cel, at the origin.
        EXPECT_EQ(button->GetRect(), Rect(0, 0, 40, 30));
        EXPECT_EQ(button->id, 3);
        EXPECT_EQ(button->listener, &listener);
        EXPECT_EQ(button->pressSound, kClickSound);
    }
}

TEST_F(WidgetBuildersTest, ImageButtonAtHoversAndPressesOnTheFollowingCels) {
    struct Case {
        bool hasNormal;
        int rows;
        Rect normal, over, down;
    };
    // Cels of 50 x 20.
    const Case cases[] = {
        {true, 3, {0, 0, 50, 20}, {0, 20, 50, 20}, {0, 40, 50, 20}},
        {true, 2, {0, 0, 50, 20}, {0, 20, 50, 20}, {0, 20, 50, 20}},
        {false, 2, {0, 0, 1, 0}, {0, 0, 50, 20}, {0, 20, 50, 20}},
        {false, 1, {0, 0, 1, 0}, {0, 0, 50, 20}, {0, 0, 50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hasNormal ? "with" : "without") + " normal cel, " + std::to_string(c.rows) +
                     " rows");
        auto picture = Picture(50, 20 * c.rows, c.rows);
        std::unique_ptr<Lumo::DialogButton> button(
            CreateImageButtonAt(6, &listener, picture.get(), 300, 410, c.hasNormal));
        EXPECT_EQ(button->normalRect, c.normal);
        EXPECT_EQ(button->overRect, c.over);
        EXPECT_EQ(button->downRect, c.down);
        // The button sits at the given position and is the size of one cel.
        EXPECT_EQ(button->GetRect(), Rect(300, 410, 50, 20));
        // Unlike CreateLabelButton, these buttons fade on hover.
        EXPECT_EQ(button->fadeInSpeed, kFadeStep);
        EXPECT_EQ(button->fadeOutSpeed, kFadeStep);
        EXPECT_EQ(button->id, 6);
        EXPECT_EQ(button->listener, &listener);
        EXPECT_EQ(button->pressSound, kClickSound);
    }
}

// Without a normal cel the button is invisible until the pointer is over it, and then shows cel 0.
TEST_F(WidgetBuildersTest, ImageButtonAtWithoutNormalCelDrawsOnlyUnderThePointer) {
    // A 4 x 4 picture in two rows. The top eight pixels (cel 0) get one value and the bottom eight
    // (cel 1) another, so drawing the wrong cel would show.
    auto picture = Picture(4, 4, 2);
    uint32_t* bits = picture->GetBits();
    for (int i = 0; i < 16; ++i)
        bits[i] = i < 8 ? 0xFFFF0000u : 0xFF00FF00u;
    std::unique_ptr<Lumo::DialogButton> button(CreateImageButtonAt(1, &listener, picture.get(), 0, 0, false));

    // What cel 0 looks like drawn alone.
    Lumo::MemoryImage cel0;
    cel0.Create(4, 2);
    {
        Lumo::Graphics g(&cel0);
        g.DrawImage(picture.get(), 0, 0, Rect(0, 0, 4, 2));
    }
    Lumo::MemoryImage target;
    target.Create(4, 2);
    {
        Lumo::Graphics g(&target);
        button->Draw(&g);
    }
    // Before the pointer is over it, drawing leaves the zeroed target untouched.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(target.GetBits()[i], 0u) << i;
    // Setting isOver directly stands in for the pointer entering the button.
    button->isOver = true;
    {
        Lumo::Graphics g(&target);
        button->Draw(&g);
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(target.GetBits()[i], cel0.GetBits()[i]) << i;
    // Guards that the reference really has pixels, so the comparison above cannot pass on two
    // empty images.
    EXPECT_NE(cel0.GetBits()[0], 0u);
}

TEST_F(WidgetBuildersTest, LabelIsItsTextInTheGameColoursWithTheOutlineTinted) {
    // Characters 9 pixels wide, ascent 15, height 22: "Shop" is 36 wide and the label is 22 high.
    TestSupport::FixedWidthFont font(9, 15, 22);
    for (int extra : {0, 14}) {
        SCOPED_TRACE(extra);
        std::unique_ptr<Lumo::SimpleLabelButton> label(
            CreateLabel(&font, 12, &listener, Lumo::UniString("Shop"), extra));
        EXPECT_EQ(label->text, Lumo::UniString("Shop"));
        // The extra argument is added to the label's width.
        EXPECT_EQ(label->GetRect(), Rect(0, 0, 36 + extra, 22));
        EXPECT_EQ(label->textColors[0], Color(0xFE, 0xF9, 0xEF));
        EXPECT_EQ(label->textColors[1], Color(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(label->textColors[2], Color(0xB4, 0xAA, 0x92));
        // Only the first three text colours are set. The disabled colour keeps alpha 0.
        EXPECT_EQ(label->textColors[3].alpha, 0) << "disabled stays unset";
        // The tint goes onto the layer named "Outline", and no multiply layer is used.
        EXPECT_EQ(label->addColorLayer, "Outline");
        EXPECT_EQ(label->layerAddColors[0], Color(0xAB, 0x4D, 0x0F));
        EXPECT_EQ(label->layerAddColors[1], Color(0x14, 0x08, 0x00));
        EXPECT_EQ(label->layerAddColors[2], Color(0x85, 0x3A, 0x08));
        EXPECT_TRUE(label->multColorLayer.empty());
        EXPECT_EQ(label->fadeInSpeed, kFadeStep);
        EXPECT_EQ(label->fadeOutSpeed, kFadeStep);
        EXPECT_EQ(label->id, 12);
        EXPECT_EQ(label->listener, &listener);
        EXPECT_EQ(label->pressSound, kClickSound);
        // Only its text: no bevelled box behind it.
        TestSupport::RecordingImage screen(100, 40);
        Lumo::Graphics g(&screen);
        label->Draw(&g);
        // Drawing the label records no rectangle fills.
        EXPECT_EQ(screen.Count("FillRect"), 0);
    }
}

TEST_F(WidgetBuildersTest, SmallButtonFitsItsLabelAndCentresOnX) {
    // The small button's label is measured in FONT_MEDIUM, bound here to a 10-pixel font.
    ScopedFont medium(FONT_MEDIUM, 10);
    struct Case {
        int pictureWidth;
        bool setOffset;
        int width;
        int x;
        int labelOffsetY;
    };
    // "Menu" is 40 pixels in the 10-pixel font: at least 75 wide.
    const Case cases[] = {
        {100, false, 100, 400 - 50, 0},
        {60, false, 75, 400 - 37, 0},
        {75, true, 75, 400 - 37, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        if (c.setOffset)
            GetGameStringTable().SetValueInt(13, "SmallButtonDY", -3);
        // A 96-pixel picture in three rows gives 32-pixel cels, the button's height.
        GameTest::ScopedPicture picture(IMAGE_MAP_MENU_BUTTON_BLANK_ID, c.pictureWidth, 96, 0xFF808080u, 3);
        std::unique_ptr<Lumo::DialogButton> button(CreateSmallButton(2, &listener, 400, 555));
        EXPECT_EQ(button->componentImage, &picture.Image());
        EXPECT_EQ(button->label, GetGameString(13));
        EXPECT_EQ(button->GetLabelWidth(), 40);
        EXPECT_EQ(button->GetRect(), Rect(c.x, 555, c.width, 32));
        EXPECT_EQ(button->labelOffsetY, c.labelOffsetY);
        EXPECT_EQ(button->id, 2);
        EXPECT_EQ(button->listener, &listener);
        EXPECT_EQ(button->GetColor(1), Color(0xFF, 0x5F, 0xF4));
    }
}

TEST(MaxButtonWidthTest, TheWidestVisibleLabel) {
    TestSupport::FixedWidthFont font(10);
    Listener listener;
    // Builds a button with a 10-pixel font unless withFont is false, so label widths are 10 per
    // character: "Ok" 20, "Retry" 50, "Cancel" 60, "Remember me" 110.
    auto make = [&](const char* label, bool visible, bool withFont = true) {
        auto button = std::make_unique<Lumo::ButtonWidget>(0, &listener);
        if (withFont)
            button->SetFont(&font);
        button->label = Lumo::UniString(label);
        button->visible = visible;
        return button;
    };
    auto ok = make("Ok", true);
    auto cancel = make("Cancel", true);
    auto hiddenLong = make("Remember me", false);
    auto retry = make("Retry", true);
    auto fontless = make("Without a font", true, false);
    auto hiddenShort = make("No", false);

    struct Case {
        const char* name;
        Lumo::ButtonWidget* buttons[5];
        int width;
    };
    // Null slots are skipped wherever they fall, and hidden buttons do not count even when they
    // are wider. The fontless button does not raise the result above Ok's 20. With no visible
    // buttons the result is 0.
    const Case cases[] = {
        {"three visible", {ok.get(), cancel.get(), retry.get(), nullptr, nullptr}, 60},
        {"the widest in the last slot", {nullptr, ok.get(), nullptr, retry.get(), cancel.get()}, 60},
        {"a hidden wider label", {ok.get(), hiddenLong.get(), retry.get(), nullptr, nullptr}, 50},
        {"a button without a font", {fontless.get(), ok.get(), nullptr, nullptr, nullptr}, 20},
        {"all hidden", {hiddenLong.get(), hiddenShort.get(), nullptr, nullptr, nullptr}, 0},
        {"none", {nullptr, nullptr, nullptr, nullptr, nullptr}, 0},
    };
    for (const Case& c : cases) {
        const auto& b = c.buttons;
        EXPECT_EQ(MaxButtonWidth(b[0], b[1], b[2], b[3], b[4]), c.width) << c.name;
    }
    // Called with one button, the remaining parameters default to none.
    EXPECT_EQ(MaxButtonWidth(cancel.get()), 60) << "the later buttons default to none";
}

TEST_F(WidgetBuildersTest, DialogsSlideInFromAboveTheScreen) {
    Lumo::SimpleDialog dialog(3, true, Lumo::UniString("Head"), Lumo::UniString("Lines"), Lumo::UniString(), 0);
    dialog.Resize(100, 120, 300, 200);
    // The dialog is first moved up by its own height, to y -200, and then slides back down to its
    // laid-out y of 120.
    AnimateDialogIn(&dialog);
    EXPECT_EQ(dialog.y, -200);
    EXPECT_TRUE(dialog.IsSliding());
    // The loop is bounded at 100 updates, so a slide that never ends fails the check instead of
    // hanging the test.
    for (int update = 0; update < 100 && dialog.IsSliding(); ++update)
        dialog.Update();
    EXPECT_EQ(dialog.y, 120);
    // A null dialog must be accepted without effect.
    AnimateDialogIn(nullptr);
}

} // namespace
