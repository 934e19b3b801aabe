// The hall of fame: construction, the tab and back buttons, switching tabs, the four lists, input, the update and
// the debug keys. Drawing is in FameScreenDraw.cpp.
#include "game/screens/FameScreen.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/KeySequence.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/ui/ResButton.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "widget/ButtonWidget.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstdio>

namespace Mervale {

namespace {

// hoverImage points at the global image variable and not at the image itself, so it is read when a
// button is built, after the resource group has loaded.
struct TabLook {
    Lumo::Image** hoverImage;
    int x;
    int y;
    // The span of x the tab answers to, at least.
    int hitLeft;
    // hitLeft and hitRight only ever widen the button's own span in LayoutTabs.
    int hitRight;
};

// The index is the tab id, 0 to 3, in the order trophy, story, challenge, relax; LayoutTabs relies
// on the same order. An id outside that range reads past the table.
const TabLook& LookOf(int tab) {
    static const TabLook looks[] = {
        {&IMAGE_FAME_OVER_TROPHY, 48, 129, 42, 228},
        {&IMAGE_FAME_OVER_STORY, 245, 114, 238, 380},
        {&IMAGE_FAME_OVER_CHALLENGE, 389, 110, 389, 580},
        {&IMAGE_FAME_OVER_RELAX, 598, 134, 590, 750},
    };
    return looks[tab];
}

// Button ids of the cheat sequence of touch screens: the four tabs left to right, twice, then back on the trophy
// room and its page buttons.
constexpr int kCheatSequence[13] = {0, 1, 2, 3, 3, 2, 1, 0, 200, 201, 200, 201, 0};

constexpr int kAltKey = 18;

Lumo::UniString Number(int value) {
    return Lumo::UniString(std::to_string(value));
}

} // namespace

// The function-local static outlives each FameScreen, so the tab, trophy page, challenge slot and
// show mode carry over between visits. The constructor resets only debugMask.
FameScreen::Remembered& FameScreen::Kept() {
    static Remembered kept;
    return kept;
}

FameScreen::FameScreen(GameApp* gameApp) {
    services.app = gameApp;
    services.keySequence = new KeySequence();
    services.highScores = services.app->GetHighScoreMgr();
    services.trophies = services.app->GetTrophyMgr();
    services.profile = services.app->GetCurrentProfile();
    if (services.highScores != nullptr && services.app->GetProfileMgr() != nullptr)
        services.highScores->UpdateNames(services.app->GetProfileMgr());
    services.sounds = new SoundMgr();
    Kept().debugMask = 0;
    // Construction goes on even after a resource error. From here on the images may be null, which
    // the later code checks.
    if (!services.app->LoadResourceGroup("Fame"))
        services.app->EndAfterResourceError();
    // The three sign timers are panned left, centre and right.
    const float pans[3] = {-0.85f, 0.0f, 0.85f};
    for (int i = 0; i < 3; ++i)
        motion.signTimers[i].SetSound(services.sounds, pans[i]);
    motion.starburstTicks = 0;
    // The buttons are built after the "Fame" group is loaded, because CreateTabButton takes its
    // sizes from the hover images.
    CreateTopButtons(false);
    services.keySequence->SetFromCodes(kCheatSequence, 13);
    if (services.trophies != nullptr)
        services.trophies->CheckTrophies(services.profile, -1);
    // force is needed because the remembered tab already equals itself, and without it nothing
    // would be built.
    SelectTab(Kept().tab, true);
}

// The top buttons are not children of the screen; AttachToManager adds them straight to the
// manager. For that reason they are deleted here by hand, separately from RemoveAllWidgets.
FameScreen::~FameScreen() {
    delete services.keySequence;
    for (Lumo::Widget* button :
         {static_cast<Lumo::Widget*>(controls.storyTab), static_cast<Lumo::Widget*>(controls.challengeTab),
          static_cast<Lumo::Widget*>(controls.relaxTab), static_cast<Lumo::Widget*>(controls.trophyTab),
          static_cast<Lumo::Widget*>(controls.backButton)})
        delete button;
    RemoveAllWidgets(true, false);
    delete services.sounds;
}

void FameScreen::AttachToManager(Lumo::WidgetManager* widgetManager) {
    Widget::AttachToManager(widgetManager);
    for (Lumo::Widget* button :
         {static_cast<Lumo::Widget*>(controls.storyTab), static_cast<Lumo::Widget*>(controls.challengeTab),
          static_cast<Lumo::Widget*>(controls.relaxTab), static_cast<Lumo::Widget*>(controls.trophyTab),
          static_cast<Lumo::Widget*>(controls.backButton)})
        widgetManager->AddWidget(button);
}

// After the children are removed, their pointers are cleared so that no later code reaches the
// page or trophy buttons that are gone.
void FameScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    for (Lumo::Widget* button :
         {static_cast<Lumo::Widget*>(controls.storyTab), static_cast<Lumo::Widget*>(controls.challengeTab),
          static_cast<Lumo::Widget*>(controls.relaxTab), static_cast<Lumo::Widget*>(controls.trophyTab),
          static_cast<Lumo::Widget*>(controls.backButton)})
        widgetManager->RemoveWidget(button);
    RemoveAllWidgets(true, false);
    controls.nextPageButton = controls.previousPageButton = nullptr;
    std::fill(std::begin(controls.trophyButtons), std::end(controls.trophyButtons), nullptr);
    UnloadGroupHook("Fame");
}

// Buttons.

void FameScreen::CreateTopButtons(bool add) {
    // These tab lines and CreateBackButton replace the pointers without freeing the old buttons. A
    // rebuild must call RemoveTopButtons first, as Update does.
    controls.trophyTab =
        CreateTabButton(kTrophyTab, this, *LookOf(kTrophyTab).hoverImage, LookOf(kTrophyTab).x, LookOf(kTrophyTab).y);
    controls.storyTab =
        CreateTabButton(kStoryTab, this, *LookOf(kStoryTab).hoverImage, LookOf(kStoryTab).x, LookOf(kStoryTab).y);
    controls.challengeTab = CreateTabButton(kChallengeTab, this, *LookOf(kChallengeTab).hoverImage,
                                            LookOf(kChallengeTab).x, LookOf(kChallengeTab).y);
    controls.relaxTab =
        CreateTabButton(kRelaxTab, this, *LookOf(kRelaxTab).hoverImage, LookOf(kRelaxTab).x, LookOf(kRelaxTab).y);
    LayoutTabs();
    CreateBackButton();
    // At construction add is false and AttachToManager adds the buttons later. After a
    // localisation reload the screen is already attached, so the buttons are added here.
    if (add && manager != nullptr) {
        for (Lumo::Widget* button :
             {static_cast<Lumo::Widget*>(controls.storyTab), static_cast<Lumo::Widget*>(controls.challengeTab),
              static_cast<Lumo::Widget*>(controls.relaxTab), static_cast<Lumo::Widget*>(controls.trophyTab),
              static_cast<Lumo::Widget*>(controls.backButton)})
            manager->AddWidget(button);
    }
}

ResButton* FameScreen::CreateTabButton(int id, Lumo::ButtonListener* buttonListener, Lumo::Image* image, int px,
                                       int py) {
    auto* button = new ResButton(id, buttonListener);
    button->buttonImage = image;
    // Nothing at rest: the tab's picture is part of the screen; the hover picture fades in over it.
    button->normalRect = Lumo::Rect(0, 0, 1, 0);
    const int w = image != nullptr ? image->GetWidth() : 0;
    const int h = image != nullptr ? image->GetHeight() : 0;
    button->overRect = Lumo::Rect(0, 0, w, h);
    button->downRect = Lumo::Rect(0, 0, w, h);
    button->fadeInSpeed = 0.2;
    button->fadeOutSpeed = 0.2;
    // A zero press offset keeps the hover picture exactly over the screen's own tab picture.
    button->downOffsetX = 0;
    button->downOffsetY = 0;
    if (Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get())
        button->pressSound = skin->clickSound;
    button->Resize(px, py, w, h);
    return button;
}

void FameScreen::LayoutTabs() {
    ResButton* tabs[4] = {controls.trophyTab, controls.storyTab, controls.challengeTab, controls.relaxTab};
    for (int tab = 0; tab < 4; ++tab) {
        ResButton* button = tabs[tab];
        // The string table can move each tab; without an entry the tab keeps its position from
        // CreateTabButton.
        const int px = GetGameStringInt(STR_FAME_TABS + tab, "x", button->x);
        const int py = GetGameStringInt(STR_FAME_TABS + tab, "y", button->y);
        button->Move(px, py);
        const TabLook& look = LookOf(tab);
        // The insets are never positive, so the hit area only grows. For example, the trophy tab
        // at x 48 with a width of 150 gets left -6 (out to 42) and right 198 - 228 = -30 (out to
        // 228).
        button->insets.left = std::min(px, look.hitLeft) - px;
        button->insets.right = px + button->width - std::max(px + button->width, look.hitRight);
    }
}

void FameScreen::CreateBackButton() {
    // The localised layout uses a small button with text at 745. Otherwise the image button is
    // placed at 704.
    if (LocalizeSwitch) {
        controls.backButton = CreateSmallButton(kBackButtonId, this, 745, 558);
    } else {
        controls.backButton = CreateImageButton(kBackButtonId, this, IMAGE_MAP_MENU_BUTTON);
        controls.backButton->Move(704, 558);
    }
    WidgetPaddingHook(controls.backButton, 20);
}

void FameScreen::RemoveTopButtons() {
    // The pointers are walked through their addresses so that each member can be set to null after
    // it is removed. Running this twice is harmless.
    for (Lumo::Widget** button :
         {reinterpret_cast<Lumo::Widget**>(&controls.storyTab),
          reinterpret_cast<Lumo::Widget**>(&controls.challengeTab),
          reinterpret_cast<Lumo::Widget**>(&controls.relaxTab), reinterpret_cast<Lumo::Widget**>(&controls.trophyTab),
          reinterpret_cast<Lumo::Widget**>(&controls.backButton)}) {
        if (*button == nullptr)
            continue;
        if (manager != nullptr)
            manager->RemoveWidget(*button);
        // Deletion goes through the app's SafeDeleteWidget when an app exists, and falls back to a
        // direct delete only without one.
        if (Lumo::gApp != nullptr)
            Lumo::gApp->SafeDeleteWidget(*button);
        else
            delete *button;
        *button = nullptr;
    }
}

// Tabs and lists.

void FameScreen::SelectTab(int tab, bool force) {
    // The info texts are emptied so that a trophy description does not stay on another tab.
    if (tab == Kept().tab && !force)
        return;
    trophyRoom.infoText = Lumo::UniString();
    trophyRoom.defaultInfoText = Lumo::UniString();
    Kept().tab = tab;
    RebuildTab();
}

void FameScreen::RebuildTab() {
    // Every child is dropped on a tab switch, and the list method below builds again only what its
    // tab needs.
    RemoveAllWidgets(true, false);
    controls.nextPageButton = controls.previousPageButton = nullptr;
    std::fill(std::begin(controls.trophyButtons), std::end(controls.trophyButtons), nullptr);
    // The shared defaults are restored first. Each list then sets its own headers, columns and
    // spacing over them, and the trophy tab keeps them.
    table.columnCentre[0] = 163;
    table.columnLeft[0] = 80;
    table.headers[0] = GetGameString(STR_DEFAULT_PLAYER_NAME);
    // Column 0, the names, is aligned by -1 while columns 1 and up reset to 0 until a list sets
    // them.
    table.columnAlignment[0] = -1;
    for (int k = 1; k < kColumns; ++k)
        table.columnAlignment[k] = 0;
    table.rowSpacing = 26;
    table.rowCount = kRows;
    table.listYOffset = 0;
    table.title = Lumo::UniString();
    table.titleY = 195;
    table.medalColumn = -1;
    ClearCells();
    switch (Kept().tab) {
    case kTrophyTab:
        ShowTrophyPage(true);
        break;
    case kStoryTab:
        ShowCampaignList();
        break;
    case kChallengeTab:
        ShowChallengeList(true);
        break;
    case kRelaxTab:
        ShowRelaxList();
        break;
    default:
        break;
    }
    MarkDirty();
}

void FameScreen::ClearCells() {
    for (auto& row : table.cells) {
        for (Lumo::UniString& cell : row)
            cell = Lumo::UniString();
    }
    std::fill(std::begin(table.expertMarks), std::end(table.expertMarks), false);
    // -1 marks a row without a medal. Only the challenge list fills in real medals.
    std::fill(std::begin(table.rowMedals), std::end(table.rowMedals), -1);
}

// At most kRows entries are used. A null list gives 0 rows, so the callers' loops never
// dereference it.
int FameScreen::FillNames(HighScoreList* list) {
    if (list == nullptr)
        return 0;
    const int rows = std::min(int(list->entries.size()), kRows);
    for (int r = 0; r < rows; ++r)
        table.cells[r][0] = list->entries[size_t(r)]->name;
    return rows;
}

void FameScreen::SetColumns(const int centres[3], const int rights[3], const int alignments[3]) {
    // The name column from its base too: a level button shows its table again without a rebuild, and the
    // column shifts must not add up with each click.
    table.columnCentre[0] = 163;
    table.columnLeft[0] = 80;
    for (int k = 1; k < kColumns; ++k) {
        table.columnCentre[k] = centres[k - 1];
        table.columnRight[k] = rights[k - 1];
        table.columnAlignment[k] = alignments[k - 1];
    }
}

void FameScreen::ShowCampaignList() {
    HighScoreList* list = services.highScores != nullptr ? services.highScores->GetList(0) : nullptr;
    const int rows = FillNames(list);
    for (int r = 0; r < rows; ++r) {
        const HighScoreInfo& entry = *list->entries[size_t(r)];
        table.cells[r][1] = FormatMoney(entry.score, true);
        // Rounds are stored from 0 and shown from 1, so round 4 reads "5". From round 80 on, the
        // done text is shown instead.
        table.cells[r][2] = entry.round < 80 ? Number(entry.round + 1) : GetGameString(STR_FAME_DONE);
        char rating[64];
        // For example, a rating of 3.456 becomes "3.46" before it goes into the rating text.
        std::snprintf(rating, sizeof rating, "%1.2f", double(entry.rating));
        table.cells[r][3] = FormatGameString(STR_FAME_RATING_VALUE, Lumo::UniString(rating));
        table.expertMarks[r] = entry.expert;
    }
    table.headers[1] = GetGameString(STR_FAME_SCORE);
    table.headers[2] = GetGameString(STR_FAME_LEVEL);
    table.headers[3] = GetGameString(STR_FAME_RATING);
    const int centres[3] = {380, 520, 665};
    // The rating column is centred: its right x is not used.
    const int rights[3] = {415, 545, 0};
    const int alignments[3] = {1, 1, 0};
    SetColumns(centres, rights, alignments);
    table.rowSpacing = 26;
    ApplyColumnShifts(STR_FAME_TABS + kStoryTab);
}

void FameScreen::ShowChallengeList(bool buildButtons) {
    const int slot = Kept().challengeSlot;
    // The cells are cleared here as well because a level button calls this without RebuildTab.
    ClearCells();
    // The slot's table is the list of challenge level slot + 1.
    HighScoreList* list = services.highScores != nullptr ? services.highScores->GetList(2 + slot) : nullptr;
    const int rows = FillNames(list);
    for (int r = 0; r < rows; ++r) {
        const HighScoreInfo& entry = *list->entries[size_t(r)];
        table.cells[r][1] = FormatMoney(entry.score, true);
        table.cells[r][2] = Lumo::GroupThousands(entry.round + 1);
        table.cells[r][3] = Lumo::GroupThousands(entry.customers);
    }
    table.headers[1] = GetGameString(STR_FAME_SCORE);
    table.headers[2] = GetGameString(STR_FAME_ROUND);
    table.headers[3] = GetGameString(STR_FAME_CUSTOMERS);
    const int centres[3] = {380, 520, 665};
    const int rights[3] = {415, 545, 685};
    const int alignments[3] = {1, 1, 1};
    SetColumns(centres, rights, alignments);
    // The challenge table packs its rows at 19 pixels instead of 26.
    table.rowSpacing = 19;

    table.title = FormatGameString(STR_CHALLENGE_TITLE, GetGameString(STR_RESTAURANT_NAMES + slot));
    table.titleY = 195;
    if (FONT_TITLE_MEDIUM != nullptr) {
        const int titleWidth = FONT_TITLE_MEDIUM->StringWidth(table.title);
        // Wide titles move down, 8 pixels from a width of 351 and 5 pixels from 261. For example,
        // a title 300 wide sits at 200.
        if (titleWidth >= 351)
            table.titleY += 8;
        else if (titleWidth >= 261)
            table.titleY += 5;
    }
    LevelParser* levels = services.app->GetLevelParser();
    // The challenge levels are taken from stage 10 of the level parser, and slot n reads the level
    // after its first.
    const int firstChallenge = levels != nullptr ? levels->GetFirstLevelOfStage(10) : -1;
    // Without the challenge stage the table has no medals.
    const LevelRecord* record = firstChallenge >= 0 ? levels->GetLevel(firstChallenge + slot) : nullptr;
    if (record != nullptr) {
        table.medalColumn = 1;
        for (int r = 0; r < rows; ++r)
            table.rowMedals[r] = record->GetMedal(list->entries[size_t(r)]->score);
    }

    if (buildButtons) {
        Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get();
        for (int row = 0; row < 2 && skin != nullptr; ++row) {
            for (int col = 0; col < 4; ++col) {
                // There are 8 buttons in 2 rows of 4, with ids from kFirstLevelButtonId. Button n
                // sits at x 40 + 183 * (n % 4) and y 457 + 37 * (n / 4).
                const int n = 4 * row + col;
                Lumo::ButtonWidget* button = skin->CreateImageButton(kFirstLevelButtonId + n, this, IMAGE_DIALOG_BUTTON,
                                                                     GetGameString(STR_RESTAURANT_NAMES + n), nullptr);
                // The string table may add letter spacing to the font of a long restaurant name.
                const int spacing = GetGameStringInt(STR_RESTAURANT_NAMES + n, "spacing", 0);
                if (spacing != 0 && button->font != nullptr)
                    button->font->SetExtraSpacing(spacing);
                button->Resize(40 + 183 * col, 457 + 37 * row, 165, button->height);
                AddWidget(button);
            }
        }
    }
    ApplyColumnShifts(STR_FAME_TABS + kChallengeTab);
}

void FameScreen::ShowRelaxList() {
    HighScoreList* list = services.highScores != nullptr ? services.highScores->GetList(1) : nullptr;
    const int rows = FillNames(list);
    for (int r = 0; r < rows; ++r) {
        const HighScoreInfo& entry = *list->entries[size_t(r)];
        table.cells[r][1] = FormatMoney(entry.score, true);
        table.cells[r][2] = Lumo::GroupThousands(entry.customers);
        table.cells[r][3] = FormatPlayTime(entry.playTime);
    }
    table.headers[1] = GetGameString(STR_FAME_SCORE);
    table.headers[2] = GetGameString(STR_FAME_CUSTOMERS);
    table.headers[3] = GetGameString(STR_FAME_TIME);
    const int centres[3] = {380, 520, 665};
    const int rights[3] = {420, 555, 695};
    const int alignments[3] = {1, 1, 1};
    SetColumns(centres, rights, alignments);
    table.rowSpacing = 26;
    ApplyColumnShifts(STR_FAME_TABS + kRelaxTab);
}

void FameScreen::ApplyColumnShifts(int stringId) {
    // The keys "c1" and up shift column k - 1, so "c1" moves the names. For example, a "c2" of 10
    // moves the score column 10 pixels right.
    for (int k = 1; k <= kColumns; ++k) {
        const int shift = GetGameStringInt(stringId, "c" + std::to_string(k), 0);
        table.columnCentre[k - 1] += shift;
        table.columnLeft[k - 1] += shift;
        table.columnRight[k - 1] += shift;
    }
}

// The trophy room.

void FameScreen::ShowTrophyPage(bool buildButtons) {
    const int page = Kept().trophyPage;
    // Slot i shows trophy page * kSlots + i; slots past the end are left for the trophy manager to
    // return.
    for (int i = 0; i < kSlots; ++i)
        trophyRoom.trophySlots[i] =
            services.trophies != nullptr ? services.trophies->GetTrophy(page * kSlots + i) : nullptr;
    // Without a profile the earned count is 0, matching IsShownEarned.
    const int earned =
        services.trophies != nullptr && services.profile != nullptr ? services.trophies->CountEarned() : 0;
    const int defined = services.trophies != nullptr ? services.trophies->GetTrophyCount() : 0;
    trophyRoom.defaultInfoText = FormatGameString(STR_FAME_TROPHIES_EARNED, Number(earned), Number(defined));
    trophyRoom.infoText = trophyRoom.defaultInfoText;
    // Paging passes false: only the slots and the count change, and the existing buttons stay.
    if (!buildButtons)
        return;
    Lumo::Image* frame = IMAGE_FAME_TROPHY_BORDER_COMPLETE;
    const int w = frame != nullptr ? frame->GetWidth() : 0;
    const int h = frame != nullptr ? frame->GetHeight() : 0;
    // The gap spreads four frames over 700 pixels from x 50. For example, frames 160 wide give a
    // gap of 20 and columns at 50, 230, 410 and 590.
    const int gap = (700 - 4 * w) / 3;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int n = 4 * row + col;
            auto* button = new Lumo::ButtonWidget(kFirstTrophyButtonId + n, this);
            // The screen draws the cell; the button is its hit area.
            button->noDraw = true;
            button->Resize(50 + col * (w + gap), 222 + row * (h + 4), w, h);
            AddWidget(button);
            controls.trophyButtons[n] = button;
        }
    }
    controls.previousPageButton = CreatePageButton(kPreviousPageId, this, true);
    controls.nextPageButton = CreatePageButton(kNextPageId, this, false);
    const int buttonWidth = std::max(controls.previousPageButton->width, controls.nextPageButton->width);
    const int space = GetGameStringInt(STR_FAME_PAGE, "space", 0);
    // Both page buttons take the wider width and sit on either side of x 400, separated by
    // "space".
    controls.previousPageButton->Resize(400 - space / 2 - buttonWidth, 180, buttonWidth,
                                        controls.previousPageButton->height);
    controls.nextPageButton->Resize(400 + space / 2, 180, buttonWidth, controls.nextPageButton->height);
    AddWidget(controls.previousPageButton);
    AddWidget(controls.nextPageButton);
}

void FameScreen::SetTrophyPage(int page) {
    const int pages = services.trophies != nullptr ? services.trophies->GetPageCount() : 1;
    // The page wraps both ways. For example, with 3 pages, page -1 gives ((-1 % 3) + 3) % 3 = 2
    // and page 3 gives 0.
    Kept().trophyPage = ((page % pages) + pages) % pages;
    ShowTrophyPage(false);
    MarkDirty();
}

bool FameScreen::IsShownEarned(const TrophyInfo& trophy, int slot) const {
    const Remembered& kept = Kept();
    // Without a player nothing is earned, whatever the trophy manager's last test of another player left.
    const bool earned = services.profile != nullptr && trophy.earned;
    // showMode 1 shows every trophy as earned and 2 shows none, while 0 follows the player. Either
    // way a debugMask bit for the slot forces that slot to show as earned.
    return kept.showMode == 1 || (kept.showMode != 2 && earned) || (kept.debugMask & (1 << slot)) != 0;
}

void FameScreen::ShowTrophyInfo(int slot) {
    if (slot < 0 || slot >= kSlots || trophyRoom.trophySlots[slot] == nullptr)
        return;
    const TrophyInfo& trophy = *trophyRoom.trophySlots[slot];
    Lumo::UniString text;
    // An earned trophy shows its description. Otherwise its progress text is shown; empty text
    // leaves the current info in place.
    if (IsShownEarned(trophy, slot)) {
        text = trophy.description;
        if (!trophy.secondaryProgress.IsEmpty()) {
            // "Serve 10 salads." + " (12 so far)" reads "Serve 10 salads (12 so far)."
            const bool fullStop = !text.IsEmpty() && text.CharAt(text.Length() - 1) == '.';
            if (fullStop)
                text.Erase(text.Length() - 1);
            text += trophy.secondaryProgress;
            if (fullStop)
                text += ".";
        }
    } else {
        text = trophy.progress;
    }
    if (!text.IsEmpty()) {
        trophyRoom.infoText = text;
        MarkDirty();
    }
}

// Input.

void FameScreen::OnPress(int id) {
    // Tabs switch as the button goes down.
    if (id >= kTrophyTab && id <= kRelaxTab && id != Kept().tab)
        SelectTab(id, false);
}

void FameScreen::OnClick(int id) {
    // The cheat sequence is fed only on touch screens, and cheat mode is switched on when Feed
    // reports it complete.
    if (IsTouchInterface() && services.keySequence->Feed(id) && !CheatSwitch)
        services.app->SetCheatMode(true);
    if (id == kBackButtonId) {
        services.app->QuitToMainMenu();
    } else if (id >= kFirstLevelButtonId && id < kFirstLevelButtonId + kSlots) {
        // Only the challenge table is refilled; the level buttons already exist and are kept.
        Kept().challengeSlot = id - kFirstLevelButtonId;
        ShowChallengeList(false);
        MarkDirty();
    } else if (id == kNextPageId) {
        SetTrophyPage(Kept().trophyPage + 1);
    } else if (id == kPreviousPageId) {
        SetTrophyPage(Kept().trophyPage - 1);
    }
}

void FameScreen::OnHoverEnter(int id) {
    if (id >= kFirstTrophyButtonId && id < kFirstTrophyButtonId + kSlots)
        ShowTrophyInfo(id - kFirstTrophyButtonId);
}

void FameScreen::OnHoverLeave(int id) {
    if (id >= kFirstTrophyButtonId && id < kFirstTrophyButtonId + kSlots) {
        // Leaving a trophy brings back the earned count written by ShowTrophyPage.
        trophyRoom.infoText = trophyRoom.defaultInfoText;
        MarkDirty();
    }
}

void FameScreen::OnDialogClick(int dialogId, int) {
    // Any click in the trophies dialog closes it.
    if (dialogId == DIALOG_TROPHIES && Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(DIALOG_TROPHIES);
}

void FameScreen::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    // Rendered images became invalid: the trophy pictures are made again when next drawn.
    if (type == 6 && services.trophies != nullptr) {
        services.trophies->ReleaseImages();
        MarkDirty();
    }
}

void FameScreen::KeyDown(int key) {
    if (key == 1004 && HasHardwareBackKey())
        services.app->QuitToMainMenu();
}

void FameScreen::KeyChar(int character) {
    // Every debug key here works only in cheat mode.
    if (!IsCheatMode())
        return;
    Remembered& kept = Kept();
    if (character == 't') {
        if (services.trophies != nullptr) {
            // 't' redefines the trophies and tests them again, then rebuilds the trophy tab so the
            // new state is shown.
            services.trophies->DefineTrophies();
            services.trophies->CheckTrophies(services.profile, -1);
        }
        SelectTab(kTrophyTab, true);
        MarkDirty();
    } else if (character == 'r') {
        RebuildTab();
    } else if (character == 1 && manager != nullptr && manager->keyDown[kAltKey]) {
        if (services.trophies != nullptr)
            services.trophies->GrantAll(services.profile);
    } else if (character >= '1' && character <= '8' && kept.tab == kTrophyTab) {
        // For example, '3' toggles bit 2, which forces trophy slot 2 on the current page to show
        // as earned.
        kept.debugMask ^= 1 << (character - '1');
        MarkDirty();
    } else if (character == '9' && kept.tab == kTrophyTab) {
        kept.debugMask = 0;
        // '9' clears the forced slots and cycles showMode through 0, 1 and 2.
        kept.showMode = (kept.showMode + 1) % 3;
        MarkDirty();
    }
}

// Update.

void FameScreen::Update() {
    Widget::Update();
    // After a localisation reload the trophies are tested again and the top buttons are rebuilt,
    // because their positions and the back button's kind come from the localised data. The tab is
    // then rebuilt with the new strings.
    if (LocalizationReloaded) {
        if (services.trophies != nullptr)
            services.trophies->CheckTrophies(services.profile, -1);
        RemoveTopButtons();
        CreateTopButtons(true);
        RebuildTab();
    }
    Lumo::LumoAppBase* base = Lumo::gApp;
    // The sign rests while a dialog is open, and never flickers in the localised layout (its words are text).
    if (!LocalizeSwitch && base != nullptr && base->GetDialogCount() == 0) {
        bool changed = false;
        for (FlickerTimer& timer : motion.signTimers)
            changed |= timer.Update(true);
        if (changed)
            MarkDirty();
    }
    // The starburst advances and redraws only while 3D is active, the trophy tab is shown and the
    // app has focus.
    if (base != nullptr && base->Is3DActive() && Kept().tab == kTrophyTab && base->mHasFocus) {
        ++motion.starburstTicks;
        MarkDirty();
    }
}

} // namespace Mervale
