// Board: construction, the level start, counter places, the challenge settings, and the queries and services
// that the stations, customers, level set-up and layout reader call.
#include "game/board/Board.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "base/XMLElement.h"
#include "game/board/FillingStation.h"
#include "game/data/GameApp.h"
#include "game/data/LayoutParser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/StationFactory.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/AvailableItems.h"
#include "game/model/FloatingText.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ItemFlyMgr.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "widget/ButtonWidget.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Mervale {

// Cleared in ResetForLevel. If set again before StartLevel reaches the robot step, the robot and
// each counter place wait 150 more ticks.
bool NewStationSpotlight = false;
bool DebugDrawStations = false;
bool FastForward = false;
bool OnlyMoveWhenValid = true;
bool TouchMoveGuard = true;
// Read by the next StartLevel, which clears it before reading the save.
bool RestoreSavedChallenge = false;
bool ChallengeSavePending = false;
// An index above 0 replaces the level's own tutorial at the next start. It is then reset to 0, and
// LastDebugTutorial keeps it.
int RequestedTutorial = 0;
int LastDebugTutorial = 1;

void InstallBoardStationBuilders();
void RemoveBoardStationBuilders();

namespace {

// Installed by the constructor as the process-wide customer maker, so customers made elsewhere are
// this game's Customer.
CustomerBase* MakeBoardCustomer() {
    return new Customer();
}

} // namespace

Board::Board(GameApp* owner) {
    services.app = owner;
    services.endHost.board = this;
    services.levelParser = services.app != nullptr ? services.app->GetLevelParser() : nullptr;
    if (services.levelParser != nullptr)
        services.levelParser->board = this;
    // The board makes itself current and installs its customer maker and station builders; the
    // destructor undoes this only while it is still current.
    SetCurrentBoard(this);
    SetCustomerMaker(&MakeBoardCustomer);
    InstallBoardStationBuilders();
    services.tutorial = std::make_unique<TutorialMgr2>(this);
    display.floatingTexts = std::make_unique<FloatingTextMgr>();
    services.sounds = std::make_unique<SoundMgr>();
    display.itemFlights = std::make_unique<ItemFlyMgr>();
    CreateMenuButton();
    Resize(0, 0, 800, 600);
    // The application's native image is preferred. Without an application, or when it gives none,
    // an in-memory image is used.
    if (Lumo::gApp != nullptr)
        display.backdrop.reset(Lumo::gApp->NewNativeImage());
    if (!display.backdrop)
        display.backdrop = std::make_unique<Lumo::MemoryImage>();
    display.backdrop->Create(800, 600);
    display.backdrop->PresetAlphaFlags(false, false);
}

Board::~Board() {
    // The board owns the menu button: it is removed from the widgets, then deleted.
    if (display.menuButton != nullptr) {
        RemoveWidget(display.menuButton);
        delete display.menuButton;
        display.menuButton = nullptr;
    }
    // The customers and stations go before the board's parts they may reach.
    counter.counterPlaces.clear();
    counter.waitingQueue.clear();
    counter.stations.clear();
    hand.Empty();
    counter.lastServedItem = nullptr;
    counter.lastServedCustomer = nullptr;
    counter.belt = nullptr;
    counter.assemblyRobot = nullptr;
    counter.tipMeter = nullptr;
    counter.treatStation = nullptr;
    counter.trashCan = nullptr;
    // The parser keeps a pointer to the board, cleared only if it still points here.
    if (services.levelParser != nullptr && services.levelParser->board == this)
        services.levelParser->board = nullptr;
    // The game deletes the previous screen after the next board was made: the process-wide hooks are then that
    // board's, and taking them would leave it making plain customers it cannot queue.
    if (GetCurrentBoard() == this) {
        SetCurrentBoard(nullptr);
        SetCustomerMaker(nullptr);
        RemoveBoardStationBuilders();
    }
    // The global record pointer points into setUp, so it is cleared only if it still points here.
    if (CurrentLevelRecord == &setUp.levelRecord)
        CurrentLevelRecord = nullptr;
}

void Board::CreateMenuButton() {
    Lumo::DialogButton* button = nullptr;
    if (LocalizeSwitch) {
        button = CreateLabelButton(GetGameString(STR_HUD_MENU), BUTTON_BOARD_MENU, this,
                                   FetchImageById(IMAGE_GAMEMENUBUTTON_BLANK_ID), SmallLabelFont());
        // The label button is centred on x 768 and is at least 25 pixels wider than its label. A
        // 50-wide image with a 60-wide label gives w 85 and x 768 - 42 = 726.
        int labelWidth = button->GetLabelWidth();
        int w = std::max(button->width, labelWidth + 25);
        button->Resize(768 - w / 2, 0, w, button->height);
    } else {
        Lumo::Image* image = FetchImageById(IMAGE_GAMEMENUBUTTON_ID);
        button = CreateImageButton(BUTTON_BOARD_MENU, this, image);
        // The image button sits flush with the right edge of the 800-wide board.
        button->Move(800 - (image != nullptr ? image->GetCelWidth() : 0), 0);
    }
    button->noDraw = true;
    display.menuButton = button;
    AddWidget(button);
}

// ---------------------------------------------------------------------------------------------------------------
// Level start

void Board::StartLevel() {
    // The order matters: state is cleared before a saved challenge may be read into it, the level
    // index is chosen before the parser sets the level up, and the record is copied only after
    // setup.
    ResetForLevel();
    const bool restoring = RestoreChallengeIfAsked();
    SelectLevelIndex();
    SetUpLevelOrQuit();
    TakeLevelRecord();

    TrackLevelStart();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->AddDemoMarker(Lumo::FormatStd("%2d. %d-%02d - %s", setUp.levelIndex + 1, setUp.levelRecord.Stage,
                                                  setUp.levelRecord.NumberInStage, setUp.levelRecord.Id.c_str()));

    // The total counts the waiting queue as setup left it; the earning goal below is summed over
    // the same queue.
    tally.customersTotal = static_cast<int>(counter.waitingQueue.size());
    // The trash can is the belt's, or none when there is no belt.
    counter.trashCan = counter.belt ? counter.belt->trashCan : nullptr;

    ComputeEarningGoal();
    ApplyChallengeSettings();
    RenderBackdrop();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);

    ApplyProfileAtStart();
    if (NewStationSpotlight && counter.assemblyRobot) {
        counter.assemblyRobot->SetDelay(150);
        for (CustomerSlot& place : counter.counterPlaces)
            place.AddDelay(150);
    }
    // Only a restored challenge is resumed; the restore flag alone changes nothing in other modes.
    if (restoring && setUp.levelRecord.Mode == MODE_CHALLENGE)
        ResumeRestoredChallenge();
    StartLevelMusicAndTutorial();
    play.running = true;
    OpenFirstDialog(restoring);
}

void Board::ResetForLevel() {
    play.running = false;
    LayoutHasIceCreamMachine = false;
    NewStationSpotlight = false;
    FastForward = false;
    play.levelWon = false;

    tally = {};
    timers = {};
    GlobalTick = 0;
    hand.Empty();
    counter.ClearForLevel();
    display.displayedMoney = 0;
    display.overlayStations.clear();
    display.floatingTexts->Clear();
    services.sounds->Clear();
    display.itemFlights->Clear();

    // Without a parser, the level runs on default settings.
    setUp.settings = services.levelParser != nullptr ? services.levelParser->GetGameSettings() : GameSettings();
    setUp.levelIndex = setUp.levelNumberOffset = 0;
    setUp.challengeSpeed = 1.0f;
    services.profile = GetProfile();
}

bool Board::RestoreChallengeIfAsked() {
    if (!RestoreSavedChallenge)
        return false;
    // The flag is cleared before loading, so a failed load is not retried at the next start; the
    // save is deleted only after a successful load.
    RestoreSavedChallenge = false;
    if (!LoadChallenge())
        return false;
    DeleteChallengeSave();
    return true;
}

void Board::SelectLevelIndex() {
    MervaleProfile* profile = services.profile;
    if (profile == nullptr)
        return;
    // A value of -1 means no level is chosen yet, so the profile's current level is taken.
    if (profile->selectedLevel == -1)
        profile->selectedLevel = profile->GetCurrentLevel();
    setUp.levelIndex = profile->selectedLevel;
    LevelParser* parser = services.levelParser;
    int stage = parser != nullptr ? parser->GetStageOfLevel(setUp.levelIndex) : 0;
    if (stage >= 1 && stage <= 8 && profile->activeCampaign == 1) {
        // Without expert stages there is no expert offset: the story level is played.
        int first = parser->GetFirstLevelOfStage(profile->activeCampaign * 10 + 11);
        // For campaign 1 on stages 1 to 8, the level is taken from stage 21's levels. Selected
        // level 5, with stage 21 starting at index 40, plays index 45, and levelNumberOffset -40
        // records the shift.
        if (first >= 0) {
            setUp.levelIndex += first;
            setUp.levelNumberOffset = -first;
        }
    }
}

void Board::TakeLevelRecord() {
    LevelParser* parser = services.levelParser;
    MervaleProfile* profile = services.profile;
    // A copy of the parser's current level; CurrentLevelRecord points to this copy.
    setUp.levelRecord = *parser->currentLevel;
    CurrentLevelRecord = &setUp.levelRecord;

    setUp.spawnDuringPlay = false;
    setUp.levelSlot = setUp.levelRecord.Stage;
    // Takes the look of another stage's first level through CopyLookTo; if that stage has no
    // level, the record keeps its own look.
    auto borrowLook = [this, parser](int stage) {
        int first = parser->GetFirstLevelOfStage(stage);
        if (first >= 0)
            parser->GetLevel(first)->CopyLookTo(setUp.levelRecord);
    };
    if (setUp.levelRecord.Mode == MODE_CHALLENGE || setUp.levelRecord.Mode == MODE_RELAX) {
        setUp.spawnDuringPlay = true;
        // In challenge and relax modes, the slot is the level's number in its stage; NumberInStage
        // 3 borrows the look of stage 3's first level.
        setUp.levelSlot = setUp.levelRecord.NumberInStage;
        borrowLook(setUp.levelSlot);
        if (setUp.levelRecord.Mode == MODE_RELAX) {
            tally.roundCount = profile != nullptr ? profile->GetRelaxSessions(setUp.levelSlot) : 0;
            display.displayedMoney = profile != nullptr ? profile->GetRelaxMoney(setUp.levelSlot) : 0;
        } else {
            // With 300 called three seconds below, 6000 is one minute.
            timers.challengeTimeLeft = 6000;
        }
    } else if (setUp.levelRecord.Stage >= 9) {
        // Stage 21, for example, gives slot 1 and stage 1's look.
        setUp.levelSlot = setUp.levelRecord.Stage % 10;
        borrowLook(setUp.levelSlot);
    }
}

void Board::ApplyProfileAtStart() {
    MervaleProfile* profile = services.profile;
    if (profile == nullptr || setUp.levelRecord.Mode != MODE_STORY)
        return;
    // A win with a full meter keeps the player's next selected level, not the catalogue index: the expert
    // campaign plays its levels further down the catalogue.
    if (profile->GetFullMeterLevel() == profile->selectedLevel) {
        profile->SetFullMeterLevel(-1);
        // The meter carried over full: the robot stands up and ready from the level's first tick.
        if (counter.tipMeter)
            counter.tipMeter->MakeReady(true);
    }
    profile->ClearLevelResultFlags();
}

void Board::ResumeRestoredChallenge() {
    RestoreAfterLoad();
    // The player gets three seconds to find the way back into the round.
    for (CustomerSlot& place : counter.counterPlaces)
        place.AddDelay(300);
    // The speed and happy timers are extended only while running, so a finished one is not started
    // again.
    timers.challengeTimeLeft += 300;
    if (timers.speedTimer > 0)
        timers.speedTimer += 300;
    if (timers.happyTimer > 0)
        timers.happyTimer += 300;
}

void Board::StartLevelMusicAndTutorial() {
    MervaleProfile* profile = services.profile;
    if (GameApp* app = services.app) {
        app->SetLevelMusic(setUp.levelSlot);
        // The level music starts at once only on the first level of a story stage, and only when
        // the profile already has story progress.
        if (setUp.levelRecord.Mode == MODE_STORY && setUp.levelRecord.NumberInStage == 1 && profile != nullptr &&
            profile->HasStoryProgress())
            app->PlayLevelMusic();
    }
    if (RequestedTutorial > 0) {
        if (services.app != nullptr && Lumo::gApp != nullptr) {
            // A debug tutorial starts with no dialog open: dialogs are killed from the top until
            // none is left.
            while (Lumo::gApp->GetDialogCount() > 0 && !Lumo::gApp->mDialogList.empty())
                Lumo::gApp->KillDialog(Lumo::gApp->mDialogList.back());
        }
        services.tutorial->StartTutorialByIndex(RequestedTutorial);
        LastDebugTutorial = RequestedTutorial;
        RequestedTutorial = 0;
    } else {
        services.tutorial->StartForLevel();
    }
    if (setUp.levelRecord.Mode == MODE_STORY && profile != nullptr)
        profile->autoServeHintCount = 0;
}

void Board::OpenFirstDialog(bool restoring) {
    if (restoring) {
        // A restored challenge refills its belt at once and opens the options dialog. Story levels
        // may show a customer intro; other modes show their mode intro.
        if (counter.assemblyRobot)
            counter.assemblyRobot->FillBelt();
        if (services.app != nullptr)
            services.app->OpenOptionsDialog(false);
    } else if (setUp.levelRecord.Mode == MODE_STORY) {
        MaybeShowCustomerIntro(false);
    } else {
        ShowModeIntro();
    }
}

void Board::SetUpLevelOrQuit() {
    // Setup repeats until it succeeds. Any answer but 2 tries again; 2 saves and ends with status
    // 1. Without an application, the answer is 2.
    while (!services.levelParser->SetupLevel(setUp.levelIndex)) {
        int answer = Lumo::gApp != nullptr ? Lumo::gApp->MsgBox(services.levelParser->GetErrorText(),
                                                                Lumo::UniString("Game.xml error"), 5)
                                           : 2;
        if (answer == 2) {
            // The player's data is saved as at every orderly end, and the run ends as failed.
            if (Lumo::gApp != nullptr) {
                Lumo::gApp->SaveAll(true);
                Lumo::gApp->TerminateApp(1);
            }
            // Reached without an application, or if TerminateApp returns.
            std::exit(1);
        }
    }
}

void Board::ComputeEarningGoal() {
    int64_t sum = 0;
    for (auto& customer : counter.waitingQueue)
        sum += customer->GetOrderValue();
    // A goal of 0 or more is used as it stands.
    if (setUp.levelRecord.EarningGoal >= 0) {
        setUp.earningGoal = setUp.levelRecord.EarningGoal;
        return;
    }
    int64_t p = -int64_t(setUp.levelRecord.EarningGoal);
    // A negative goal -p is p hundredths of the queue's order value, rounded down to a multiple of
    // 5. With p 100 and sum 1234, 123400 / 500 = 246, times 5 = 1230. The 64-bit result is clamped
    // to the int range.
    setUp.earningGoal = static_cast<int>(std::clamp<int64_t>((p * sum) / 500 * 5, INT_MIN, INT_MAX));
}

void Board::ApplyChallengeSettings() {
    if (setUp.levelRecord.Mode != MODE_CHALLENGE)
        return;
    int places = setUp.levelRecord.CustomerSlots;
    const std::string& text = setUp.levelRecord.LevelBalance;
    size_t pos = 0;
    int group = 0;
    bool stopped = false;
    // LevelBalance holds groups separated by whitespace or commas, each a colon-separated list of
    // settings. wN sets the seat delay base (1 to 3000), sN the places (1 to 4) and pN the
    // patience factor (above 0, up to 100). Later groups override earlier ones. For "w200:s3 s4",
    // round 0 gets delay 200 and 3 places; from round 1 it gets 4 places.
    while (!stopped && pos < text.size()) {
        size_t end = text.find_first_of(" \t\n\r,", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string settingsText = text.substr(pos, end - pos);
        pos = end + 1;
        // Consecutive separators give empty groups, which are skipped and not counted.
        if (settingsText.empty())
            continue;
        // The first group always applies; group k + 1 from round k on.
        if (group > 0 && tally.roundCount < group)
            break;
        ++group;
        size_t at = 0;
        // The <= lets the setting after the last colon be read; an empty one, as from a trailing
        // colon, is invalid.
        while (at <= settingsText.size()) {
            size_t colon = settingsText.find(':', at);
            if (colon == std::string::npos)
                colon = settingsText.size();
            std::string setting = settingsText.substr(at, colon - at);
            bool valid = false;
            if (setting.size() >= 2) {
                std::string number = setting.substr(1);
                if (setting[0] == 'w') {
                    int w = Lumo::ParseIntValue(number, nullptr, false, 0);
                    valid = w >= 1 && w <= 3000;
                    if (valid)
                        SeatDelayBase = w;
                } else if (setting[0] == 's') {
                    int s = Lumo::ParseIntValue(number, nullptr, false, 0);
                    valid = s >= 1 && s <= 4;
                    if (valid)
                        places = s;
                } else if (setting[0] == 'p') {
                    float p = Lumo::ParseFloatValue(number, nullptr, false, 0.0f);
                    // A factor that is not a finite number up to 100 would make patience meaningless.
                    valid = std::isfinite(p) && p > 0.0f && p <= 100.0f;
                    if (valid)
                        setUp.challengeSpeed = p;
                }
            }
            // An invalid setting stops the whole parse with a warning. Settings applied before it
            // stay, and the places are still created.
            if (!valid) {
                if (Lumo::gApp != nullptr)
                    Lumo::gApp->Popup("Warning: Invalid challenge settings: " + settingsText.substr(at), false);
                stopped = true;
                break;
            }
            at = colon + 1;
        }
    }
    CreateCustomerSlots(places);
}

int Board::CreateCustomerSlots(int count) {
    // A negative count gives no places.
    counter.counterPlaces.resize(static_cast<size_t>(std::max(count, 0)));
    int delay = 100;
    for (int i = 0; i < static_cast<int>(counter.counterPlaces.size()); ++i) {
        // Places stand at x 120 for one; 200 and 450 for two; 180, 430 and 680 for three; 120,
        // 320, 520 and 720 for four; all at y 460.
        int seatX = 120 + 200 * i;
        if (count == 2)
            seatX = i == 0 ? 200 : 450;
        else if (count == 3)
            seatX = 180 + 250 * i;
        CustomerSlot& place = counter.counterPlaces[static_cast<size_t>(i)];
        place.Init(this, i, seatX, 460);
        // The first place waits 100 ticks, and each later one 200 to 399 more than the one before.
        if (i > 0)
            delay += 200 + Lumo::RandomNext() % 200;
        place.SetDelay(delay);
    }
    // Returns the count, or 200 when no place was asked for.
    return count > 0 ? count : 200;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries and services

MervaleProfile* Board::GetProfile() {
    return services.app != nullptr ? services.app->GetCurrentProfile() : nullptr;
}

int Board::GetMoney() {
    // In relax mode, money is the profile's running total for the slot, not the level's tally.
    if (setUp.levelRecord.Mode == MODE_RELAX && services.profile != nullptr)
        return services.profile->GetRelaxMoney(setUp.levelSlot);
    return tally.money;
}

float Board::GetPatienceFactor() {
    // Relax mode gives patience 2.5; challenge mode uses challengeSpeed from its p setting, 1.0 by
    // default.
    if (setUp.levelRecord.Mode == MODE_RELAX)
        return 2.5f;
    if (setUp.levelRecord.Mode == MODE_CHALLENGE)
        return setUp.challengeSpeed;
    return 1.0f;
}

bool Board::IsRoundOpen() {
    // A relax round takes 20 customers, seated plus served. A challenge round lasts while time is
    // left. Any other round stays open while no tutorial is active.
    if (setUp.levelRecord.Mode == MODE_RELAX)
        return tally.customersSeated + tally.roundServed < 20;
    if (setUp.levelRecord.Mode == MODE_CHALLENGE)
        return timers.challengeTimeLeft > 0;
    return !services.tutorial->IsActive();
}

bool Board::IsTutorialActive() {
    return services.tutorial && services.tutorial->IsActive();
}

bool Board::IsPlayable() const {
    if (play.paused)
        return false;
    if (Lumo::gApp == nullptr)
        return true;
    // Play needs an active application with no dialog open; without an application, only the pause
    // matters.
    return Lumo::gApp->mActive && Lumo::gApp->GetDialogCount() == 0;
}

bool Board::IsInputBlocked() {
    return !IsPlayable();
}

int Board::UpdateStamp() const {
    return Lumo::gApp != nullptr ? Lumo::gApp->mUpdateCount : 0;
}

void Board::CollectItems(std::vector<Item*>& items, bool includeHeld) {
    for (auto& station : counter.stations)
        station->GetItems(items);
    if (includeHeld && hand.heldItem)
        items.push_back(hand.heldItem);
}

void Board::ReportItems(AvailableItems& inventory, bool includeHeld) {
    for (auto& station : counter.stations)
        station->ReportItems(inventory);
    if (includeHeld && hand.heldItem)
        inventory.AddItem(hand.heldItem, ITEM_NONE, 0);
}

void Board::GetCustomersByWait(std::vector<Customer*>& customers) {
    customers.clear();
    customers.reserve(4);
    for (CustomerSlot& place : counter.counterPlaces) {
        if (place.customer)
            customers.push_back(place.customer);
    }
    // Equal waits are ordered by creation, so that a recorded demo replays the same.
    std::sort(customers.begin(), customers.end(), [](const Customer* a, const Customer* b) {
        // Longest seated first.
        if (a->seatedTicks != b->seatedTicks)
            return a->seatedTicks > b->seatedTicks;
        return a->creationNumber < b->creationNumber;
    });
}

void Board::AddCustomer(Customer* customer) {
    counter.stations.push_back(customer);
    customer->board = this;
    customer->OnSeated();
    ++tally.customersSeated;
    ++tally.customersActive;
}

void Board::RemoveCustomer(Customer* customer) {
    // Holds a reference so the customer outlives its removal from the stations until Dispose has
    // run.
    Lumo::RefCountPtr<Customer> keep = customer;
    auto found = std::find(counter.stations.begin(), counter.stations.end(), Lumo::RefCountPtr<Station>(customer));
    if (found != counter.stations.end()) {
        counter.stations.erase(found);
        // Only the seated count drops here; customersActive is left as it is.
        --tally.customersSeated;
    }
    customer->Dispose();
    if (IsTutorialActive())
        services.tutorial->OnCustomerLeft();
}

bool Board::RemoveItem(Item* item, bool alsoUnfinished) {
    for (auto& station : counter.stations) {
        if (station->RemoveItem(item, alsoUnfinished))
            return true;
    }
    // The hand is checked after the stations; a null item never matches it.
    if (item != nullptr && item == hand.heldItem.Get()) {
        hand.heldItem = nullptr;
        return true;
    }
    return false;
}

void Board::RobotReact(int ticks) {
    if (counter.assemblyRobot)
        counter.assemblyRobot->React(ticks);
}

void Board::HurryNextCustomer() {
    CustomerSlot* soonest = nullptr;
    for (CustomerSlot& place : counter.counterPlaces) {
        // Does nothing while any place has a customer. Otherwise, the empty place due soonest
        // comes in within 50 ticks at most.
        if (place.customer)
            return;
        if (place.delay > 0 && (soonest == nullptr || place.delay < soonest->delay))
            soonest = &place;
    }
    if (soonest != nullptr && soonest->delay > 50)
        soonest->delay = 50;
}

FloatingText* Board::AddFloatingText(const Lumo::UniString& text, float textX, float textY, int fontId) {
    auto* floating = new FloatingText();
    floating->text = text;
    // Green text with a near-black shadow, moving up by 0.3 per step for a duration of 100.
    floating->color = 0x00FF00;
    floating->shadowColor = 0x000001;
    floating->font = fontId;
    floating->dy = -0.3f;
    floating->x = textX;
    floating->y = textY;
    floating->duration = 100;
    display.floatingTexts->Add(floating);
    return floating;
}

void Board::SetPaused(bool on) {
    // A repeated call with the same value does nothing; fill sounds are paused only when pausing.
    if (play.paused == on)
        return;
    play.paused = on;
    if (on)
        PauseMachineSounds();
    MarkDirty();
}

// ---------------------------------------------------------------------------------------------------------------
// The machines, tip meter and treat tray, as far as the board reaches them

void Board::PauseMachineSounds() {
    for (auto& station : counter.stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->PauseFillSound();
    }
}

void Board::ForgetMachineSounds() {
    for (auto& station : counter.stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->ForgetFillSound();
    }
}

void Board::SetMachinesSpeedUp(bool on, const Lumo::Vector2* point) {
    for (auto& station : counter.stations) {
        auto* machine = dynamic_cast<FillingStation*>(station.Get());
        if (machine == nullptr)
            continue;
        machine->SetSpeedUp(on);
        // The speed-up applies to every machine; the effect starts at point only when a point is
        // given.
        if (point != nullptr)
            machine->StartSpeedUpEffect(static_cast<int>(point->x), static_cast<int>(point->y));
    }
}

bool Board::SendTipMeterRobot(Customer* customer, Item* robot) {
    auto* sent = dynamic_cast<RobotItem*>(robot);
    // False when there is no meter or the item is not a RobotItem.
    return counter.tipMeter && sent != nullptr && counter.tipMeter->SendRobot(customer, sent);
}

void Board::ChargeTipMeter(int tip) {
    if (counter.tipMeter)
        counter.tipMeter->Charge(static_cast<float>(tip));
}

bool Board::TreatTrayTakesCookies() {
    // Cookies go to the tray only while it exists and is not full.
    return counter.treatStation && !counter.treatStation->IsFull();
}

void Board::AddTreatsToTray(Item* item, int amount) {
    if (counter.treatStation)
        counter.treatStation->AddTreats(item, amount);
}

bool Board::TakeBackSamples(Item* tray) {
    return counter.treatStation && counter.treatStation->TakeBackSamples(tray);
}

void Board::ApplyLevelToTipMeter(const LevelRecord& level) {
    if (counter.tipMeter)
        counter.tipMeter->ApplyLevel(level);
}

void Board::ClearCustomerSlots() {
    for (CustomerSlot& place : counter.counterPlaces)
        place.Clear();
    // The counters are reset; the waiting queue is left as it is.
    tally.customersSeated = 0;
    tally.customersActive = 0;
}

void Board::ClearBeltAndRobot() {
    if (counter.belt)
        counter.belt->Clear();
    // Clear(0) also empties the robot's queue.
    if (counter.assemblyRobot)
        counter.assemblyRobot->Clear(0);
}

void Board::RefreshAfterReload() {
    for (auto& station : counter.stations)
        station->Refresh();
    if (hand.heldItem)
        hand.heldItem->Relayout();
    services.tutorial->Redisplay();
}

void Board::OnAppSuspend() {
    if (counter.belt)
        counter.belt->OnAppSuspend();
}

void Board::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    // Leaving the manager during a running level sets the hint count to 100; a story level's start
    // resets it to 0.
    if (services.profile != nullptr && play.running)
        services.profile->autoServeHintCount = 100;
}

// ---------------------------------------------------------------------------------------------------------------
// Level set-up and the layout reader

void Board::SetWaitingQueue(const CustomerList& customers) {
    // Entries that are not the game's Customer are dropped. Unlike AddToWaitingQueue, this leaves
    // customersTotal alone, which StartLevel sets from the queue.
    counter.waitingQueue.clear();
    for (auto& customer : customers) {
        if (auto* c = dynamic_cast<Customer*>(customer.Get()))
            counter.waitingQueue.push_back(c);
    }
}

void Board::AddToWaitingQueue(const CustomerList& customers) {
    for (auto& customer : customers) {
        if (auto* c = dynamic_cast<Customer*>(customer.Get())) {
            counter.waitingQueue.push_back(c);
            ++tally.customersTotal;
        }
    }
}

void Board::ClearLayout() {
    // Clears only the station list and its named stations; the waiting queue and the counter
    // places stay.
    counter.belt = nullptr;
    counter.assemblyRobot = nullptr;
    counter.tipMeter = nullptr;
    counter.treatStation = nullptr;
    counter.trashCan = nullptr;
    counter.stations.clear();
}

void Board::AppendStation(Station* station) {
    counter.stations.push_back(station);
}

void Board::InsertStationAfterBelt(Station* station) {
    auto found =
        std::find(counter.stations.begin(), counter.stations.end(), Lumo::RefCountPtr<Station>(counter.belt.Get()));
    // When the belt is not in the list, the station goes last.
    if (found == counter.stations.end())
        counter.stations.push_back(station);
    else
        counter.stations.insert(std::next(found), station);
}

void Board::AddBeltAndRobot(Lumo::SplineCurve& fittedCurve) {
    counter.assemblyRobot = new AssemblyRobot(this);
    counter.belt = new ConveyorBelt();
    // The robot comes before the belt in the station list. The belt's path is built before
    // AttachBelt, which stands the robot on the path's first point.
    counter.stations.push_back(counter.assemblyRobot.Get());
    counter.belt->GetPath().BuildFromCurve(fittedCurve);
    counter.stations.push_back(counter.belt.Get());
    counter.assemblyRobot->AttachBelt(counter.belt);
}

void Board::AttachTrashCan(Station* can, bool place) {
    // Without a belt nothing happens; a station that is not a TrashCan reaches the belt as null.
    if (counter.belt)
        counter.belt->AttachTrashCan(dynamic_cast<TrashCan*>(can), place);
}

} // namespace Mervale
