// The skinned dialog: its skin, slides, zoom and fade lengths and removal, the zoom and fade drawn live in 3-D,
// the wide third button, the message box, both close paths at once, and the skin's dressed buttons.
#include "widget/SimpleDialog.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "RecordingPlatform.h"
#include "RecordingX3D.h"
#include "WidgetTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include "widget/DialogSkin.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Lumo;
using namespace TestSupport;

namespace {

class SkinnedTest : public ::testing::Test {
protected:
    // The default skin is installed before each test and released after it. The destructor body
    // runs before the member h is destroyed, so the skin is released while the application still
    // exists.
    SkinnedTest() { InstallDefaultDialogSkin(); }
    ~SkinnedTest() override { ReleaseDialogSkin(); }

    // A Yes/No dialog added to the application at (250, 110), 300 x 200.
    SimpleDialog* AddYesNo(int id = 9) {
        // Handed to the application, which holds it by id; GetDialog(9) finds the default one.
        auto* dialog = new SimpleDialog(id, true, UniString("Head"), UniString("Lines"), UniString(), 1);
        dialog->Resize(250, 110, 300, 200);
        app().AddDialog(dialog);
        return dialog;
    }
    // Counts the entries in the application's deferred-delete queue that point to the widget, so a
    // widget queued twice counts as 2.
    int QueuedDeletes(Widget* widget) {
        return int(std::count_if(app().mDeferredDeletes.begin(), app().mDeferredDeletes.end(),
                                 [widget](const std::pair<int32_t, Widget*>& e) { return e.second == widget; }));
    }
    RecordingApp& app() { return h.App(); }

    AppHarness h;
};

// A default skin that tells the test when it is freed.
class WatchedSkin : public DialogSkinDef {
public:
    explicit WatchedSkin(bool* freedFlag) : freed(freedFlag) {}
    ~WatchedSkin() override { *freed = true; }
    bool* freed;
};

} // namespace

TEST_F(SkinnedTest, TakesTheSkinsBackgroundButtonsAndFonts) {
    SimpleDialog* dialog = AddYesNo();
    DialogSkin* skin = CurrentDialogSkin().Get();
    EXPECT_EQ(dialog->componentImage, skin->backgroundImage);
    // The default button image has one row of three 24-pixel cels.
    EXPECT_EQ(dialog->buttonHeight, 24);
    EXPECT_EQ(dialog->firstButton->componentImage, skin->buttonImage);
    EXPECT_EQ(dialog->firstButton->label, UniString("Yes"));
    EXPECT_EQ(dialog->secondButton->label, UniString("No"));
    EXPECT_EQ(dialog->textInsets.top, 10);
    EXPECT_EQ(dialog->headerGap, 20);
}

TEST_F(SkinnedTest, SlideInFromTopMovesTwentyPixelsAndStopsOnTheSixteenthUpdate) {
    SimpleDialog* dialog = AddYesNo();
    dialog->SlideInFromTop();
    // The slide starts one dialog height, 200, above the top.
    EXPECT_EQ(dialog->y, -200);
    for (int update = 1; update <= 15; ++update) {
        dialog->Update();
        EXPECT_EQ(dialog->y, -200 + 20 * update);
    }
    EXPECT_TRUE(dialog->IsSliding());
    dialog->Update();
    // Fifteen steps of 20 reach y 100. The sixteenth step would give 120, but it stops at the
    // target 110.
    EXPECT_EQ(dialog->y, 110) << "the last step is clamped to the target";
    EXPECT_FALSE(dialog->IsSliding());
    // The buttons sit 200 - 24 - 24 = 152 below the dialog's top, so they keep that offset while
    // the dialog moves.
    EXPECT_EQ(dialog->firstButton->GetRect().y, 110 + 200 - 24 - 24) << "the buttons travel along";
}

TEST_F(SkinnedTest, SlideFramesSetTheStep) {
    SimpleDialog* dialog = AddYesNo();
    dialog->Resize(0, 0, 100, 95);
    dialog->SlideInFromTop();
    // The step is the slide distance over the frame count, rounded up. The 95-pixel slide over 10
    // frames (9.5 per frame) gives 10. The 800-pixel side slide over 7 frames (114.3 per frame)
    // gives 115, so the given number of frames always covers the distance.
    dialog->SetSlideFrames(10);
    EXPECT_EQ(dialog->slideStep, 10);
    dialog->SlideInFromSide(false);
    EXPECT_EQ(dialog->x, 800);
    dialog->SetSlideFrames(7);
    EXPECT_EQ(dialog->slideStep, 115);
}

TEST_F(SkinnedTest, ZoomAndFadeRunFifteenUpdatesOverASnapshot) {
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "fade" : "zoom");
        SimpleDialog* dialog = AddYesNo();
        // Both animations take a snapshot of the dialog, 300 wide, and hide the buttons while
        // drawing no children. animValue rises by 1/15 per update. The 15th update ends the
        // animation, frees the snapshot and shows everything again.
        fade ? dialog->FadeIn() : dialog->ZoomIn();
        ASSERT_TRUE(dialog->IsAnimating());
        EXPECT_EQ(dialog->snapshot->GetWidth(), 300);
        EXPECT_FALSE(dialog->firstButton->visible) << "the buttons are drawn in the snapshot";
        EXPECT_FALSE(dialog->drawChildren);
        for (int update = 1; update < 15; ++update) {
            dialog->Update();
            EXPECT_FLOAT_EQ(dialog->animValue, update / 15.0f);
        }
        EXPECT_TRUE(dialog->IsAnimating());
        dialog->Update();
        EXPECT_FALSE(dialog->IsAnimating());
        EXPECT_EQ(dialog->snapshot, nullptr);
        EXPECT_TRUE(dialog->firstButton->visible);
        EXPECT_TRUE(dialog->drawChildren);
        app().KillDialog(dialog);
    }
}

TEST_F(SkinnedTest, ClosingAnimationForgetsTheDialogAndRemovesItOnTheFifteenthUpdate) {
    SimpleDialog* dialog = AddYesNo();
    // ZoomOut forgets the dialog in the application at once and makes its buttons ignore the
    // mouse. The widget stays in the manager while animValue falls from 1 by 1/15 per update. It
    // is removed and queued for deletion exactly once on the 15th update.
    dialog->ZoomOut();
    EXPECT_EQ(app().GetDialog(9), nullptr) << "the application forgets it at once";
    EXPECT_FALSE(dialog->firstButton->mouseVisible) << "a closing dialog takes no clicks";
    for (int update = 1; update < 15; ++update) {
        dialog->Update();
        EXPECT_FLOAT_EQ(dialog->animValue, 1.0f - update / 15.0f);
    }
    EXPECT_TRUE(app().mWidgetManager->HasWidget(dialog));
    dialog->Update();
    EXPECT_FALSE(app().mWidgetManager->HasWidget(dialog));
    EXPECT_EQ(QueuedDeletes(dialog), 1);
    app().FlushDeletedWidgets();
}

TEST_F(SkinnedTest, BothClosePathsAtOnceDeleteTheDialogOnce) {
    SimpleDialog* dialog = AddYesNo();
    // The slide and the fade both end on the 15th update, and each removes the dialog. The queue
    // must still hold it only once, so the flush frees it a single time and leaves the queue
    // empty.
    dialog->SlideOutToTop();
    dialog->SetSlideFrames(15);
    dialog->FadeOut();
    for (int update = 0; update < 15; ++update)
        dialog->Update();
    EXPECT_FALSE(dialog->IsSliding());
    EXPECT_FALSE(app().mWidgetManager->HasWidget(dialog));
    EXPECT_EQ(QueuedDeletes(dialog), 1);
    // Freed exactly once (the sanitizer build reports a second delete).
    app().FlushDeletedWidgets();
    EXPECT_EQ(app().mDeferredDeletes.size(), 0u);
}

TEST_F(SkinnedTest, WideThirdButtonSpansThePairOrTakesTheBottomRow) {
    for (bool below : {false, true}) {
        SCOPED_TRACE(below);
        // Ids 10 and 11 keep the two loop passes' dialogs apart in the application.
        SimpleDialog* dialog = AddYesNo(10 + below);
        const int heightBefore = dialog->GetPreferredHeight(300);
        const Rect yes = dialog->firstButton->GetRect();
        const Rect no = dialog->secondButton->GetRect();
        dialog->AddWideButton(UniString("Maybe"), below);
        ASSERT_NE(dialog->thirdButton, nullptr);
        EXPECT_EQ(dialog->thirdButton->id, 1002);
        // One more row: a button height of 24 plus 16 of spacing.
        EXPECT_EQ(dialog->GetPreferredHeight(300), heightBefore + 24 + 16);
        const Rect wide = dialog->thirdButton->GetRect();
        EXPECT_EQ(wide.x, yes.x);
        EXPECT_EQ(wide.width, no.x + no.width - yes.x);
        // Below, the wide button takes the old row, and Yes and No move up one row of 24 plus a
        // 10-pixel gap. Otherwise the wide button goes into a row that far above the pair. In both
        // cases it spans from Yes's left edge to No's right edge.
        if (below) {
            EXPECT_EQ(wide.y, yes.y);
            EXPECT_EQ(dialog->firstButton->GetRect().y, yes.y - 10 - 24);
            EXPECT_EQ(dialog->secondButton->GetRect().y, yes.y - 10 - 24);
        } else {
            EXPECT_EQ(wide.y, yes.y - 10 - 24);
        }
        EXPECT_TRUE(app().mWidgetManager->HasWidget(dialog->thirdButton));
        dialog->AddWideButton(UniString("Again"), below);
        EXPECT_EQ(dialog->thirdButton->label, UniString("Maybe")) << "only one third button";
    }
}

TEST_F(SkinnedTest, MessageBoxOfModeThreeShowsOneOkButtonAndReturnsTheClick) {
    UniString label;
    int buttons = 0;
    // SimpleMessageBox returns only once its dialog is closed. The hook runs on each platform
    // pump, reads the newest dialog's buttons and clicks 1000 to close it. An empty dialog list
    // means the box is not shown yet.
    h.Platform().mOnPump = [&]() {
        if (app().mDialogList.empty())
            return;
        Dialog* box = app().mDialogList.back();
        label = box->firstButton->label;
        buttons = (box->firstButton != nullptr) + (box->secondButton != nullptr);
        box->OnClick(1000);
    };
    // Mode 3 must give a single "Ok" button, and the box must return the id that was clicked.
    EXPECT_EQ(SimpleMessageBox(UniString("Note"), UniString("Saved."), 3, UniString()), 1000);
    EXPECT_EQ(label, UniString("Ok"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(app().mDialogList.empty());
    app().FlushDeletedWidgets();
}

TEST_F(SkinnedTest, ReplacingTheSkinLeavesAnOpenDialogWithItsOwn) {
    bool freed = false;
    // The current skin is reference counted, so assigning a new skin gives it to the current
    // holder.
    CurrentDialogSkin() = new WatchedSkin(&freed);
    DialogSkin* old = CurrentDialogSkin().Get();
    SimpleDialog* dialog = AddYesNo();
    InstallDefaultDialogSkin();
    // The open dialog keeps its own reference, so installing another skin does not free the old
    // one. A dialog created afterwards gets the new current skin.
    EXPECT_FALSE(freed) << "the open dialog holds the old skin";
    EXPECT_EQ(dialog->skin.Get(), old);
    EXPECT_EQ(dialog->componentImage, old->backgroundImage);
    auto* later = new SimpleDialog(12, false, UniString(), UniString(), UniString(), 2);
    EXPECT_EQ(later->skin.Get(), CurrentDialogSkin().Get());
    delete later;
    app().KillDialog(dialog);
    app().FlushDeletedWidgets();
    // Killing the dialog only queues it. The old skin is released when the flush deletes the
    // dialog.
    EXPECT_TRUE(freed) << "the old skin goes with the last dialog that held it";
}

TEST_F(SkinnedTest, SkinButtonsTakeTheirCelsFromTheRowsOfTheButtonImage) {
    struct Case {
        int rows;
        Rect normal, over, down;
        int buttonWidth, buttonHeight;
    };
    // A 40 x 90 button image. With 1 or 3 rows, the cels are 30 high: normal at 0, over at 30,
    // down at 60. With 2 rows, the cels are 45 high and the over cel repeats the normal one. With
    // 5 rows, every rect and the size stay empty.
    const Case cases[] = {
        {1, Rect(0, 0, 40, 30), Rect(0, 30, 40, 30), Rect(0, 60, 40, 30), 40, 30},
        {3, Rect(0, 0, 40, 30), Rect(0, 30, 40, 30), Rect(0, 60, 40, 30), 40, 30},
        {2, Rect(0, 0, 40, 45), Rect(0, 0, 40, 45), Rect(0, 45, 40, 45), 40, 45},
        {5, Rect(), Rect(), Rect(), 0, 0},
    };
    FixedWidthFont font(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        RefCountPtr<DialogSkin> skin = new DialogSkin();
        auto* image = new MemoryImage();
        image->Create(40, 90);
        image->mRows = c.rows;
        skin->SetButtonImage(image, true);
        skin->clickSound = 17;
        std::unique_ptr<DialogButton> button(skin->CreateButton(1000, nullptr, UniString("Go"), &font));
        EXPECT_EQ(button->normalRect, c.normal);
        EXPECT_EQ(button->overRect, c.over);
        EXPECT_EQ(button->downRect, c.down);
        EXPECT_EQ(button->width, c.buttonWidth);
        EXPECT_EQ(button->height, c.buttonHeight);
        EXPECT_EQ(button->pressSound, 17);
        EXPECT_EQ(button->componentImage, image);

        MemoryImage other;
        other.Create(10, 30);
        std::unique_ptr<DialogButton> imageButton(
            skin->CreateImageButton(1, nullptr, &other, UniString("Other"), nullptr));
        EXPECT_EQ(imageButton->componentImage, &other);
        // CreateImageButton draws with the given image but must leave the skin's own buttonImage
        // in place afterwards.
        EXPECT_EQ(skin->buttonImage, image) << "the skin's own image is back in place";
    }
}

TEST_F(SkinnedTest, ZoomGrowsAroundTheCentreOrTravelsFromItsOrigin) {
    SimpleDialog* dialog = AddYesNo();
    // Without an origin the zoom stays on the dialog's own centre, (150, 100) in its coordinates.
    dialog->PlayOpenEffect(2);
    dialog->Update();
    EXPECT_FLOAT_EQ(dialog->zoomCenterX, 150);
    EXPECT_FLOAT_EQ(dialog->zoomCenterY, 100);
    dialog->StopAnimation();

    // From a point 150, 190 inside the dialog: one fifteenth of the way towards the centre.
    dialog->zoomOriginX = 250 + 150;
    dialog->zoomOriginY = 110 + 190;
    dialog->ZoomIn();
    dialog->Update();
    EXPECT_FLOAT_EQ(dialog->zoomCenterX, 150);
    // The origin (400, 300) on screen is (150, 190) inside the dialog. After one update the centre
    // has moved 1/15 of the way to 100: 190 - 90 / 15 = 184.
    EXPECT_FLOAT_EQ(dialog->zoomCenterY, (100 - 190) / 15.0f + 190);
    for (int update = 2; update < 15; ++update)
        dialog->Update();
    // After 14 updates: 190 - 14 * 90 / 15 = 106, which equals 100 + 90 / 15.
    EXPECT_NEAR(dialog->zoomCenterY, 100 + (190 - 100) / 15.0f, 1e-3);
}

namespace {

// The application drawing in 3-D through a recording device, so that dialogs may animate without a snapshot.
class LiveAnimationTest : public SkinnedTest {
protected:
    LiveAnimationTest() {
        display = app().mDisplay;
        // A display is made only if the application has none. The recording device is then
        // attached and 3-D drawing switched on.
        if (!display) {
            display = new NativeDisplay(&app());
            display->SetDefaultFormat();
            app().mDisplay = display;
        }
        device = new RecordingX3D(display, 1024);
        display->mX3DInterface = device;
        display->mIs3D = true;
        device->Init();
    }
    ~LiveAnimationTest() override {
        // The dialogs are killed newest first and flushed while the recording device is still set
        // up, before it is cleaned up.
        while (!app().mDialogList.empty())
            app().KillDialog(app().mDialogList.back());
        app().FlushDeletedWidgets();
        ReleaseDialogSkin();
        device->Cleanup();
        display->mIs3D = false;
    }

    // A Yes/No dialog at (250, 110), 300 x 200, opening live with a zoom or a fade, after the given number of
    // updates.
    SimpleDialog* Opening(int id, bool fade, int updates) {
        SimpleDialog* dialog = AddYesNo(id);
        // Turning snapshots off makes the zoom and fade draw live through the device.
        dialog->alwaysSnapshot = false;
        fade ? dialog->FadeIn() : dialog->ZoomIn();
        for (int i = 0; i < updates; ++i)
            dialog->Update();
        return dialog;
    }
    // Draws the dialog's tree as the widget manager does: translated to its place.
    static void DrawDialog(SimpleDialog* dialog, Image* target) {
        Graphics g(target);
        g.Translate(dialog->x, dialog->y);
        WidgetFlagSet flags;
        // Draw and clip for all widgets, and pastBaseModal is set so that the dialog's children
        // are not skipped.
        flags.normalFlags = flags.belowModalFlags = FlagDraw | FlagClip;
        flags.pastBaseModal = true;
        dialog->DrawAll(flags, &g);
    }

    NativeDisplay* display = nullptr;
    RecordingX3D* device = nullptr;
};

} // namespace

TEST_F(LiveAnimationTest, WithoutSnapshotsTheImagesAreUploadedFirstAndTheButtonsDrawnWithTheDialog) {
    SimpleDialog* dialog = Opening(9, false, 0);
    EXPECT_EQ(dialog->snapshot, nullptr);
    // Without a snapshot IsAnimating reports false, yet animDirection 1 shows that the opening is
    // running.
    EXPECT_FALSE(dialog->IsAnimating()) << "no snapshot to animate over";
    EXPECT_EQ(dialog->animDirection, 1);
    auto* background = dynamic_cast<MemoryImage*>(dialog->skin->backgroundImage);
    auto* buttons = dynamic_cast<MemoryImage*>(dialog->skin->buttonImage);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(buttons, nullptr);
    EXPECT_NE(background->mTextureData, nullptr) << "uploaded before the first frame of the animation";
    EXPECT_NE(buttons->mTextureData, nullptr);
    EXPECT_FALSE(dialog->firstButton->visible) << "the buttons are drawn with the dialog";
    EXPECT_FALSE(dialog->secondButton->visible);
    // The buttons are hidden as widgets, but drawChildren stays on, so the dialog still draws its
    // child tree.
    EXPECT_TRUE(dialog->drawChildren);

    for (int update = 1; update < 15; ++update)
        dialog->Update();
    EXPECT_EQ(dialog->animDirection, 1);
    dialog->Update();
    EXPECT_EQ(dialog->animDirection, 0);
    EXPECT_TRUE(dialog->firstButton->visible) << "given back when the animation ends";
    EXPECT_TRUE(dialog->secondButton->visible);
}

TEST_F(LiveAnimationTest, LiveZoomPutsEveryPieceWhereTheZoomedSnapshotHasIt) {
    struct Case {
        int updates;
        bool fromButton;
    };
    for (const Case& c : {Case{3, false}, Case{7, false}, Case{12, false}, Case{4, true}}) {
        SCOPED_TRACE(std::to_string(c.updates) + (c.fromButton ? " updates from the button" : " updates"));
        // Ids 23, 27, 32 and 25 keep the four cases' dialogs apart.
        SimpleDialog* dialog = AddYesNo(20 + c.updates + c.fromButton);
        dialog->alwaysSnapshot = false;
        if (c.fromButton) {
            dialog->zoomOriginX = 250 + 40;
            dialog->zoomOriginY = 110 + 180;
        }
        const Rect yes = dialog->firstButton->GetRect();
        const Rect no = dialog->secondButton->GetRect();
        dialog->ZoomIn();
        for (int i = 0; i < c.updates; ++i)
            dialog->Update();
        RecordingImage screen(800, 600);
        DrawDialog(dialog, &screen);
        EXPECT_EQ(screen.Count("DrawImage"), 0) << "every image goes through the zoom";

        // The snapshot's picture of a point p of the screen: scaled by v about the dialog's corner D, then
        // moved so that the dialog's centre lands on the zoom centre.
        const float v = dialog->animValue;
        const float cx = dialog->zoomCenterX, cy = dialog->zoomCenterY;
        auto zoomed = [&](float px, float py) {
            return Vector2(250 + cx - 300 * v / 2 + (px - 250) * v, 110 + cy - 200 * v / 2 + (py - 110) * v);
        };
        // Where the pieces drawn from each image land together, their corners mapped by the call's matrix.
        auto landed = [&](Image* image, Vector2& low, Vector2& high) {
            low = Vector2(1e9f, 1e9f);
            high = Vector2(-1e9f, -1e9f);
            for (const ImageCall& call : screen.Calls("DrawImageMatrix")) {
                if (call.source != image)
                    continue;
                // The matrix is applied to corners taken about the centre of the source rect, plus
                // or minus half its size. The call's x and y are added afterwards.
                for (float sx : {-0.5f, 0.5f}) {
                    for (float sy : {-0.5f, 0.5f}) {
                        const Vector2 p = call.matrix * Vector2(sx * call.src.width, sy * call.src.height);
                        low = Vector2(std::min(low.x, p.x + float(call.x)), std::min(low.y, p.y + float(call.y)));
                        high = Vector2(std::max(high.x, p.x + float(call.x)), std::max(high.y, p.y + float(call.y)));
                    }
                }
            }
        };
        struct Expectation {
            const char* what;
            Image* image;
            Rect place;
        };
        // The buttons' expected place spans from Yes's left edge to No's right edge, at Yes's
        // height.
        for (const Expectation& e : {Expectation{"frame", dialog->skin->backgroundImage, Rect(250, 110, 300, 200)},
                                     Expectation{"buttons", dialog->skin->buttonImage,
                                                 Rect(yes.x, yes.y, no.x + no.width - yes.x, yes.height)}}) {
            SCOPED_TRACE(e.what);
            Vector2 low, high;
            landed(e.image, low, high);
            const Vector2 wantLow = zoomed(float(e.place.x), float(e.place.y));
            const Vector2 wantHigh = zoomed(float(e.place.x + e.place.width), float(e.place.y + e.place.height));
            EXPECT_NEAR(low.x, wantLow.x, 0.01);
            EXPECT_NEAR(low.y, wantLow.y, 0.01);
            EXPECT_NEAR(high.x, wantHigh.x, 0.01);
            EXPECT_NEAR(high.y, wantHigh.y, 0.01);
        }
        app().KillDialog(dialog);
    }
}

TEST_F(LiveAnimationTest, LiveFadeTintsEveryImageWithTheFadeOnly) {
    for (int updates : {1, 5, 14}) {
        SCOPED_TRACE(updates);
        SimpleDialog* dialog = Opening(60 + updates, true, updates);
        RecordingImage screen(800, 600);
        DrawDialog(dialog, &screen);
        // The alpha is updates / 15 of 255: 17, 85 and 238 here. A margin of 1 allows for the
        // float product truncating just below.
        const int alpha = int(updates / 15.0f * 255);
        int images = 0, buttonImages = 0;
        // Each call that draws an image must have a white tint, with the fade only in the alpha.
        // Calls without a source image are skipped.
        for (const ImageCall& call : screen.mCalls) {
            if (call.source == nullptr)
                continue;
            ++images;
            buttonImages += call.source == dialog->skin->buttonImage;
            EXPECT_EQ(call.color.ToPacked() & 0xFFFFFF, 0xFFFFFFu)
                << call.op << " of " << (call.source == dialog->skin->buttonImage ? "a button" : "the background")
                << " is tinted";
            EXPECT_NEAR(call.color.alpha, alpha, 1) << call.op;
        }
        EXPECT_GT(buttonImages, 0) << "the hidden buttons are drawn with the dialog";
        // Some image calls must come from the background as well as from the buttons.
        EXPECT_GT(images, buttonImages);
        app().KillDialog(dialog);
    }
}
