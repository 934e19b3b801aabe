// A small screen of controls drawn as a player would see it (a golden picture in the test font), and the
// precache walk over the same kind of screen handing every child's images to the 3-D device.
#include "FixedWidthFont.h"
#include "GoldenPicture.h"
#include "RecordingApp.h"
#include "RecordingX3D.h"
#include "TestUtil.h"
#include "WidgetTestSupport.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include "widget/ButtonWidget.h"
#include "widget/Checkbox.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/PrecacheWidgetImages.h"
#include "widget/ScrollbarWidget.h"
#include "widget/Slider.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Lumo;

namespace {

// Builds a w by h image of one colour; the size_t casts keep the pixel count from overflowing int.
std::unique_ptr<MemoryImage> SolidImage(LumoAppBase* app, int w, int h, uint32_t argb) {
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(std::vector<uint32_t>(size_t(w) * size_t(h), argb).data(), w, h, true);
    return image;
}

// The controls of one screen: an image-less button, a check box, a scroll bar, a slider with images, an edit field
// and a list, laid out on a 240 x 150 panel.
struct ControlScreen {
    // Lays the seven controls out on screen and gives each its starting state before adding it as
    // a child.
    ControlScreen(LumoAppBase* app, Font* font)
        : track(SolidImage(app, 30, 8, 0xFF406080)), thumb(SolidImage(app, 10, 16, 0xFFE0C040)),
          face(SolidImage(app, 60, 22, 0xFF2E8B57)) {
        screen.Resize(0, 0, 240, 150);
        label.Resize(8, 8, 60, 22);
        label.SetFont(font);
        label.label = "Ok";
        imageButton.Resize(8, 36, 60, 22);
        imageButton.buttonImage = face.get();
        box.Resize(76, 12, 14, 14);
        box.checked = true;
        bar.ResizeScrollbar(216, 8, 16, 134);
        bar.SetMaxValue(20);
        bar.SetPageSize(5);
        bar.SetValue(5);
        slider.Resize(76, 38, 120, 16);
        slider.SetValue(0.5);
        edit.Resize(8, 66, 120, 24);
        edit.SetFont(font);
        edit.SetText("Edit me", true, false);
        list.Resize(8, 96, 120, 48);
        for (const char* line : {"Alpha", "Beta", "Gamma"})
            list.AddLine(line, false);
        list.SetSelect(1);
        for (Widget* w : std::initializer_list<Widget*>{&label, &imageButton, &box, &bar, &slider, &edit, &list})
            screen.AddWidget(w);
    }
    // Detaches the controls before the members, screen among them, are destroyed.
    ~ControlScreen() { screen.RemoveAllWidgets(false, false); }
    // Declared before the controls, so they exist when slider takes track and thumb, and they are
    // destroyed after every control.
    std::unique_ptr<MemoryImage> track, thumb, face;
    Widget screen;
    ButtonWidget label{1, nullptr};
    ButtonWidget imageButton{2, nullptr};
    Checkbox box{nullptr, nullptr, 3, nullptr};
    ScrollbarWidget bar{4, nullptr};
    Slider slider{track.get(), thumb.get(), 5, nullptr};
    EditWidget edit{6, nullptr};
    ListWidget list{7, nullptr, nullptr};
};

} // namespace

TEST(WidgetScreen, ControlsInTheTestFontMatchTheCommittedPicture) {
    TestSupport::AppHarness h;
    ImageFont font(&h.App(), TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    ControlScreen controls(&h.App(), &font);
    // The list takes the loaded font and its height as line height, and is resized again to the
    // same rectangle after that change.
    controls.list.SetFont(&font);
    controls.list.lineHeight = font.GetHeight();
    controls.list.Resize(8, 96, 120, 48);

    const int w = 240;
    const int hgt = 150;
    MemoryImage target(&h.App());
    target.Create(w, hgt);
    uint32_t* bits = target.GetBits();
    // Fills the target with one background colour so pixels no control touches are fixed in the
    // picture.
    for (int i = 0; i < w * hgt; ++i)
        bits[i] = 0xFF30343Cu;
    target.BitsChanged();
    Graphics g(&target);
    WidgetFlagSet flags;
    // The same draw-and-clip mask serves normal and below-modal widgets, with pastBaseModal set.
    flags.normalFlags = flags.belowModalFlags = FlagDraw | FlagClip;
    flags.pastBaseModal = true;
    controls.screen.DrawAll(flags, &g);

    // Compares the pixels with the stored picture widgets/controls.png.
    TestUtil::ExpectGoldenPicture(target.GetBits(), w, hgt, "widgets/controls.png");
}

TEST(WidgetScreen, PrecachingTheScreenHandsOverTheImagesOfEveryChild) {
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    auto* display = new NativeDisplay(&app);
    display->SetDefaultFormat();
    app.mDisplay = display;
    // The recording device is hung on the display, which is switched to 3-D, and Init must succeed
    // before any upload.
    auto* device = new TestSupport::RecordingX3D(display, 1024);
    display->mX3DInterface = device;
    display->mIs3D = true;
    ASSERT_TRUE(device->Init());
    {
        TestSupport::FixedWidthFont font(8, 12, 16);
        ControlScreen controls(&app, &font);
        auto off = SolidImage(&app, 14, 14, 0xFF000000u);
        auto on = SolidImage(&app, 14, 14, 0xFFFFFFFFu);
        controls.box.uncheckedImage = off.get();
        controls.box.checkedImage = on.get();
        PrecacheWidgetImages(&controls.screen);
        // face belongs to the image button, track and thumb to the slider, on to the checked box;
        // each must now hold texture data.
        for (MemoryImage* image : {controls.face.get(), controls.track.get(), controls.thumb.get(), on.get()})
            EXPECT_NE(image->mTextureData, nullptr);
        EXPECT_EQ(off->mTextureData, nullptr) << "the box is checked: its other picture is not drawn";
        EXPECT_TRUE(device->mDraws.empty()) << "uploading draws nothing";
        device->Cleanup();
    }
}
