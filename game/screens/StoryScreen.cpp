// The story screen and the story dialog's pages: building a page from its script, the per-update animations,
// the keys and where a chapter leads.
#include "game/screens/StoryScreen.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/screens/StoryScripts.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "resources/ResourceManager.h"
#include "widget/WidgetManager.h"

#include <algorithm>

namespace Mervale {

// Shared across the story code: ShowPage and RunPageScript set it, AddTextBox takes its default
// bottom from it, and Draw and Update choose the ending scene by it.
bool StorySceneMode = false;

namespace {

// Story text is word-wrapped with this many pixels from one line to the next.
constexpr int kStoryLineSpacing = 17;
// The dialog's single button is kept this wide and centred by Resize.
constexpr int kNextButtonWidth = 165;
// The key code KeyDown compares against on devices with a hardware back key.
constexpr int kBackKey = 1004;

Lumo::ResourceManager* Resources() {
    return Lumo::gApp != nullptr ? Lumo::gApp->mResourceManager : nullptr;
}

bool AppHasFocus() {
    return Lumo::gApp != nullptr && Lumo::gApp->mHasFocus;
}

Lumo::Image* LoadStoryImage(ResourceId id) {
    Lumo::ResourceManager* manager = Resources();
    return manager != nullptr ? LoadImageById(manager, id) : nullptr;
}

// The word-wrapped height of the text in the story font; 0 without the font.
int StoryTextHeight(const Lumo::UniString& text, int width) {
    Lumo::Font* font = GetStoryFont();
    if (font == nullptr)
        return 0;
    // A stand-alone Graphics object used only to measure with the font; nothing is drawn with it.
    Lumo::Graphics measure;
    measure.SetFont(font);
    return measure.GetWordWrappedHeight(width, text, kStoryLineSpacing);
}

} // namespace

// All story text, in measuring and in drawing, uses the medium font; AddTextBox adds a pixel when
// this is that font.
Lumo::Font* GetStoryFont() {
    return FONT_MEDIUM;
}

// The screen.

StoryScreen::StoryScreen(GameApp* gameApp, int storyChapter) : app(gameApp), chapter(storyChapter) {}

StoryScreen::~StoryScreen() {
    RemoveAllWidgets(true, false);
}

void StoryScreen::AttachToManager(Lumo::WidgetManager* widgetManager) {
    Widget::AttachToManager(widgetManager);
    // The dialog is sized and centred, assuming an 800 x 600 screen when there is no application,
    // and its first page is built before it is registered.
    auto* dialog = new StoryDialog(this);
    const int screenWidth = Lumo::gApp != nullptr ? Lumo::gApp->mWidth : 800;
    const int screenHeight = Lumo::gApp != nullptr ? Lumo::gApp->mHeight : 600;
    dialog->Resize((screenWidth - StoryDialog::kWidth) / 2, (screenHeight - StoryDialog::kHeight) / 2,
                   StoryDialog::kWidth, StoryDialog::kHeight);
    dialog->ShowPage(chapter, 0);
    // Without an application there is nowhere to register the dialog, so it is deleted again.
    if (Lumo::gApp == nullptr) {
        delete dialog;
        return;
    }
    Lumo::gApp->AddDialog(StoryDialog::kDialogId, dialog);
    widgetManager->SetFocus(dialog);
    AnimateDialogIn(dialog);
}

void StoryScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    // Leaving the screen closes the dialog and releases both the story and the ending resource
    // groups.
    if (Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(StoryDialog::kDialogId);
    if (Lumo::ResourceManager* resources = Resources()) {
        resources->DeleteResources("Story");
        resources->DeleteResources("StoryEnd");
    }
}

void StoryScreen::Draw(Lumo::Graphics* g) {
    g->SetColor(Lumo::Color(0, 0, 64));
    g->FillRect(0, 0, width, height);
    g->SetColor(Lumo::Color(255, 255, 255));
}

void StoryScreen::OnClick(int id) {
    if (id != BUTTON_STORY_SKIP || Lumo::gApp == nullptr)
        return;
    // Skip jumps to the last page and presses the dialog's button, so the chapter leads on exactly
    // as its last page's button would.
    if (auto* dialog = dynamic_cast<StoryDialog*>(Lumo::gApp->GetDialog(StoryDialog::kDialogId))) {
        dialog->page = dialog->pageCount - 1;
        dialog->ButtonClick(Lumo::Dialog::kFirstButtonId);
    }
}

void StoryScreen::ReloadPage() {
    if (Lumo::gApp == nullptr)
        return;
    if (auto* dialog = dynamic_cast<StoryDialog*>(Lumo::gApp->GetDialog(StoryDialog::kDialogId)))
        dialog->ShowPage(dialog->chapter, dialog->page);
}

// The dialog.

StoryDialog::StoryDialog(StoryScreen* owner)
    : SimpleDialog(kDialogId, false, GetGameString(STR_STORY_TITLE), Lumo::UniString(),
                   GetGameString(STR_STORY_CONTINUE), 3),
      screen(owner) {
    Resize(0, 0, kWidth, kHeight);
    clip = false;
    GameApp* app = GetGameApp();
    MervaleProfile* profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    // The expert set is chosen when the player's active campaign is 1; it decides which scripts
    // are used and whether a chapter picture is shown.
    expertSet = profile != nullptr && profile->activeCampaign == 1;
}

StoryDialog::~StoryDialog() = default;

void StoryDialog::ShowPage(int newChapter, int newPage) {
    // All per-page state is reset first, so a page never inherits animations, boxes or captions
    // from the page before.
    MarkDirty();
    chapter = newChapter;
    page = newPage;
    picture = nullptr;
    pageCount = 1;
    boatTicks = 0;
    boatMode = 0;
    robotFlightTicks = 0;
    robotStartX = robotStartY = robotEndX = robotEndY = 0;
    textBoxes.clear();
    captions.clear();
    robotTextBox.text = Lumo::UniString();
    revealCount = 0;
    // A value of 1 lets the first reveal step happen on the next update.
    revealCountdown = 1;
    StorySceneMode = false;
    speakCountdown = 0;

    for (ResourceId bubbleId : {IMAGE_STORY_SPEECHBUBBLE_ID, IMAGE_STORY_SPEECHBUBBLE_POINTER_DOWN_ID,
                                IMAGE_STORY_SPEECHBUBBLE_POINTER_LEFT_ID, IMAGE_STORY_SPEECHBUBBLE_POINTER_RIGHT_ID,
                                IMAGE_STORY_SPEECHBUBBLE_POINTER_UP_ID})
        LoadStoryImage(bubbleId);

    // Chapter 8 is the ending: it runs in scene mode, binds its images on page 0 and keeps the
    // button label at next.
    if (chapter == 8) {
        StorySceneMode = true;
        if (page == 0)
            BindEndingImages();
        SetButtonLabel(STR_STORY_NEXT);
        RunPageScript();
    } else {
        if (expertSet) {
            // In the expert set each chapter shows its restaurant picture, IMAGE_STORY_DINER_ID
            // plus the chapter.
            picture = LoadStoryImage(IMAGE_STORY_DINER_ID + chapter);
            SetButtonLabel(STR_STORY_CONTINUE);
        }
        RunPageScript();
        // The label waits for the script, since only the script gives pageCount: a one-page
        // chapter says continue, and longer ones say next.
        SetButtonLabel(pageCount == 1 ? STR_STORY_CONTINUE : STR_STORY_NEXT);
    }
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);
}

void StoryDialog::RunPageScript() {
    const StoryChapterScript& script = GetStoryChapterScript(expertSet, chapter);
    pageCount = script.pageCount;
    // pageCount is taken even for a page outside the script, which then adds nothing.
    if (page < 0 || page >= script.pageCount)
        return;
    const StoryPageScript& entry = script.pages[page];
    if (entry.bindEndingImages)
        BindEndingImages();
    if (entry.picture != RESOURCE_ID_NONE)
        picture = LoadStoryImage(entry.picture);
    if (entry.scene)
        StorySceneMode = true;
    if (entry.caption != 0)
        captions.push_back(AddCaption(entry.caption));
    if (entry.box.id != 0)
        textBoxes.push_back(AddTextBox(entry.box.id, 0, entry.box.tail, entry.box.tail2, entry.box.tail3));
    // A negative speaker keeps the previous speaker, and the mouths stay still because
    // speakCountdown was reset to 0.
    if (entry.speaker >= 0) {
        speaker = entry.speaker;
        speakCountdown = entry.speakTicks;
    }
    // A robot flight needs a non-zero start x; a start x of 0 means no flight, as DrawRobotFlight
    // and Update test.
    if (entry.robotStartX != 0) {
        robotStartX = entry.robotStartX;
        robotStartY = entry.robotStartY;
        robotEndX = entry.robotEndX;
        robotEndY = entry.robotEndY;
        if (entry.robotBox.id != 0)
            robotTextBox =
                AddTextBox(entry.robotBox.id, 0, entry.robotBox.tail, entry.robotBox.tail2, entry.robotBox.tail3);
    }
    if (entry.boatMode != 0)
        boatMode = entry.boatMode;
    if (entry.startFlash) {
        // A counter of 1 starts the ending's flash cycle in UpdateEndingScene.
        flashCounter = 1;
        flashOn = false;
    }
}

void StoryDialog::SetButtonLabel(int stringId) {
    if (firstButton != nullptr)
        firstButton->label = GetGameString(stringId);
}

StoryTextBox StoryDialog::AddTextBox(int stringId, int justification, int tail, int tail2, int tail3) {
    StoryTextBox box;
    box.text = GetGameString(stringId);
    box.x = GetGameStringInt(stringId, "x", 0);
    box.y = GetGameStringInt(stringId, "y", 0);
    box.width = GetGameStringInt(stringId, "width", 0);
    box.height = GetGameStringInt(stringId, "height", 0);
    // A height of 0 in the strings means measure: two lines of 17 pixels with a non-negative tail
    // give 34 + 15 - 5 + 1 = 45 in the medium font.
    if (box.height == 0) {
        Lumo::Font* font = GetStoryFont();
        // A box without a width still gets one line's room to measure in, so that the text is laid out.
        const int h = StoryTextHeight(box.text, std::max(box.width - 20, 1));
        if (tail >= 0) {
            box.height = h + 15;
        } else if (font != nullptr && h > font->GetHeight()) {
            box.height = h + 15;
            tail2 = 0;
        } else {
            // A single line gets a taller box, its text moved 5 pixels down.
            box.height = h + 25;
            tail2 = -5;
        }
        box.height -= 5;
        if (font == FONT_MEDIUM)
            box.height += 1;
    }
    // valign 1 makes y the box's bottom: a box 45 high with y 0 on a picture page ends at 300, so
    // its top is 255.
    if (GetGameStringInt(stringId, "valign", 0) == 1) {
        const int bottom = box.y > 0 ? box.y : (StorySceneMode ? 310 : 300);
        box.y = bottom - box.height;
    }
    box.justification = justification;
    box.tail = tail;
    box.tail2 = tail2;
    box.tail3 = tail3;
    return box;
}

StoryCaption StoryDialog::AddCaption(int stringId) {
    StoryCaption caption;
    caption.text = GetGameString(stringId);
    // Captions default to 10, 10 and to a width that reaches 465 from their left edge.
    caption.x = GetGameStringInt(stringId, "x", 10);
    caption.y = GetGameStringInt(stringId, "y", 10);
    caption.width = GetGameStringInt(stringId, "width", 465 - caption.x);
    if (GetGameStringInt(stringId, "valign", 0) == 1) {
        // For valign 1, a y of 21 or more is the bottom and a smaller one falls back to 312; the
        // measured text height is subtracted from that bottom.
        const int bottom = caption.y >= 21 ? caption.y : 312;
        caption.y = bottom - StoryTextHeight(caption.text, std::max(caption.width, 1));
    }
    return caption;
}

void StoryDialog::BindEndingImages() {
    Lumo::ResourceManager* resources = Resources();
    GameApp* app = GetGameApp();
    // A failed group load ends the game through the application, as does any image that is missing
    // below.
    if (resources == nullptr || !resources->LoadResources("StoryEnd")) {
        if (app != nullptr)
            app->EndAfterResourceError();
        return;
    }
    // Bound as the group binders bind: a picture the group lacks is the resource manager's error.
    try {
        // Every id from the background to the right mouth is bound, so all the ending images must
        // lie in that id range in order.
        for (ResourceId endId = IMAGE_STORYEND_BACKGROUND_ID; endId <= IMAGE_STORYEND_ALIEN_RIGHT_MOUTH_ID; ++endId)
            *FetchImageSlotById(endId) = resources->GetImageThrow(FindResourceNameById(endId)).GetImage();
    } catch (const Lumo::ResourceManagerException&) {
        if (app != nullptr)
            app->EndAfterResourceError();
        return;
    }
    eyes[0].SetImage(IMAGE_STORYEND_ALIEN_LEFT_EYES, 70, 103);
    eyes[1].SetImage(IMAGE_STORYEND_ALIEN_CENTER_EYES, 207, 119);
    eyes[2].SetImage(IMAGE_STORYEND_ALIEN_RIGHT_EYES, 344, 109);
    for (AnimHelper& eye : eyes)
        eye.SetAnimation("pingpong", 300, 300, 10);
    scroll = 0;
}

void StoryDialog::Update() {
    SimpleDialog::Update();
    // A language reload rebuilds the page, which restarts its animations.
    if (LocalizationReloaded)
        ShowPage(chapter, page);
    // Nothing animates while the application lacks focus.
    if (!AppHasFocus())
        return;
    if (StorySceneMode) {
        UpdateEndingScene();
        return;
    }
    if (robotStartX != 0) {
        ++robotFlightTicks;
        MarkDirty();
    }
    if (boatMode != 0) {
        ++boatTicks;
        MarkDirty();
    }
    UpdateReveal();
}

void StoryDialog::UpdateReveal() {
    // Steps once every 3 updates.
    if (--revealCountdown > 0)
        return;
    revealCountdown = 3;
    int letters = 0;
    for (const StoryCaption& caption : captions) {
        const int length = caption.text.Length();
        int i = 0;
        // Counts each caption's characters up to the first one whose low byte is 0, stopping at
        // the caption that has one; revealCount then grows by one per step up to that total.
        while (i < length && (caption.text.CharAt(i) & 0xFF) != 0)
            ++i;
        letters += i;
        if (i < length)
            break;
    }
    if (revealCount < letters) {
        ++revealCount;
        MarkDirty();
    }
}

void StoryDialog::UpdateEndingScene() {
    if (speakCountdown > 0) {
        --speakCountdown;
        // Every 20 ticks the mouth moves one cel forward or back among 3 at random: from cel 2,
        // forward gives 0, and from cel 0, back gives 2.
        if (speakCountdown % 20 == 0) {
            mouthCel = (Lumo::RandomNext() & 1) != 0 ? (mouthCel + 1) % 3 : (mouthCel + 2) % 3;
            MarkDirty();
        }
    }
    for (AnimHelper& eye : eyes) {
        if (eye.Update())
            MarkDirty();
    }
    if (flashCounter > 0) {
        ++flashCounter;
        bool flash = false;
        // The flash runs from counter 1 to 39 and then stops at 0; it is on for counters 8-15 and
        // 24-31.
        if (flashCounter > 39)
            flashCounter = 0;
        else
            flash = (flashCounter / 8) % 2 == 1;
        if (flash != flashOn)
            MarkDirty();
        flashOn = flash;
    }
    const int before = static_cast<int>(scroll);
    // At 0.2 per update, a redraw is requested only when the whole part changes, every 5 updates.
    scroll += 0.2f;
    if (static_cast<int>(scroll) != before)
        MarkDirty();
}

void StoryDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    if (firstButton != nullptr)
        firstButton->Resize(x + (width - kNextButtonWidth) / 2, firstButton->y, kNextButtonWidth, firstButton->height);
}

void StoryDialog::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    const int key =
        character < 128 ? static_cast<int>(Lumo::AsciiToLower(static_cast<uint32_t>(character))) : character;
    // The keys '1' to '9' open chapters 0 to 8 at their first page.
    if (key >= '1' && key <= '9') {
        ShowPage(key - '1', 0);
        MarkDirty();
    } else if (key == 'e') {
        // Toggling the expert set rebuilds the chapter from its first page with the other set of
        // scripts.
        expertSet = !expertSet;
        ShowPage(chapter, 0);
    } else if (key == 18) {
        ShowPage(chapter, 0);
    } else if (key == 'm') {
        if (page > 0)
            ShowPage(chapter, page - 1);
    } else if (key == 'n') {
        if (page + 1 < pageCount)
            ShowPage(chapter, page + 1);
    } else if (key == 'q') {
        if (GameApp* app = GetGameApp())
            app->QuitToMainMenu();
    } else if (key == 'r') {
        ShowPage(chapter, page);
    }
}

void StoryDialog::KeyDown(int key) {
    if (HasHardwareBackKey() && key == kBackKey && screen != nullptr) {
        // The back key acts like the skip button and ends the chapter at once.
        screen->OnClick(BUTTON_STORY_SKIP);
        return;
    }
    SimpleDialog::KeyDown(key);
}

// Clicks on the dialog's body do nothing here and do not reach the base.
void StoryDialog::MouseDown(int, int, int) {}

void StoryDialog::MouseDownButton(int, int, int, int) {}

void StoryDialog::ButtonClick(int) {
    const int next = page + 1;
    GameApp* app = GetGameApp();
    if (chapter == 8) {
        // On the ending, the last page leads to the credits.
        if (next == pageCount) {
            if (app != nullptr)
                app->GoToCredits(false);
        } else {
            ShowPage(8, next);
        }
        return;
    }
    if (next < pageCount) {
        ShowPage(chapter, next);
        return;
    }
    if (app == nullptr)
        return;
    // The end of the first chapter selects level 0 and goes to the board; later chapters go on
    // through GoToMapOrStory.
    if (chapter == 0) {
        if (MervaleProfile* profile = app->GetCurrentProfile())
            profile->selectedLevel = 0;
        app->GoToBoard();
    } else {
        app->GoToMapOrStory(false);
    }
}

} // namespace Mervale
