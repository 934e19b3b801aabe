// The resource button: a face laid out for a reference screen and scaled, a face without a picture for a state,
// and the plain button's drawing when no reference size is set or the picture has no stored size.
#include "game/ui/ResButton.h"

#include "RecordingImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// The number of unstretched and stretched image draws one face made.
struct Drawn {
    int plain;
    int scaled;
};

// Draws one face at offset 3,4 onto a recording 800 x 600 target, so the counts show which draw
// call the button chose.
Drawn DrawFace(ResButton& button, Lumo::Image* image, const Lumo::Rect& cel) {
    TestSupport::RecordingImage target(800, 600);
    Lumo::Graphics g(&target);
    button.DrawButtonImage(&g, image, cel, 3, 4);
    return {target.Count("DrawImage"), target.Count("DrawImageStretched")};
}

TEST(ResButtonTest, ScaledFacesPlainFacesAndNoFace) {
    // The scaled draws scale by the application's size over the reference size.
    TestSupport::TestEnvironment env;
    // The application is 800 x 600 against a 1024 x 768 reference, so a scaled draw really has to
    // stretch.
    Lumo::LumoAppBase app;
    app.mWidth = 800;
    app.mHeight = 600;
    Lumo::MemoryImage stored;
    stored.Create(200, 100);
    // 200 x 100 pixels with a logical size of 100 x 50 gives the picture a stored size. The plain
    // picture below has none, which the assertions guard.
    stored.SetLogicalSize(100, 50);
    ASSERT_NE(stored.mStoredWidth, 0);
    Lumo::MemoryImage plain;
    plain.Create(100, 50);
    ASSERT_EQ(plain.mStoredWidth, 0);
    struct Case {
        const char* name;
        int referenceWidth;
        Lumo::MemoryImage* face;
        Lumo::Rect cel;
        int plainDraws;
        int scaledDraws;
    };
    // A stretched draw needs both a reference width and a stored-size face. Without either, the
    // face is drawn unstretched once. An empty Rect stands for the whole picture, and a 1 x 0 cel
    // draws nothing at all.
    const Case cases[] = {
        {"no reference size: the plain button", 0, &stored, Lumo::Rect(0, 0, 100, 25), 1, 0},
        {"a cel of a stored-size face", 1024, &stored, Lumo::Rect(0, 25, 100, 25), 0, 1},
        {"a 1 x 0 cel draws nothing", 1024, &stored, Lumo::Rect(0, 0, 1, 0), 0, 0},
        {"a face without stored size", 1024, &plain, Lumo::Rect(0, 0, 100, 25), 1, 0},
        {"a whole stored-size picture", 1024, &stored, Lumo::Rect(), 0, 1},
        {"a whole plain picture", 1024, &plain, Lumo::Rect(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button for each case, laid out at 40,60, so no case inherits state from the one
        // before.
        ResButton button(1, nullptr);
        button.buttonImage = c.face;
        button.referenceWidth = c.referenceWidth;
        button.referenceHeight = 768;
        button.layoutX = 40;
        button.layoutY = 60;
        const Drawn drawn = DrawFace(button, c.face, c.cel);
        EXPECT_EQ(drawn.plain, c.plainDraws);
        EXPECT_EQ(drawn.scaled, c.scaledDraws);
    }
}

// With its layout and reference fields at zero, a ResButton must place the face exactly where the
// base ButtonWidget does: the same x, y and source row.
TEST(ResButtonTest, WithItsFieldsAtZeroItDrawsAsAButton) {
    Lumo::MemoryImage face;
    face.Create(90, 30);
    ResButton res(1, nullptr);
    Lumo::ButtonWidget base(1, nullptr);
    // Both buttons get the same picture and the same x offset of 2, so any difference comes from
    // the ResButton drawing path.
    for (Lumo::ButtonWidget* button : {static_cast<Lumo::ButtonWidget*>(&res), &base}) {
        button->buttonImage = &face;
        button->imageOffsetX = 2;
    }
    EXPECT_EQ(res.layoutX, 0);
    EXPECT_EQ(res.referenceWidth, 0);
    TestSupport::RecordingImage a(800, 600), b(800, 600);
    Lumo::Graphics ga(&a), gb(&b);
    res.DrawButtonImage(&ga, &face, Lumo::Rect(0, 10, 90, 10), 5, 6);
    base.DrawButtonImage(&gb, &face, Lumo::Rect(0, 10, 90, 10), 5, 6);
    ASSERT_EQ(a.Count("DrawImage"), 1);
    ASSERT_EQ(b.Count("DrawImage"), 1);
    EXPECT_EQ(a.Last("DrawImage").x, b.Last("DrawImage").x);
    EXPECT_EQ(a.Last("DrawImage").y, b.Last("DrawImage").y);
    EXPECT_EQ(a.Last("DrawImage").src.y, b.Last("DrawImage").src.y);
}

} // namespace
