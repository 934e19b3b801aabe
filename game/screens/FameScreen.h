// The hall of fame: the current player's trophy room, eight trophies to a page, and the high-score tables of the
// story campaign, the eight challenge levels and relax mode, one tab each, under a flickering neon sign. Which
// tab, challenge level and trophy page were shown last is kept for the whole run of the program. One class in
// files by concern:
//   FameScreen.cpp      construction, buttons, tab switching, the four lists, input, update, debug keys
//   FameScreenDraw.cpp  drawing: background, sign, tab, trophy page or score list, info box
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "game/model/GameIds.h"
#include "game/ui/FlickerTimer.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include "widget/Widget.h"

namespace Lumo {
class ButtonWidget;
} // namespace Lumo

namespace Mervale {

class GameApp;
class HighScoreList;
class HighScoreMgr;
class KeySequence;
class MervaleProfile;
class ResButton;
class SoundMgr;
class TrophyInfo;
class TrophyMgr;

// What the screen works through. Taken at construction (FameScreen.cpp); the key sequence and the sound manager are
// the screen's own.
struct FameServices {
    GameApp* app = nullptr;             // the game's application, not owned; the constructor
    HighScoreMgr* highScores = nullptr; // the score tables, not owned, null without them; the constructor
    TrophyMgr* trophies = nullptr;      // the trophies, not owned, null without them; the constructor
    MervaleProfile* profile = nullptr;  // the current player, not owned, may be null; the constructor
    SoundMgr* sounds = nullptr;         // owned, the sign's flicker; the constructor, the destructor
    KeySequence* keySequence = nullptr; // owned, the cheat sequence typed on the tabs; the constructor, OnClick
};

// The score list of the story, challenge and relax tabs: its cells and where its columns stand. Reset by RebuildTab
// and ClearCells, filled by ShowCampaignList, ShowChallengeList and ShowRelaxList (FameScreen.cpp); drawn by
// DrawScoreList (FameScreenDraw.cpp).
struct FameTable {
    static constexpr int kRows = 10;
    static constexpr int kColumns = 4;

    Lumo::UniString cells[kRows][kColumns]; // name, score and two figures per row, empty past the list
    Lumo::UniString headers[kColumns];      // the column headings
    bool expertMarks[kRows] = {};           // the row's story score came from the expert campaign
    int rowMedals[kRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // -1 none, 0 bronze, 1 silver, 2 gold
    int medalColumn = -1;               // the column the medals stand beside, -1 none; ShowChallengeList
    int rowCount = kRows;               // rows drawn, 10; RebuildTab
    int rowSpacing = 26;                // pixels between rows: 26, 19 on the challenge tab
    int listYOffset = 0;                // pixels the list is moved down, 0; RebuildTab
    int columnCentre[kColumns] = {};    // x of each column's centre, shifted per tab by ApplyColumnShifts
    int columnLeft[kColumns] = {};      // x where a left-aligned column starts; the same
    int columnRight[kColumns] = {};     // x where a right-aligned column ends; the same
    int columnAlignment[kColumns] = {}; // -1 left at the left x, 0 centred, 1 ending at the right x
    Lumo::UniString title;              // the challenge level's name above the list, else empty
    int titleY = 195;                   // baseline of the title, 195..203 by its width; ShowChallengeList
};

// The trophy tab's page and its info box. Written by ShowTrophyPage and the hover handlers (FameScreen.cpp); the tab
// change clears the texts (SelectTab).
struct FameTrophyRoom {
    static constexpr int kSlots = 8;

    Lumo::RefCountPtr<TrophyInfo> trophySlots[kSlots]; // the page's trophies, null past the last; ShowTrophyPage
    Lumo::UniString defaultInfoText;                   // "n of m trophies earned"; ShowTrophyPage
    Lumo::UniString infoText; // the box's text, a hovered trophy's or the default; ShowTrophyInfo, OnHoverLeave
};

// The screen's buttons. The tabs and the back button stand beside the screen in the widget manager
// (CreateTopButtons, RemoveTopButtons); the page and trophy buttons are children of the trophy tab, built by
// ShowTrophyPage and dropped by RebuildTab and DetachFromManager (FameScreen.cpp).
struct FameControls {
    ResButton* trophyTab = nullptr;                   // owned; CreateTopButtons, RemoveTopButtons
    ResButton* storyTab = nullptr;                    // owned; the same
    ResButton* challengeTab = nullptr;                // owned; the same
    ResButton* relaxTab = nullptr;                    // owned; the same
    Lumo::ButtonWidget* backButton = nullptr;         // owned, back to the main menu; CreateBackButton
    Lumo::ButtonWidget* previousPageButton = nullptr; // child on the trophy tab, else null; ShowTrophyPage
    Lumo::ButtonWidget* nextPageButton = nullptr;     // child on the trophy tab, else null; ShowTrophyPage
    // The page slots' hit areas, children on the trophy tab, else null; ShowTrophyPage, cleared by RebuildTab.
    Lumo::ButtonWidget* trophyButtons[FameTrophyRoom::kSlots] = {};
};

// What moves on the screen. Updated by Update (FameScreen.cpp), drawn by FameScreenDraw.cpp.
struct FameMotion {
    FlickerTimer signTimers[3]; // Hall, of, fame: the sign's three words, left to right; Update
    int starburstTicks = 0;     // updates the trophy room's starbursts have turned, 0.002 radians each; Update
};

class FameScreen : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::DialogListener {
public:
    enum Tab { kTrophyTab = 0, kStoryTab = 1, kChallengeTab = 2, kRelaxTab = 3 };
    static constexpr int kBackButtonId = BUTTON_FAME_BACK;
    static constexpr int kFirstLevelButtonId = BUTTON_FAME_FIRST_LEVEL;
    static constexpr int kNextPageId = BUTTON_FAME_NEXT_PAGE;
    static constexpr int kPreviousPageId = BUTTON_FAME_PREVIOUS_PAGE;
    static constexpr int kFirstTrophyButtonId = BUTTON_FAME_FIRST_TROPHY;
    static constexpr int kRows = FameTable::kRows;
    static constexpr int kColumns = FameTable::kColumns;
    static constexpr int kSlots = FameTrophyRoom::kSlots;

    // What outlives the screen: the tab, challenge slot and trophy page shown last, and the trophy room's debug
    // overrides (show mode 0 as saved, 1 all earned, 2 none earned; a mask of page slots shown earned).
    struct Remembered {
        int tab = kTrophyTab;
        int challengeSlot = 0;
        int trophyPage = 0;
        int showMode = 0;
        int debugMask = 0;
    };
    static Remembered& Kept();

    // Loads and binds the group "Fame" (a failure ends the game after its saves), makes the buttons, tests the
    // player's trophies and shows the tab shown last.
    explicit FameScreen(GameApp* app);
    ~FameScreen() override;

    // The tab buttons and the back button stand in the widget manager beside the screen.
    void AttachToManager(Lumo::WidgetManager* widgetManager) override;
    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void AppMessage(int type, Lumo::AppEventData& data) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;

    void OnPress(int id) override;
    void OnClick(int id) override;
    void OnHoverEnter(int id) override;
    void OnHoverLeave(int id) override;
    void OnDialogClick(int dialogId, int buttonId) override;

    void CreateTopButtons(bool add);
    ResButton* CreateTabButton(int id, Lumo::ButtonListener* buttonListener, Lumo::Image* image, int px, int py);
    void LayoutTabs();
    void CreateBackButton();
    void RemoveTopButtons();
    void SelectTab(int tab, bool force);
    void RebuildTab();
    void ClearCells();
    void ShowTrophyPage(bool buildButtons);
    // Wraps the page into the trophy manager's pages.
    void SetTrophyPage(int page);
    void ShowCampaignList();
    void ShowChallengeList(bool buildButtons);
    void ShowRelaxList();
    void ApplyColumnShifts(int stringId);
    void ShowTrophyInfo(int slot);
    // Whether the trophy in the page slot is drawn as earned, the debug overrides applied.
    bool IsShownEarned(const TrophyInfo& trophy, int slot) const;

    void DrawTabImage(Lumo::Graphics* g, int tab);
    void DrawTrophyPage(Lumo::Graphics* g);
    void DrawTrophyCell(Lumo::Graphics* g, TrophyInfo* trophy, int px, int py, int slot);
    void DrawScoreList(Lumo::Graphics* g);
    void DrawInfoBox(Lumo::Graphics* g);

    // The screen's state by concern; each group says which files write it.
    FameServices services;
    FameControls controls;
    FameTable table;
    FameTrophyRoom trophyRoom;
    FameMotion motion;

private:
    // Fills the name column and returns how many rows the list gives (at most ten).
    int FillNames(HighScoreList* list);
    void SetColumns(const int centres[3], const int rights[3], const int alignments[3]);
};

} // namespace Mervale
