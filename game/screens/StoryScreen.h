// The story, told in chapters of illustrated pages: StoryScreen is the plain full-screen background that opens
// the StoryDialog, which shows one page at a time (a picture with captions and speech bubbles, or the ending
// scene of three aliens behind a saucer window), animates it and at the chapter's end hands over to the board,
// the map or the credits. One class pair in files by concern:
//   StoryScreen.cpp      the screen, the dialog's pages, updates, keys and the chapter's end
//   StoryDialogDraw.cpp  drawing: pictures, captions, bubbles, the robot's flight, the boat, the ending scene
#pragma once

#include "base/UniString.h"
#include "game/model/GameIds.h"
#include "game/ui/AnimHelper.h"
#include "widget/ButtonListener.h"
#include "widget/SimpleDialog.h"
#include "widget/Widget.h"

#include <vector>

namespace Lumo {
class Font;
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class GameApp;
class StoryDialog;

// True while the page shown is an ending-scene page: ShowPage clears it, the page scripts set it.
extern bool StorySceneMode;

// The story's font (FONT_MEDIUM).
Lumo::Font* GetStoryFont();

// A speech bubble. x and y are relative to the page origin (see StoryDialog::Draw).
struct StoryTextBox {
    Lumo::UniString text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // -1 left, 0 centred, 1 right.
    int justification = 0;
    // Pointers: tail 0 one below the middle, above 0 one below at that x; -1 one on the left, -2 left and right,
    // -3 right, any other negative value none. With tail >= 0, a negative tail2 puts the pointer above the box at
    // x = -tail2 (and tail3 one more above); otherwise tail2 and tail3 are more pointers below. With a negative
    // tail, a negative tail2 moves the text down by -tail2 pixels.
    int tail = 0;
    int tail2 = 0;
    int tail3 = 0;
};

// Narration over the picture.
struct StoryCaption {
    Lumo::UniString text;
    int x = 0;
    int y = 0;
    int width = 0;
    // Packed 0xRRGGBB; 0 white.
    int color = 0;
    // Packed; 0 black at alpha 150, -1 no shadow.
    int shadowColor = 0;
    // Null: the story font.
    Lumo::Font* font = nullptr;
};

// Draws the bubble relative to the graphics' origin in the story font.
void DrawStoryTextBox(const StoryTextBox& box, Lumo::Graphics* g);

class StoryScreen : public Lumo::Widget, public Lumo::ButtonListener {
public:
    StoryScreen(GameApp* app, int chapter);
    ~StoryScreen() override;
    // Opens the dialog on the chapter's first page.
    void AttachToManager(Lumo::WidgetManager* widgetManager) override;
    // Closes the dialog and releases the story's pictures.
    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Draw(Lumo::Graphics* g) override;
    // Id 1 ends the chapter at once (as the last page's button does).
    void OnClick(int id) override;
    // Shows the dialog's page again (the debug key that reloads the screen).
    void ReloadPage();

    GameApp* app;
    int chapter;
};

class StoryDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_STORY;
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 520;

    explicit StoryDialog(StoryScreen* screen);
    ~StoryDialog() override;

    // Builds the page of the chapter (8 the ending) from the page table of the set in use.
    void ShowPage(int chapter, int page);
    // A bubble or caption from the string entry with its layout values.
    StoryTextBox AddTextBox(int id, int justification, int tail, int tail2, int tail3);
    StoryCaption AddCaption(int id);
    // Loads and binds the ending scene's pictures, or ends the program when they cannot be had.
    void BindEndingImages();

    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    // A click on the page neither turns it nor drags the dialog.
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    // Any button turns the page; after the last one the chapter ends.
    void ButtonClick(int buttonId) override;

    // The robot's bubble (empty text: none), shown once it has flown in; updates since the page was shown; where it
    // flies from and to, relative to the picture's corner (a start x of 0: no flight).
    StoryTextBox robotTextBox;
    int robotFlightTicks = 0;
    float robotStartX = 0;
    float robotStartY = 0;
    float robotEndX = 0;
    float robotEndY = 0;
    // Caption letters counted so far, one every 3 updates (the captions are drawn whole).
    int revealCount = 0;
    int revealCountdown = 1;
    // The expert set of scripts is in use.
    bool expertSet = false;
    // The ending scene's blinking eyes: left, centre, right alien.
    AnimHelper eyes[3];
    // The picture page's picture (a resource image); null: none.
    Lumo::Image* picture = nullptr;
    // Ending scene: who talks (0 left, 1 centre, 2 right, 3 all), for how many more updates, with which mouth.
    int speaker = 0;
    int speakCountdown = 0;
    int mouthCel = 0;
    int pageCount = 1;
    // The saucer window's blink on the story ending's page 8: hidden while flashOn.
    bool flashOn = false;
    int flashCounter = 0;
    StoryScreen* screen;
    // The star field's drift, 0.2 pixels an update.
    float scroll = 0;
    // 1 the boat standing, 2 sailing, 3 no boat drawn (its ticks still counted).
    int boatTicks = 0;
    int boatMode = 0;
    std::vector<StoryTextBox> textBoxes;
    std::vector<StoryCaption> captions;
    int chapter = 0;
    int page = 0;

private:
    void RunPageScript();
    void SetButtonLabel(int stringId);
    void UpdateEndingScene();
    void UpdateReveal();
    void DrawPicturePage(Lumo::Graphics* g);
    void DrawEndingScene(Lumo::Graphics* g);
    void DrawRobotFlight(Lumo::Graphics* g);
    void DrawBoatSlide(Lumo::Graphics* g);
};

} // namespace Mervale
