// Dialog skins: the button cels by the rows of the button image, slot ownership, the default skin's painted
// images and system fonts, and the current skin.
#include "widget/DialogSkin.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// A blank image of the given size whose mRows is set, since GetButtonCelRects reads the rows.
MemoryImage MakeImage(int width, int height, int rows) {
    MemoryImage image;
    image.Create(width, height);
    image.mRows = rows;
    return image;
}

// The pixel the default skin's recipe gives, worked out shape by shape (later shapes cover earlier ones).
uint32_t ExpectedPixel(const std::string& name, int x, int y) {
    const uint32_t white = 0xFFFFFFFF;
    if (name == "@DialogBack.png")
        return (x == 0 || y == 0 || x == 99 || y == 99) ? white : 0xFF000000;
    if (name == "@DialogButton.png") {
        // The 72-high button image holds three 24-row cels stacked; each has white borders at x 0
        // and 32 and at its own top and bottom rows.
        const int cel = y / 24;
        const int top = 24 * cel;
        if (x == 0 || x == 32 || y == top || y == top + 23)
            return white;
        const uint32_t faces[3] = {0xFF404040, 0xFF808080, 0xFFFFFFFF};
        return faces[cel];
    }
    if (name == "@Slider.png") {
        // The slider track is transparent outside x 5 to 24; the rest has two white top rows over
        // gray.
        if (x < 5 || x >= 25)
            return 0;
        return y < 2 ? white : 0xFF808080;
    }
    // Any other name, here the thumb, is 24x24 with a white border.
    return (x == 0 || y == 0 || x == 23 || y == 23) ? white : 0xFF000080;
}

// Formats a rect as "x,y wxh" so a failed comparison prints readable values.
std::string Str(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

} // namespace

TEST(DialogSkinTest, ButtonCelsFollowTheRowsOfTheImage) {
    struct Case {
        int rows;
        bool hasCels;
        Rect normal, over, down;
    };
    const Case cases[] = {
        {1, true, Rect(0, 0, 40, 25), Rect(0, 25, 40, 25), Rect(0, 50, 40, 25)},
        {3, true, Rect(0, 0, 40, 25), Rect(0, 25, 40, 25), Rect(0, 50, 40, 25)},
        {2, true, Rect(0, 0, 40, 38), Rect(0, 0, 40, 38), Rect(0, 38, 40, 38)},
        {4, false, Rect(), Rect(), Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // 77 rows of pixels: a third is 25 (truncated), half is 38.
        MemoryImage image = MakeImage(40, 77, c.rows);
        Rect normal, over, down;
        EXPECT_EQ(GetButtonCelRects(image, normal, over, down), c.hasCels);
        EXPECT_EQ(Str(normal), Str(c.normal));
        EXPECT_EQ(Str(over), Str(c.over));
        EXPECT_EQ(Str(down), Str(c.down));
    }
}

TEST(DialogSkinTest, OwnedSlotsAreFreedAndBorrowedOnesKept) {
    MemoryImage borrowed;
    {
        RefCountPtr<DialogSkin> skin = new DialogSkin();
        skin->SetButtonImage(new MemoryImage(), true);
        // Replacing the owned image frees it (the sanitizer build reports a leak otherwise); the borrowed one
        // outlives the skin.
        skin->SetButtonImage(&borrowed, false);
        skin->SetBackgroundImage(new MemoryImage(), true);
        // Setting a slot to the image it already holds must keep that image alive, since it stays
        // in the slot.
        skin->SetBackgroundImage(skin->backgroundImage, true);
        skin->SetListBackgroundImage(new MemoryImage(), true);
        skin->SetTextFont(new SysFont("Tahoma", 8, false, false, false), true);
        EXPECT_EQ(skin->buttonImage, &borrowed);
        EXPECT_EQ(skin->clickSound, -1);
    }
    // The borrowed image is still usable after the skin is gone, so the skin did not free it.
    borrowed.Create(2, 2);
}

// The default skin is built with a test environment and an application alive.
class DefaultSkinTest : public ::testing::Test {
protected:
    TestSupport::TestEnvironment env;
    LumoAppBase app;
};

TEST_F(DefaultSkinTest, PaintsItsImagesAndUsesSystemFonts) {
    RefCountPtr<DialogSkin> skin = new DialogSkinDef();
    struct Slot {
        Image* image;
        const char* name;
        int width, height;
    };
    const Slot slots[] = {{skin->backgroundImage, "@DialogBack.png", 100, 100},
                          {skin->buttonImage, "@DialogButton.png", 33, 72},
                          {skin->sliderTrackImage, "@Slider.png", 30, 4},
                          {skin->sliderThumbImage, "@SliderThumb.png", 24, 24}};
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        auto* image = dynamic_cast<MemoryImage*>(slot.image);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mFileName, slot.name);
        ASSERT_EQ(image->GetWidth(), slot.width);
        ASSERT_EQ(image->GetHeight(), slot.height);
        const uint32_t* bits = image->GetBits();
        int wrong = 0;
        for (int y = 0; y < slot.height; ++y)
            for (int x = 0; x < slot.width; ++x)
                if (bits[y * slot.width + x] != ExpectedPixel(slot.name, x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << bits[y * slot.width + x];
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(skin->checkboxImage, nullptr);
    EXPECT_EQ(skin->extraImage, nullptr);
    EXPECT_EQ(skin->listBackgroundImage, nullptr);

    Rect normal, over, down;
    ASSERT_TRUE(GetButtonCelRects(*skin->buttonImage, normal, over, down));
    // In the 33x72 button image, the down cel is the third 24-row band, starting at row 48.
    EXPECT_EQ(Str(down), Str(Rect(0, 48, 33, 24)));

    struct FontSlot {
        Font* font;
        const char* face;
        int points;
    };
    for (const FontSlot& f : {FontSlot{skin->headerFont, "Arial", 14}, FontSlot{skin->textFont, "Tahoma", 8},
                              FontSlot{skin->controlFont, "Arial", 10}}) {
        auto* font = dynamic_cast<SysFont*>(f.font);
        ASSERT_NE(font, nullptr) << f.face;
        EXPECT_EQ(font->mFace, f.face);
        EXPECT_EQ(font->mPointSize, f.points);
    }
}

TEST_F(DefaultSkinTest, CurrentSkinIsReplacedAndReleased) {
    EXPECT_FALSE(CurrentDialogSkin());
    InstallDefaultDialogSkin();
    // The held reference keeps the first skin alive after the second install replaces it as
    // current.
    RefCountPtr<DialogSkin> held = CurrentDialogSkin();
    ASSERT_TRUE(held);
    InstallDefaultDialogSkin();
    EXPECT_NE(CurrentDialogSkin().Get(), held.Get());
    EXPECT_NE(held->buttonImage, nullptr) << "a holder keeps the replaced skin";
    ReleaseDialogSkin();
    EXPECT_FALSE(CurrentDialogSkin());
}
