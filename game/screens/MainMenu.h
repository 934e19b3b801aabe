// The main menu: the player's name under a welcome picture, the ways into the game (story, challenge, relax,
// expert), the hall of fame, options, quit and the player list, padlocks on the locked modes, a ribbon for a
// finished campaign, and the flickering neon sign. One class in files by concern:
//   MainMenu.cpp           construction, buttons, refresh, unlock notices, clicks, dialog results, update, drawing
//   MainMenuSocial.cpp     the social-network button and the tell-a-friend mail
//   MainMenuDebugKeys.cpp  the debug keys (cheat mode only)
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "game/data/KeySequence.h"
#include "game/model/GameIds.h"
#include "game/ui/FlickerTimer.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include "widget/Widget.h"

namespace Lumo {
class ButtonWidget;
class DialogButton;
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class GameApp;
class MervaleProfile;
class SoundMgr;

class MainMenu : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::DialogListener {
public:
    // Button ids.
    enum {
        kPlay = BUTTON_MENU_PLAY,
        kChallenge = BUTTON_MENU_CHALLENGE,
        kRelax = BUTTON_MENU_RELAX,
        kExpert = BUTTON_MENU_EXPERT,
        kFame = BUTTON_MENU_FAME,
        kOptions = BUTTON_MENU_OPTIONS,
        kQuit = BUTTON_MENU_QUIT,
        kTellAFriend = BUTTON_MENU_TELL_A_FRIEND,
        kChangePlayer = BUTTON_MENU_CHANGE_PLAYER,
        kSocial = BUTTON_MENU_SOCIAL,
        kButtonCount = 10
    };
    // Ribbons: none, story campaign finished, expert campaign finished, every trophy earned.
    enum { kNoRibbon = 0, kStoryRibbon = 1, kExpertRibbon = 2, kTrophyRibbon = 3 };

    explicit MainMenu(GameApp* app);
    ~MainMenu() override;

    // Re-reads the current player: lock state, ribbon, name line and progress text.
    void Refresh();
    // The unlock notices (DIALOG_UNLOCK), each once per player; nothing without a player.
    void ShowWelcome();
    void BuildButtons();
    void RemoveButtons();
    // One button of the column at the running y; moves the running y on (except for tell-a-friend).
    Lumo::ButtonWidget* CreateMenuButton(int id, Lumo::Image* picture, int& runningY, int captionId);

    void OnClick(int id) override;
    void OnDialogClick(int dialogId, int buttonId) override;
    void OpenModeOrExplain(bool challenge);
    void OpenExpert();

    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void DrawRibbon(Lumo::Graphics* g);
    // The picture of the ribbon shown (with the localised captions the one without words); null for none.
    Lumo::Image* RibbonPicture() const;
    void DrawLock(Lumo::Graphics* g, Lumo::ButtonWidget* button, int stringId);
    void AppMessage(int type, Lumo::AppEventData& data) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void MouseMove(int, int) override {}
    void MouseDown(int, int, int) override {}
    void MouseUpCode(int, int, int) override {}

    // Social network and tell-a-friend (MainMenuSocial.cpp).
    void CreateSocialButton();
    void UpdateSocialButtons();
    void OnSocialButton();
    void PostInitialMessage();
    void OpenTellAFriend();
    void PostTellAFriend();
    // The mail the tell-a-friend button sends: STR_TELL_A_FRIEND_MAIL with its defines filled, inside an HTML frame.
    static Lumo::UniString BuildTellAFriendBody();

    // Debug keys (MainMenuDebugKeys.cpp).
    void DebugKeyChar(int character);
    void EnterLevelDigit(int digit);
    void UnlockEverything();
    void PreviewCustomerIntro();
    void PreviewItemChoices();
    void PreviewTrophies();
    void OpenMemoryLimitDialog();
    void ApplyMemoryLimit(int dialogId, int buttonId);

    // The ribbon that replaces the computed one while it is not 0; every new menu clears it.
    static int sRibbonOverride;

    // Fields, in the order of the game's design.
    GameApp* app;
    Lumo::ButtonWidget* challengeButton = nullptr;
    // Loaded with "credits"; nothing feeds it.
    KeySequence keySequence;
    // "Level %d-%d" of the player's current story level; drawn while showProgress is set.
    Lumo::UniString progressText;
    Lumo::RefCountPtr<MervaleProfile> profile;
    // The debug level entry: 0 waits for a stage digit, 1 for a level digit, 2 for a second level digit.
    int levelEntryState = 0;
    int levelEntryCountdown = 0;
    bool showProgress = false;
    // The change-player button's visibility at the last refresh: the name line is drawn only then.
    bool nameLineShown = true;
    Lumo::ButtonWidget* expertButton = nullptr;
    bool expertLocked = true;
    Lumo::DialogButton* socialButton = nullptr;
    // 0 the left word of the sign, 1 the right word; 2 belongs to a layout this edition does not have.
    FlickerTimer signTimers[3];
    Lumo::ButtonWidget* fameButton = nullptr;
    bool modesLocked = true;
    Lumo::ButtonWidget* optionsButton = nullptr;
    Lumo::ButtonWidget* playButton = nullptr;
    Lumo::ButtonWidget* quitButton = nullptr;
    Lumo::ButtonWidget* relaxButton = nullptr;
    int ribbon = kNoRibbon;
    SoundMgr* sounds = nullptr;
    Lumo::ButtonWidget* tellAFriendButton = nullptr;
    Lumo::ButtonWidget* changePlayerButton = nullptr;
};

} // namespace Mervale
