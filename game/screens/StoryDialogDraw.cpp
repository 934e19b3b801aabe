// Drawing the story dialog's page: the picture with its frame, the bubbles and captions, the robot's flight, the
// boat, and the ending scene with its star field, aliens and saucer window.
#include "game/screens/StoryScreen.h"

#include "app/LumoAppBase.h"
#include "game/model/Interpolation.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/model/RobotItem.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

namespace {

// The page's top in the dialog.
constexpr int kPageTop = 110;
// Pixels from one word-wrapped line to the next, the same value the story screen's layout code
// measures with.
constexpr int kStoryLineSpacing = 17;
constexpr double kPi = 3.14159265358979323846;

// The inner-window frame around a picture of w x h at (left, top).
void DrawPictureFrame(Lumo::Graphics* g, int left, int top, int w, int h) {
    // The box reaches 9 pixels out on the left and top and 12 on the right and bottom: a 440 x 300
    // picture at 10, 110 gets a box from 1, 101 that is 461 x 321.
    if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(left - 9, top - 9, w + 21, h + 21), IMAGE_DIALOG_INNER_WINDOW);
}

// A pointer image centred on x with its top at y.
void DrawPointerAt(Lumo::Graphics* g, Lumo::Image* pointer, int x, int y) {
    if (pointer != nullptr)
        g->DrawImage(pointer, x - pointer->GetWidth() / 2, y);
}

} // namespace

void DrawStoryTextBox(const StoryTextBox& box, Lumo::Graphics* g) {
    // A tail of 0 points at the box's middle: a box at x 100 that is 200 wide points at 200.
    const int tail = box.tail == 0 ? box.x + box.width / 2 : box.tail;
    g->SetFont(GetStoryFont());
    g->SetColor(Lumo::Color(0x57, 0x2F, 0x0C));
    if (IMAGE_STORY_SPEECHBUBBLE != nullptr)
        g->DrawImageBox(Lumo::Rect(box.x, box.y, box.width, box.height), IMAGE_STORY_SPEECHBUBBLE);
    int textTop = box.y + 2;
    // A negative tail2 with a non-negative tail puts pointers above the box, the first at x =
    // -tail2 and another at tail3 when that is set; tail itself is then not drawn.
    if (tail >= 0 && box.tail2 < 0) {
        DrawPointerAt(g, IMAGE_STORY_SPEECHBUBBLE_POINTER_UP, -box.tail2, box.y - 16);
        if (box.tail3 != 0)
            DrawPointerAt(g, IMAGE_STORY_SPEECHBUBBLE_POINTER_UP, box.tail3, box.y - 16);
    } else if (tail >= 0) {
        // Pointers below overlap the box's bottom edge by 7 pixels; tail2 and tail3 add more
        // pointers when they are non-zero.
        const int below = box.y + box.height - 7;
        DrawPointerAt(g, IMAGE_STORY_SPEECHBUBBLE_POINTER_DOWN, tail, below);
        if (box.tail2 != 0)
            DrawPointerAt(g, IMAGE_STORY_SPEECHBUBBLE_POINTER_DOWN, box.tail2, below);
        if (box.tail3 != 0)
            DrawPointerAt(g, IMAGE_STORY_SPEECHBUBBLE_POINTER_DOWN, box.tail3, below);
    } else {
        Lumo::Image* left = IMAGE_STORY_SPEECHBUBBLE_POINTER_LEFT;
        Lumo::Image* right = IMAGE_STORY_SPEECHBUBBLE_POINTER_RIGHT;
        // A negative tail picks side pointers: -1 gives the left one, -3 the right one and -2
        // both, each centred on the box's height.
        if ((tail == -1 || tail == -2) && left != nullptr)
            g->DrawImage(left, box.x + 8 - left->GetWidth(), box.y + (box.height - left->GetHeight()) / 2);
        if ((tail == -2 || tail == -3) && right != nullptr)
            g->DrawImage(right, box.x + box.width - 7, box.y + (box.height - right->GetHeight()) / 2);
        // Here a negative tail2 moves the text down instead: the -5 that AddTextBox sets for a
        // single line lowers it 5 pixels.
        if (box.tail2 < 0)
            textTop -= box.tail2;
    }
    g->WriteWordWrapped(Lumo::Rect(box.x + 10, textTop, box.width - 20, box.height - 4), box.text, kStoryLineSpacing,
                        box.justification);
}

void StoryDialog::Draw(Lumo::Graphics* g) {
    SimpleDialog::Draw(g);
    // The ending scene replaces the picture page entirely; the flag is the shared StorySceneMode
    // that ShowPage sets.
    if (StorySceneMode)
        DrawEndingScene(g);
    else
        DrawPicturePage(g);
}

void StoryDialog::DrawPicturePage(Lumo::Graphics* g) {
    const int a = kPageTop;
    int b = 60;
    // Without a picture, the page starts 60 pixels in and captions may run to 460.
    int captionLimit = 460;
    if (picture != nullptr) {
        const int w = picture->GetWidth();
        const int h = picture->GetHeight();
        // The picture is centred in the dialog, and b becomes the left edge that boxes and
        // captions are placed from.
        b = (kWidth - w) / 2;
        g->DrawImage(picture, b, a);
        if (robotStartX != 0 || boatMode != 0) {
            // The robot and boat are drawn in the picture's coordinates and clipped to it, inside
            // a state that is pushed and restored right after.
            g->PushState();
            g->Translate(b, a);
            g->ClipRect(0, 0, w, h);
            DrawRobotFlight(g);
            DrawBoatSlide(g);
            g->PopState();
        }
        DrawPictureFrame(g, b, a, w, h);
        captionLimit = w - 20;
    }

    g->SetFont(GetStoryFont());
    // Boxes are placed from the picture's corner plus 10 down; the translation is undone by hand
    // afterwards rather than by popping a state.
    g->Translate(b, a + 10);
    for (const StoryTextBox& box : textBoxes)
        DrawStoryTextBox(box, g);
    g->Translate(-b, -(a + 10));

    for (const StoryCaption& caption : captions) {
        int left = b + caption.x;
        int top = a + caption.y;
        // When both coordinates are 0, the caption falls back to 10, 10 from the picture's corner.
        if (caption.x == 0 && caption.y == 0) {
            left = b + 10;
            top = a + 10;
        }
        // Without a width, the caption wraps at the picture's right side less 10: with a 440-wide
        // picture the limit is 420, and a caption at b + 10 gets 420 pixels.
        const int wrap = caption.width != 0 ? caption.width : b + captionLimit + 10 - left;
        g->SetFont(caption.font != nullptr ? caption.font : GetStoryFont());
        // A shadowColor of -1 means no shadow, 0 a translucent black one and anything else that
        // colour fully opaque, each offset 2 pixels down and right.
        if (caption.shadowColor != -1) {
            g->SetColor(caption.shadowColor == 0 ? Lumo::Color(0, 0, 0, 150)
                                                 : Lumo::Color(static_cast<uint32_t>(caption.shadowColor), 255));
            g->WriteWordWrapped(Lumo::Rect(left + 2, top + 2, wrap, 0), caption.text, kStoryLineSpacing, -1);
        }
        g->SetColor(caption.color == 0 ? Lumo::Color(255, 255, 255)
                                       : Lumo::Color(static_cast<uint32_t>(caption.color), 255));
        g->WriteWordWrapped(Lumo::Rect(left, top, wrap, 0), caption.text, kStoryLineSpacing, -1);
    }
}

void StoryDialog::DrawRobotFlight(Lumo::Graphics* g) {
    if (robotStartX == 0)
        return;
    const int t = robotFlightTicks;
    // The start and end positions go through LerpInt with the flight tick and 30.
    const int rx = LerpInt(t, static_cast<int>(robotStartX), static_cast<int>(robotEndX), 30);
    const int ry = LerpInt(t, static_cast<int>(robotStartY), static_cast<int>(robotEndY), 30);
    // Each tick counts as two degrees of a circle, so the wobble of up to 3 pixels across and 5
    // down repeats every 180 updates; the int casts drop the fractions.
    const double angle = t * 2 * kPi / 180;
    const int dx = static_cast<int>(3 * std::cos(angle));
    const int dy = static_cast<int>(5 * std::sin(angle));
    if (Lumo::Image* blast = IMAGE_ASSEMBLYBOTBLAST_ROTATE) {
        const Lumo::Rect cel = blast->GetCelRect(20);
        g->DrawImage(blast, rx + 3 + dx, ry + 50 + dy, cel);
        if (Lumo::gApp != nullptr && Lumo::gApp->mHasFocus) {
            // The glow flickers from numbers drawn for painting only, so frames drawn never change play.
            const int v = DrawingRandom() % 100;
            // A second pass of the blast, colourised with grey level v under draw mode 1, gives
            // the glow; it is drawn only while the application has focus.
            g->SetColorizeImages(true);
            g->SetColor(Lumo::Color(v, v, v));
            g->SetDrawMode(1);
            g->DrawImage(blast, rx + 3 + dx, ry + 50 + dy, cel);
            g->SetDrawMode(0);
            g->SetColorizeImages(false);
        }
    }
    if (Lumo::Image* robot = IMAGE_ASSEMBLYBOT_ROTATE)
        g->DrawImage(robot, rx + dx, ry + dy, robot->GetCelRect(20));
    // The robot's speech box appears from tick 31 on.
    if (!robotTextBox.text.IsEmpty() && t >= 31)
        DrawStoryTextBox(robotTextBox, g);
}

void StoryDialog::DrawBoatSlide(Lumo::Graphics* g) {
    if (boatMode != 1 && boatMode != 2)
        return;
    Lumo::ResourceManager* resources = Lumo::gApp != nullptr ? Lumo::gApp->mResourceManager : nullptr;
    if (resources == nullptr)
        return;
    Lumo::Image* boat = LoadImageById(resources, IMAGE_STORY_CRUISE_BOAT_ID);
    Lumo::Image* cloud = LoadImageById(resources, IMAGE_STORY_CRUISE_CLOUD_ID);
    if (boat == nullptr || cloud == nullptr)
        return;
    if (boatMode == 2) {
        // Mode 2 slides the boat over 1000 updates from 250, 130 to -50, 150: at 500 ticks p is
        // 0.5 and the boat stands at 100, 140.
        const float p = std::clamp(boatTicks * 0.001f, 0.0f, 1.0f);
        g->DrawImageF(boat, 250 * (1 - p) - 50 * p, 130 * (1 - p) + 150 * p);
    } else {
        g->DrawImage(boat, 250, 130);
    }
    g->DrawImage(cloud, 0, 0);
}

void StoryDialog::DrawEndingScene(Lumo::Graphics* g) {
    Lumo::Image* background = IMAGE_STORYEND_BACKGROUND;
    if (background == nullptr)
        return;
    const int a = kPageTop;
    const int w = background->GetWidth();
    const int h = background->GetHeight();
    const int b = (kWidth - w) / 2;
    g->PushState();
    g->Translate(b, a);
    g->ClipRect(0, 0, w, h);
    if (Lumo::Image* space = IMAGE_STORYEND_SPACE) {
        const int spaceWidth = space->GetWidth();
        // Two copies of the star field, one spaceWidth apart, keep it covered while it scrolls: a
        // width of 400 and a scroll of 450.7 give s = 50, drawing at 88 and -311.
        const int s = spaceWidth > 0 ? static_cast<int>(scroll) % spaceWidth : 0;
        g->DrawImage(space, s + 38, 27);
        g->DrawImage(space, s + 39 - spaceWidth, 27);
    }
    g->DrawImage(background, 0, 0);
    // The saucer window is drawn only on the last chapter from page 8 on, outside the expert set
    // and while the flash is off.
    if (chapter == 8 && page >= 8 && !expertSet && !flashOn && IMAGE_STORYEND_SAUCERWINDOW != nullptr)
        g->DrawImage(IMAGE_STORYEND_SAUCERWINDOW, 331, 21);
    if (speakCountdown > 0) {
        // Speaker 3 moves all three mouths, while 0, 1 and 2 move one each, and only while
        // speakCountdown runs.
        if ((speaker == 0 || speaker == 3) && IMAGE_STORYEND_ALIEN_LEFT_MOUTH != nullptr)
            g->DrawImageCel(IMAGE_STORYEND_ALIEN_LEFT_MOUTH, 81, 126, mouthCel);
        if ((speaker == 1 || speaker == 3) && IMAGE_STORYEND_ALIEN_CENTER_MOUTH != nullptr)
            g->DrawImageCel(IMAGE_STORYEND_ALIEN_CENTER_MOUTH, 216, 140, mouthCel);
        if ((speaker == 2 || speaker == 3) && IMAGE_STORYEND_ALIEN_RIGHT_MOUTH != nullptr)
            g->DrawImageCel(IMAGE_STORYEND_ALIEN_RIGHT_MOUTH, 355, 132, mouthCel);
    }
    for (AnimHelper& eye : eyes)
        eye.Draw(g);
    for (const StoryTextBox& box : textBoxes)
        DrawStoryTextBox(box, g);
    g->PopState();
    // The frame is drawn after the clip is popped so that it can reach outside the picture.
    DrawPictureFrame(g, b, a, w, h);
}

} // namespace Mervale
