// The hall of fame: the current player's trophy room, eight trophies to a page, and the high-score tables of the
// story campaign, the eight challenge levels and relax mode, one tab each, under a flickering neon sign. Which
// tab, challenge level and trophy page were shown last is kept for the whole run of the program.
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

class FameScreen : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::DialogListener {
public:
    enum Tab { kTrophyTab = 0, kStoryTab = 1, kChallengeTab = 2, kRelaxTab = 3 };
    static constexpr int kBackButtonId = BUTTON_FAME_BACK;
    static constexpr int kFirstLevelButtonId = BUTTON_FAME_FIRST_LEVEL;
    static constexpr int kNextPageId = BUTTON_FAME_NEXT_PAGE;
    static constexpr int kPreviousPageId = BUTTON_FAME_PREVIOUS_PAGE;
    static constexpr int kFirstTrophyButtonId = BUTTON_FAME_FIRST_TROPHY;
    static constexpr int kRows = 10;
    static constexpr int kColumns = 4;
    static constexpr int kSlots = 8;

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

    GameApp* app;
    ResButton* challengeTab = nullptr;
    int columnCentre[kColumns] = {};
    int columnLeft[kColumns] = {};
    int columnRight[kColumns] = {};
    Lumo::UniString cells[kRows][kColumns];
    Lumo::UniString headers[kColumns];
    Lumo::UniString defaultInfoText;
    KeySequence* keySequence = nullptr;
    bool expertMarks[kRows] = {};
    // Hall, of, fame: the sign's three words, left to right.
    FlickerTimer signTimers[3];
    HighScoreMgr* highScores = nullptr;
    // -1 left at the left x, 0 centred on the centre x, 1 ending at the right x.
    int columnAlignment[kColumns] = {};
    int rowSpacing = 26;
    // -1 none, 0 bronze, 1 silver, 2 gold.
    int rowMedals[kRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int medalColumn = -1;
    Lumo::ButtonWidget* backButton = nullptr;
    Lumo::ButtonWidget* nextPageButton = nullptr;
    int rowCount = kRows;
    Lumo::ButtonWidget* previousPageButton = nullptr;
    MervaleProfile* profile = nullptr;
    // Updates counted while the trophy room turns its starbursts (0.002 radians each).
    int starburstTicks = 0;
    ResButton* relaxTab = nullptr;
    int listYOffset = 0;
    SoundMgr* sounds = nullptr;
    ResButton* storyTab = nullptr;
    Lumo::UniString title;
    int titleY = 195;
    Lumo::UniString infoText;
    Lumo::ButtonWidget* trophyButtons[kSlots] = {};
    Lumo::RefCountPtr<TrophyInfo> trophySlots[kSlots];
    TrophyMgr* trophies = nullptr;
    ResButton* trophyTab = nullptr;

private:
    // Fills the name column and returns how many rows the list gives (at most ten).
    int FillNames(HighScoreList* list);
    void SetColumns(const int centres[3], const int rights[3], const int alignments[3]);
};

} // namespace Mervale
