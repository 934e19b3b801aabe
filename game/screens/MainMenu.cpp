// MainMenu: construction, the buttons, the refresh from the current player, the unlock notices, clicks, dialog
// results, the per-update step and the drawing.
#include "game/screens/MainMenu.h"

#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/ui/FontSpacingScope.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleDialog.h"
#include "widget/SimpleLabelButton.h"
#include "widget/WidgetManager.h"

namespace Mervale {

int MainMenu::sRibbonOverride = 0;

namespace {

// The eleventh story level (index 10) opens challenge and relax.
constexpr int kModesUnlockLevel = 10;

// The colour of the player's name and the change-player caption.
constexpr uint32_t kNameColour = 0xAB4D0F;

// Opens a message dialog of the application with the menu or the application as its listener, sliding in.
Lumo::SimpleDialog* OpenMessage(int id, int header, const Lumo::UniString& text, int footer, int mode,
                                Lumo::DialogListener* listener) {
    // Returns null when there is no application, when DoDialog opens nothing, or when the dialog
    // is not a SimpleDialog, so every caller checks the result before sliding it in. The listener
    // is replaced only when one is passed; with null the dialog keeps the listener DoDialog gave
    // it.
    if (Lumo::gApp == nullptr)
        return nullptr;
    // A footer id below zero gives an empty footer caption; the quit question passes -1 and sets
    // its own button labels afterwards.
    Lumo::Dialog* dialog = Lumo::gApp->DoDialog(id, true, GetGameString(header), text,
                                                footer >= 0 ? GetGameString(footer) : Lumo::UniString(), mode);
    if (dialog == nullptr)
        return nullptr;
    if (listener != nullptr)
        dialog->listener = listener;
    return dynamic_cast<Lumo::SimpleDialog*>(dialog);
}

} // namespace

// The order matters: BuildButtons must run before Refresh, because Refresh shows or hides
// changePlayerButton. The sound manager must exist before the sign timers are given it.
MainMenu::MainMenu(GameApp* gameApp) : app(gameApp) {
    keySequence.SetFromString("credits");
    sRibbonOverride = 0;
    modesLocked = true;
    expertLocked = true;
    nameLineShown = true;
    BuildButtons();
    levelEntryState = 0;
    levelEntryCountdown = 0;
    showProgress = false;
    sounds = new SoundMgr();
    // The left-word timer gets -0.8 and the other two get 0.8; only timers 0 and 1 are ever
    // advanced in Update and drawn in Draw.
    signTimers[0].SetSound(sounds, -0.8f);
    signTimers[1].SetSound(sounds, 0.8f);
    signTimers[2].SetSound(sounds, 0.8f);
    Refresh();
}

MainMenu::~MainMenu() {
    // The widgets are taken off the menu before the sound manager the sign timers point to is
    // deleted.
    RemoveAllWidgets(true, false);
    delete sounds;
}

// There are two layouts. With localised captions each button is a text label stepping the running
// y by a fixed 49. Otherwise it is a picture button stepping by its own height. Both are centred
// on x 400. Example with labels from 245: play 245, challenge 294, relax 343, expert 392, fame
// 441, tell-a-friend 490, options also 490 (tell-a-friend does not advance), quit 539.
Lumo::ButtonWidget* MainMenu::CreateMenuButton(int id, Lumo::Image* picture, int& runningY, int captionId) {
    Lumo::ButtonWidget* button;
    if (LocalizeSwitch) {
        Lumo::SimpleLabelButton* label = CreateLabel(FONT_MAINMENU_BUTTON, id, this, GetGameString(captionId), 20);
        label->Move(400 - label->width / 2, runningY);
        button = label;
        if (id != kTellAFriend)
            runningY += 49;
    } else {
        // Without a picture the width counts as 0, so the button's left edge lands on x 400.
        const int pictureWidth = picture != nullptr ? picture->GetWidth() : 0;
        button = CreateImageButtonAt(id, this, picture, 400 - pictureWidth / 2, runningY, true);
        if (id != kTellAFriend)
            runningY += button->height;
    }
    return button;
}

// The change-player control is either a frameless text label at y 214 or a picture button at y
// 218. After it, the column of mode buttons is laid out from y 245. The social button is pinned to
// the bottom-left corner. All ten controls are then added as children. RemoveButtons walks the
// same ten pointers.
void MainMenu::BuildButtons() {
    if (LocalizeSwitch) {
        auto* label = new Lumo::SimpleLabelButton(FONT_SMALL_PLUS, Lumo::UniString(), kChangePlayer, this, false);
        // An integer "spacing" attribute on the caption's string entry adjusts the label font; 0
        // (the default) leaves the font as it is.
        const int spacing = GetGameStringInt(STR_MENU_CHANGE_PLAYER, "spacing", 0);
        if (spacing != 0 && label->font != nullptr)
            label->font->SetExtraSpacing(spacing);
        label->noFrame = true;
        label->lineSpacing = 18;
        label->SetLabel(GetGameString(STR_MENU_CHANGE_PLAYER), false);
        label->Move(400 - label->width / 2, 214);
        Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get();
        // The label clicks with the current dialog skin's click sound, or -1 when no skin is set.
        label->pressSound = skin != nullptr ? skin->clickSound : -1;
        label->textColors[0] = Lumo::Color(kNameColour);
        label->textColors[1] = Lumo::Color(0xE08448u);
        label->textColors[2] = Lumo::Color(0x743308u);
        label->fadeInSpeed = 0.2;
        label->fadeOutSpeed = 0.2;
        changePlayerButton = label;
    } else {
        Lumo::Image* picture = IMAGE_MM_BUTTON_CHANGEPLAYER;
        const int pictureWidth = picture != nullptr ? picture->GetWidth() : 0;
        changePlayerButton = CreateImageButtonAt(kChangePlayer, this, picture, 400 - pictureWidth / 2, 218, true);
    }
    // The player's name stands above the button: clicking it opens the player list too.
    changePlayerButton->insets.top = -35;

    int rowY = 245;
    playButton = CreateMenuButton(kPlay, IMAGE_MM_BUTTON_STORY, rowY, STR_MENU_PLAY);
    challengeButton = CreateMenuButton(kChallenge, IMAGE_MM_BUTTON_CHALLENGE, rowY, STR_MENU_CHALLENGE);
    relaxButton = CreateMenuButton(kRelax, IMAGE_MM_BUTTON_RELAX, rowY, STR_MENU_RELAX);
    expertButton = CreateMenuButton(kExpert, IMAGE_MM_BUTTON_EXPERT, rowY, STR_MENU_EXPERT);
    fameButton = CreateMenuButton(kFame, IMAGE_MM_BUTTON_HALLOFFAME, rowY, STR_MENU_HALL_OF_FAME);
    tellAFriendButton = CreateMenuButton(kTellAFriend, IMAGE_MM_BUTTON_TELLFRIEND, rowY, STR_TELL_A_FRIEND);
    optionsButton = CreateMenuButton(kOptions, IMAGE_MM_BUTTON_OPTIONS, rowY, STR_MENU_OPTIONS);
    quitButton = CreateMenuButton(kQuit, IMAGE_MM_BUTTON_QUIT, rowY, STR_MENU_QUIT);

    // CreateSocialButton must assign socialButton here, since the next lines move and hide it.
    CreateSocialButton();
    // Without an application the screen height is taken as 600.
    const int screenHeight = Lumo::gApp != nullptr ? Lumo::gApp->mHeight : 600;
    socialButton->Move(0, screenHeight - socialButton->height);
    UpdateSocialButtons();
    // Both are hidden after UpdateSocialButtons has run, so whatever visibility that call chose
    // does not last past building.
    socialButton->SetVisible(false);
    tellAFriendButton->SetVisible(false);

    for (Lumo::Widget* button :
         {static_cast<Lumo::Widget*>(changePlayerButton), static_cast<Lumo::Widget*>(playButton),
          static_cast<Lumo::Widget*>(challengeButton), static_cast<Lumo::Widget*>(relaxButton),
          static_cast<Lumo::Widget*>(expertButton), static_cast<Lumo::Widget*>(fameButton),
          static_cast<Lumo::Widget*>(optionsButton), static_cast<Lumo::Widget*>(quitButton),
          static_cast<Lumo::Widget*>(tellAFriendButton), static_cast<Lumo::Widget*>(socialButton)})
        AddWidget(button);
}

// Each widget is removed, deleted and its pointer set to null. Null pointers are skipped, so a
// second call does nothing, and BuildButtons can rebuild into the same fields.
void MainMenu::RemoveButtons() {
    for (Lumo::Widget** button :
         {reinterpret_cast<Lumo::Widget**>(&changePlayerButton), reinterpret_cast<Lumo::Widget**>(&playButton),
          reinterpret_cast<Lumo::Widget**>(&challengeButton), reinterpret_cast<Lumo::Widget**>(&relaxButton),
          reinterpret_cast<Lumo::Widget**>(&expertButton), reinterpret_cast<Lumo::Widget**>(&fameButton),
          reinterpret_cast<Lumo::Widget**>(&optionsButton), reinterpret_cast<Lumo::Widget**>(&quitButton),
          reinterpret_cast<Lumo::Widget**>(&tellAFriendButton), reinterpret_cast<Lumo::Widget**>(&socialButton)}) {
        if (*button == nullptr)
            continue;
        RemoveWidget(*button);
        delete *button;
        *button = nullptr;
    }
}

// Trophies are checked only when the current player differs from the remembered one and is not
// null. Repeated refreshes for the same player skip the check.
void MainMenu::Refresh() {
    MervaleProfile* current = app != nullptr ? app->GetCurrentProfile() : nullptr;
    if (current != profile.Get() && current != nullptr && app->GetTrophyMgr() != nullptr)
        app->GetTrophyMgr()->CheckTrophies(current, -1);
    profile = current;

    // The ribbon follows a strict priority: a debug override, then all trophies earned, then
    // expert campaign (index 1) complete, then story (index 0) complete. Example: story done,
    // expert not, some trophies missing, no override gives kStoryRibbon (1). Without a player the
    // ribbon stays kNoRibbon even if an override is set.
    ribbon = kNoRibbon;
    if (current != nullptr) {
        if (sRibbonOverride != 0)
            ribbon = sRibbonOverride;
        else if (app->GetTrophyMgr() != nullptr && app->GetTrophyMgr()->AllEarned())
            ribbon = kTrophyRibbon;
        else if (current->campaigns[1].completed)
            ribbon = kExpertRibbon;
        else if (current->campaigns[0].completed)
            ribbon = kStoryRibbon;
    }
    if (app != nullptr)
        app->UpdateMaxLevel(current, false);

    int currentLevel = 0;
    int highest = 0;
    if (current != nullptr) {
        changePlayerButton->SetVisible(true);
        // The player's selected level is remembered before the campaign is forced to story and the
        // selection cleared to -1. Play and OpenExpert call RestoreSelectedLevel before leaving
        // the menu.
        current->RememberSelectedLevel();
        current->activeCampaign = 0;
        currentLevel = current->GetCurrentLevel();
        highest = current->GetHighestLevel();
        current->selectedLevel = -1;
    } else {
        changePlayerButton->SetVisible(false);
    }
    // Draw reads this copy rather than the button, so the name line follows the state of the last
    // refresh.
    nameLineShown = changePlayerButton->visible;

    int stage = 0;
    int number = 0;
    LevelParser* levels = app != nullptr ? app->GetLevelParser() : nullptr;
    // A level the parser cannot place, or a missing parser, shows as "Level 0-0".
    if (levels == nullptr || !levels->GetStageAndNumber(currentLevel, &stage, &number)) {
        stage = 0;
        number = 0;
    }
    // Example: a highest level of 9 keeps challenge and relax locked; 10 opens them.
    modesLocked = highest < kModesUnlockLevel;
    // Expert stays locked with no player, and otherwise until IsCampaignComplete reports true.
    expertLocked = current == nullptr || !current->IsCampaignComplete();
    progressText = Lumo::Format("Level %d-%d", stage, number);
    MarkDirty();
}

// At most one dialog is opened per call. When the modes notice is due (modes open and its flag
// clear), the expert notice is folded into the same text if it is also due. Otherwise only the
// expert notice can appear. Flags are set and the profile is marked for saving before the dialog
// opens. Example: a player who opened both at once gets one dialog, with both flags set.
void MainMenu::ShowWelcome() {
    MervaleProfile* player = profile.Get();
    if (player == nullptr)
        return;
    Lumo::SimpleDialog* dialog = nullptr;
    const bool expertNoticeDue = !expertLocked && !player->secondNoticeShown;
    if (modesLocked || player->firstNoticeShown) {
        if (!expertNoticeDue)
            return;
        player->secondNoticeShown = true;
        player->SetNeedsSave(true);
        dialog = OpenMessage(DIALOG_UNLOCK, STR_EXPERT_UNLOCKED_TITLE, GetGameString(STR_EXPERT_UNLOCKED_TEXT),
                             STR_UNLOCKED_BUTTON, 3, nullptr);
    } else {
        Lumo::UniString text = GetGameString(STR_MODES_UNLOCKED_TEXT);
        if (expertNoticeDue) {
            player->secondNoticeShown = true;
            text += Lumo::UniString("\n\n");
            text += GetGameString(STR_EXPERT_ALSO_UNLOCKED_TEXT);
        }
        player->firstNoticeShown = true;
        player->SetNeedsSave(true);
        dialog = OpenMessage(DIALOG_UNLOCK, STR_MODES_UNLOCKED_TITLE, text, STR_UNLOCKED_BUTTON, 3, nullptr);
    }
    AnimateDialogIn(dialog);
}

void MainMenu::OnClick(int id) {
    switch (id) {
    case kPlay: {
        MervaleProfile* player = app != nullptr ? app->GetCurrentProfile() : nullptr;
        if (player == nullptr)
            return;
        // In cheat mode, holding Ctrl while clicking Play skips the map and goes straight to the
        // board.
        if (IsCheatMode() && Lumo::gApp != nullptr && Lumo::gApp->mCtrlDown) {
            app->GoToBoard();
            return;
        }
        player->RestoreSelectedLevel();
        app->GoToMapOrStory(true);
        break;
    }
    case kChallenge:
    case kRelax:
        // Challenge and relax share one path, differing only in the flag passed.
        OpenModeOrExplain(id == kChallenge);
        break;
    case kExpert:
        OpenExpert();
        break;
    case kFame:
        if (app != nullptr)
            app->GoToFame();
        break;
    case kOptions:
        if (app != nullptr)
            app->OpenOptionsDialog(true);
        break;
    case kQuit: {
        // The menu is the listener here, so OnDialogClick receives the answer. Mode 2 is the only
        // mode this file relabels with a first and second button.
        Lumo::SimpleDialog* dialog =
            OpenMessage(DIALOG_QUIT, STR_QUIT_TITLE, GetGameString(STR_QUIT_QUESTION), -1, 2, this);
        if (dialog != nullptr) {
            if (dialog->firstButton != nullptr)
                dialog->firstButton->label = GetGameString(STR_QUIT_BUTTON);
            if (dialog->secondButton != nullptr)
                dialog->secondButton->label = GetGameString(STR_CANCEL);
            dialog->SlideInFromTop();
        }
        break;
    }
    case kTellAFriend:
        OpenTellAFriend();
        break;
    case kChangePlayer:
        if (app != nullptr && app->GetProfileMgr() != nullptr)
            app->GetProfileMgr()->ShowUserDialog(nullptr);
        break;
    case kSocial:
        OnSocialButton();
        break;
    default:
        break;
    }
}

// When locked, only a notice slides in. Otherwise the mode screen opens directly. The explain
// dialogs' answers are handled in OnDialogClick.
void MainMenu::OpenModeOrExplain(bool challenge) {
    if (modesLocked) {
        if (Lumo::SimpleDialog* dialog =
                OpenMessage(DIALOG_NOTICE, STR_LOCKED_TITLE, GetGameString(STR_MODES_LOCKED_TEXT), STR_OK, 3, nullptr))
            dialog->SlideInFromTop();
        return;
    }
    if (app != nullptr)
        app->GoToModeScreen(challenge);
}

void MainMenu::OpenExpert() {
    MervaleProfile* player = app != nullptr ? app->GetCurrentProfile() : nullptr;
    if (player == nullptr)
        return;
    if (expertLocked) {
        if (Lumo::SimpleDialog* dialog =
                OpenMessage(DIALOG_NOTICE, STR_LOCKED_TITLE, GetGameString(STR_EXPERT_LOCKED_TEXT), STR_OK, 3, nullptr))
            dialog->SlideInFromTop();
        return;
    }
    // The campaign is switched to expert (1) before the selection is restored, so the map opens on
    // the expert campaign. Refresh resets it to 0 on the next visit.
    player->activeCampaign = 1;
    player->RestoreSelectedLevel();
    app->GoToMapOrStory(true);
}

// Answers are routed by dialog id. The first button of an explain dialog opens its mode screen and
// closes the dialog; other buttons on it fall through and are killed like the rest. The
// memory-limit dialog is passed on whole, because ApplyMemoryLimit must read its text before
// killing it. Every other dialog is killed and focus returned to the menu. Only the first button
// then acts: tell-a-friend posts, quit logs an event and shuts down.
void MainMenu::OnDialogClick(int dialogId, int buttonId) {
    if ((dialogId == DIALOG_CHALLENGE_EXPLAIN || dialogId == DIALOG_RELAX_EXPLAIN) &&
        buttonId == Lumo::Dialog::kFirstButtonId) {
        if (app != nullptr) {
            app->GoToModeScreen(dialogId == DIALOG_CHALLENGE_EXPLAIN);
            app->CloseDialog(dialogId);
        }
        return;
    }
    if (dialogId == DIALOG_MEMORY_LIMIT) {
        ApplyMemoryLimit(dialogId, buttonId);
        return;
    }
    if (Lumo::gApp != nullptr) {
        Lumo::gApp->KillDialog(dialogId);
        if (manager != nullptr)
            manager->SetFocus(this);
    }
    if (buttonId != Lumo::Dialog::kFirstButtonId)
        return;
    if (dialogId == DIALOG_TELL_A_FRIEND) {
        PostTellAFriend();
    } else if (dialogId == DIALOG_QUIT) {
        LogAnalyticsEvent("", "MainMenu", "MMQuit", "", 0);
        if (Lumo::gApp != nullptr)
            Lumo::gApp->Shutdown();
    }
}

// Leaving the widget manager also unloads the menu's two resource groups.
void MainMenu::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    UnloadGroupHook("MainMenu");
    UnloadGroupHook("MainMenu2");
}

void MainMenu::Update() {
    Widget::Update();
    // Button layout depends on LocalizeSwitch and localised strings, so a reload tears the buttons
    // down and rebuilds and refreshes them.
    if (LocalizationReloaded) {
        RemoveButtons();
        BuildButtons();
        Refresh();
        MarkDirty();
    }
    // A menu placed above the screen slides down 50 pixels per update and stops at 0. Example: y
    // -120 goes to -70, then -20, then 0.
    if (y < 0) {
        Move(x, y + 50 > 0 ? 0 : y + 50);
        MarkDirty();
    }
    sounds->Update();
    // The debug level entry forgets a half-typed number once its countdown, set to 100 by
    // EnterLevelDigit, runs out.
    if (levelEntryCountdown != 0 && --levelEntryCountdown == 0)
        levelEntryState = 0;
    bool signChanged = false;
    // The sign flickers only while no dialog is open. It may play sound only while no social login
    // is busy.
    if (Lumo::gApp != nullptr && Lumo::gApp->GetDialogCount() == 0) {
        const bool maySound = !Lumo::GetFacebookLoginState().busy;
        for (int i = 0; i < 2; ++i)
            signChanged |= signTimers[i].Update(maySound);
    }
    // Refresh stores the new player, so this fires once per player switch.
    if (app != nullptr && app->GetCurrentProfile() != profile.Get()) {
        app->CheckCheatProfile();
        Refresh();
        MarkDirty();
    }
    if (signChanged)
        MarkDirty();
}

// A positive "lockx" on the caption's string entry places the padlock at that x minus 12.
// Otherwise the padlock sits left of the button, shifted right by the magnitude of a negative
// value. Example: button x 330, padlock width 24: lockx 0 gives 306, lockx -10 gives 316, lockx
// 100 gives 88.
void MainMenu::DrawLock(Lumo::Graphics* g, Lumo::ButtonWidget* button, int stringId) {
    Lumo::Image* lock = IMAGE_MM_LOCK;
    if (lock == nullptr || button == nullptr)
        return;
    const int lockX = GetGameStringInt(stringId, "lockx", 0);
    const int lx = lockX > 0 ? lockX - 12 : button->x - lockX - lock->GetWidth();
    g->DrawImage(lock, lx, button->y + 10);
}

// The three ribbon pictures have consecutive resource ids from a base chosen by LocalizeSwitch.
// Example: kExpertRibbon without localisation gives 348 + 2 = 350. Values outside 1 to 3,
// including kNoRibbon, give null.
Lumo::Image* MainMenu::RibbonPicture() const {
    if (ribbon < kStoryRibbon || ribbon > kTrophyRibbon)
        return nullptr;
    return FetchImageById(static_cast<ResourceId>((LocalizeSwitch ? 659 : 348) + ribbon));
}

void MainMenu::DrawRibbon(Lumo::Graphics* g) {
    Lumo::Image* picture = RibbonPicture();
    if (picture == nullptr)
        return;
    // The three ribbon captions are consecutive strings starting at STR_RIBBON_STORY_COMPLETE, one
    // per ribbon value.
    const int s = STR_RIBBON_STORY_COMPLETE + ribbon - kStoryRibbon;
    // The ribbon is centred on x 640 at y 290, each nudged by the string's "dx" and "dy".
    const int rx = GetGameStringInt(s, "dx", 0) + 640 - picture->GetWidth() / 2;
    const int ry = GetGameStringInt(s, "dy", 0) + 290;
    g->DrawImage(picture, rx, ry);
    // Only the localised picture has no words on it, so only then is the caption written over it.
    if (!LocalizeSwitch)
        return;
    g->SetColor(Lumo::Color(0x241C03u));
    Lumo::Font* font;
    int lineSpacing;
    // The string's "font" attribute picks the caption font and line spacing. The default is 2 for
    // the trophy ribbon and 1 for the others; any unknown value falls to the medium font.
    switch (GetGameStringInt(s, "font", ribbon == kTrophyRibbon ? 2 : 1)) {
    case 0:
        font = FONT_SMALL_PLUS;
        lineSpacing = 12;
        break;
    case 2:
        font = FONT_LABEL_SMALL;
        lineSpacing = 20;
        break;
    default:
        font = FONT_MEDIUM;
        lineSpacing = 16;
        break;
    }
    if (font == nullptr)
        return;
    g->SetFont(font);
    FontSpacingScope spacing(font, GetGameStringInt(s, "spacing", 0), true, true);
    // The caption box starts 35 pixels below the ribbon's top plus the "tx"/"ty" offsets, and is
    // as large as the picture.
    const Lumo::Rect box(rx + GetGameStringInt(s, "tx", 0), ry + GetGameStringInt(s, "ty", 0) + 35, picture->GetWidth(),
                         picture->GetHeight());
    g->WriteWordWrapped(box, GetGameString(s), lineSpacing, 0);
}

void MainMenu::Draw(Lumo::Graphics* g) {
    if (IMAGE_MM_BACKGROUND != nullptr)
        g->DrawImage(IMAGE_MM_BACKGROUND, 0, 0);
    if (IMAGE_MM_MERVALE_ON != nullptr)
        g->DrawImage(IMAGE_MM_MERVALE_ON, 107, 0);
    Lumo::Image* star = IMAGE_STAR_SMALL;
    // Stars flank the change-player control only when it sits right of x 280. A control at most 35
    // high gets them near its bottom edge; a taller one gets them centred vertically.
    if (star != nullptr && changePlayerButton->x > 280) {
        const Lumo::ButtonWidget* b = changePlayerButton;
        const int sy = b->height <= 35 ? b->y + b->height - 14 : b->y + (b->height - star->GetHeight()) / 2;
        g->DrawImage(star, b->x - star->GetWidth() - 1, sy);
        g->DrawImage(star, b->x + b->width + 1, sy);
    }
    if (!LocalizeSwitch) {
        if (IMAGE_STAR_LARGE != nullptr) {
            g->DrawImage(IMAGE_STAR_LARGE, 282, 164);
            g->DrawImage(IMAGE_STAR_LARGE, 503, 164);
        }
        if (IMAGE_STAR_MEDIUM != nullptr) {
            g->DrawImage(IMAGE_STAR_MEDIUM, 260, 178);
            g->DrawImage(IMAGE_STAR_MEDIUM, 531, 178);
        }
    }
    if (IMAGE_MM_BB_LEFT != nullptr)
        g->DrawImage(IMAGE_MM_BB_LEFT, 259, 525);
    if (IMAGE_MM_BB_RIGHT != nullptr)
        g->DrawImage(IMAGE_MM_BB_RIGHT, 498, 532);
    DrawRibbon(g);

    MervaleProfile* player = app != nullptr ? app->GetCurrentProfile() : nullptr;
    // The name line is drawn only for a player, at the last refresh's visibility, and with a label
    // font.
    if (player != nullptr && nameLineShown && FONT_LABEL != nullptr) {
        g->SetFont(FONT_LABEL);
        g->SetColor(Lumo::Color(kNameColour));
        if (IMAGE_MM_LINE != nullptr)
            g->DrawImage(IMAGE_MM_LINE, 400 - IMAGE_MM_LINE->GetWidth() / 2, 210);
        WriteCentered(g, 204, player->name);
        // A player with story progress gets the welcome-back picture; the string's "wely1" and
        // "wely2" attributes choose the heights.
        Lumo::Image* welcome = player->HasStoryProgress() ? IMAGE_MM_WELCOMEBACK : IMAGE_MM_WELCOME;
        const int wy = player->HasStoryProgress() ? GetGameStringInt(STR_MENU_CHANGE_PLAYER, "wely2", 138)
                                                  : GetGameStringInt(STR_MENU_CHANGE_PLAYER, "wely1", 135);
        if (welcome != nullptr)
            g->DrawImage(welcome, 400 - welcome->GetWidth() / 2, wy);
    }
    if (modesLocked) {
        DrawLock(g, challengeButton, STR_MENU_CHALLENGE);
        DrawLock(g, relaxButton, STR_MENU_RELAX);
    }
    if (expertLocked)
        DrawLock(g, expertButton, STR_MENU_EXPERT);
    if (showProgress && FONT_LABEL != nullptr) {
        g->SetFont(FONT_LABEL);
        g->SetColor(Lumo::Color(0xFFFFFFu));
        g->DrawString(progressText, 20, 30);
    }
    // While a timer's flicker is on, the dark picture covers that word of the sign.
    if (signTimers[0].flickerOn && IMAGE_MM_DARK_B != nullptr)
        g->DrawImage(IMAGE_MM_DARK_B, 103, 10);
    if (signTimers[1].flickerOn && IMAGE_MM_DARK_S != nullptr)
        g->DrawImage(IMAGE_MM_DARK_S, 481, 3);
}

void MainMenu::KeyChar(int character) {
    // Outside cheat mode typed characters do nothing on this screen.
    if (IsCheatMode())
        DebugKeyChar(character);
}

void MainMenu::KeyDown(int) {
    // Only configurations with a hardware back key act on keys here, and the base's Tab handling is not used.
}

} // namespace Mervale
