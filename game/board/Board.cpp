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

bool NewStationSpotlight = false;
bool DebugDrawStations = false;
bool FastForward = false;
bool OnlyMoveWhenValid = true;
bool TouchMoveGuard = true;
bool RestoreSavedChallenge = false;
bool ChallengeSavePending = false;
int RequestedTutorial = 0;
int LastDebugTutorial = 1;

void InstallBoardStationBuilders();
void RemoveBoardStationBuilders();

namespace {

CustomerBase* MakeBoardCustomer() {
    return new Customer();
}

} // namespace

Board::Board(GameApp* owner) : app(owner) {
    levelParser = app != nullptr ? app->GetLevelParser() : nullptr;
    if (levelParser != nullptr)
        levelParser->board = this;
    SetCurrentBoard(this);
    SetCustomerMaker(&MakeBoardCustomer);
    InstallBoardStationBuilders();
    tutorial = std::make_unique<TutorialMgr2>(this);
    floatingTexts = std::make_unique<FloatingTextMgr>();
    sounds = std::make_unique<SoundMgr>();
    itemFlights = std::make_unique<ItemFlyMgr>();
    CreateMenuButton();
    Resize(0, 0, 800, 600);
    if (Lumo::gApp != nullptr)
        backdrop.reset(Lumo::gApp->NewNativeImage());
    if (!backdrop)
        backdrop = std::make_unique<Lumo::MemoryImage>();
    backdrop->Create(800, 600);
    backdrop->PresetAlphaFlags(false, false);
}

Board::~Board() {
    if (menuButton != nullptr) {
        RemoveWidget(menuButton);
        delete menuButton;
        menuButton = nullptr;
    }
    // The customers and stations go before the board's parts they may reach.
    counterPlaces.clear();
    waitingQueue.clear();
    stations.clear();
    heldItem = hoverItem = lastServedItem = nullptr;
    hoverStation = nullptr;
    lastServedCustomer = nullptr;
    belt = nullptr;
    assemblyRobot = nullptr;
    tipMeter = nullptr;
    treatStation = nullptr;
    trashCan = nullptr;
    if (levelParser != nullptr && levelParser->board == this)
        levelParser->board = nullptr;
    // The game deletes the previous screen after the next board was made: the process-wide hooks are then that
    // board's, and taking them would leave it making plain customers it cannot queue.
    if (GetCurrentBoard() == this) {
        SetCurrentBoard(nullptr);
        SetCustomerMaker(nullptr);
        RemoveBoardStationBuilders();
    }
    if (CurrentLevelRecord == &levelRecord)
        CurrentLevelRecord = nullptr;
}

void Board::CreateMenuButton() {
    Lumo::DialogButton* button = nullptr;
    if (LocalizeSwitch) {
        button = CreateLabelButton(GetGameString(STR_HUD_MENU), BUTTON_BOARD_MENU, this,
                                   FetchImageById(IMAGE_GAMEMENUBUTTON_BLANK_ID), SmallLabelFont());
        int labelWidth = button->GetLabelWidth();
        int w = std::max(button->width, labelWidth + 25);
        button->Resize(768 - w / 2, 0, w, button->height);
    } else {
        Lumo::Image* image = FetchImageById(IMAGE_GAMEMENUBUTTON_ID);
        button = CreateImageButton(BUTTON_BOARD_MENU, this, image);
        button->Move(800 - (image != nullptr ? image->GetCelWidth() : 0), 0);
    }
    button->noDraw = true;
    menuButton = button;
    AddWidget(button);
}

// ---------------------------------------------------------------------------------------------------------------
// Level start

void Board::StartLevel() {
    running = false;
    LayoutHasIceCreamMachine = false;
    NewStationSpotlight = false;
    FastForward = false;
    levelWon = false;
    pickStamp = -1;

    customersLost = customersServed = starsTotal = tick = powerUpMoney = tipsTotal = baseEarnings = 0;
    customersSeated = customersActive = moneyPowerUpsSpawned = perfectBonus = speedTimer = happyTimer = 0;
    moneyTextTimer = goalBannerTimer = 0;
    savedTipMeterCharge = 0;
    savedTreatCount = 0;
    grabOffsetX = grabOffsetY = 0;
    GlobalTick = 0;

    heldItem = hoverItem = lastServedItem = nullptr;
    hoverStation = nullptr;
    lastServedCustomer = nullptr;
    keepFromBelt = false;
    money = displayedMoney = roundMoney = roundServed = roundTicks = levelGain = 0;
    for (int& last : powerUpLastTick)
        last = -100000;

    stations.clear();
    overlayStations.clear();
    waitingQueue.clear();
    floatingTexts->Clear();
    sounds->Clear();
    itemFlights->Clear();

    settings = levelParser != nullptr ? levelParser->GetGameSettings() : GameSettings();
    levelIndex = roundCount = challengeTimeLeft = endDelay = levelNumberOffset = 0;
    challengeSpeed = 1.0f;
    profile = GetProfile();

    bool restoring = false;
    if (RestoreSavedChallenge) {
        if (LoadChallenge()) {
            DeleteChallengeSave();
            restoring = true;
        }
        RestoreSavedChallenge = false;
    }

    if (profile != nullptr) {
        if (profile->selectedLevel == -1)
            profile->selectedLevel = profile->GetCurrentLevel();
        levelIndex = profile->selectedLevel;
        int stage = levelParser != nullptr ? levelParser->GetStageOfLevel(levelIndex) : 0;
        if (stage >= 1 && stage <= 8 && profile->activeCampaign == 1) {
            // Without expert stages there is no expert offset: the story level is played.
            int first = levelParser->GetFirstLevelOfStage(profile->activeCampaign * 10 + 11);
            if (first >= 0) {
                levelIndex += first;
                levelNumberOffset = -first;
            }
        }
    }

    SetUpLevelOrQuit();
    levelRecord = *levelParser->currentLevel;
    CurrentLevelRecord = &levelRecord;

    spawnDuringPlay = false;
    levelSlot = levelRecord.Stage;
    auto borrowLook = [this](int stage) {
        int first = levelParser->GetFirstLevelOfStage(stage);
        if (first >= 0)
            levelParser->GetLevel(first)->CopyLookTo(levelRecord);
    };
    if (levelRecord.Mode == MODE_CHALLENGE || levelRecord.Mode == MODE_RELAX) {
        spawnDuringPlay = true;
        levelSlot = levelRecord.NumberInStage;
        borrowLook(levelSlot);
        if (levelRecord.Mode == MODE_RELAX) {
            roundCount = profile != nullptr ? profile->GetRelaxSessions(levelSlot) : 0;
            displayedMoney = profile != nullptr ? profile->GetRelaxMoney(levelSlot) : 0;
        } else {
            challengeTimeLeft = 6000;
        }
    } else if (levelRecord.Stage >= 9) {
        levelSlot = levelRecord.Stage % 10;
        borrowLook(levelSlot);
    }

    TrackLevelStart();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->AddDemoMarker(Lumo::FormatStd("%2d. %d-%02d - %s", levelIndex + 1, levelRecord.Stage,
                                                  levelRecord.NumberInStage, levelRecord.Id.c_str()));

    customersTotal = static_cast<int>(waitingQueue.size());
    trashCan = belt ? belt->trashCan : nullptr;

    ComputeEarningGoal();
    ApplyChallengeSettings();
    RenderBackdrop();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);

    if (profile != nullptr) {
        if (profile->GetFullMeterLevel() == levelIndex && levelRecord.Mode == MODE_STORY) {
            profile->SetFullMeterLevel(-1);
            // The meter carried over full: the robot stands up and ready from the level's first tick.
            if (tipMeter)
                tipMeter->MakeReady(true);
        }
        if (levelRecord.Mode == MODE_STORY)
            profile->ClearLevelResultFlags();
    }
    if (NewStationSpotlight && assemblyRobot) {
        assemblyRobot->SetDelay(150);
        for (CustomerSlot& place : counterPlaces)
            place.AddDelay(150);
    }
    if (restoring && levelRecord.Mode == MODE_CHALLENGE) {
        RestoreAfterLoad();
        for (CustomerSlot& place : counterPlaces)
            place.AddDelay(300);
        challengeTimeLeft += 300;
        if (speedTimer > 0)
            speedTimer += 300;
        if (happyTimer > 0)
            happyTimer += 300;
    }
    if (app != nullptr) {
        app->SetLevelMusic(levelSlot);
        if (levelRecord.Mode == MODE_STORY && levelRecord.NumberInStage == 1 && profile != nullptr &&
            profile->HasStoryProgress())
            app->PlayLevelMusic();
    }
    if (RequestedTutorial > 0) {
        if (app != nullptr && Lumo::gApp != nullptr) {
            while (Lumo::gApp->GetDialogCount() > 0 && !Lumo::gApp->mDialogList.empty())
                Lumo::gApp->KillDialog(Lumo::gApp->mDialogList.back());
        }
        tutorial->StartTutorialByIndex(RequestedTutorial);
        LastDebugTutorial = RequestedTutorial;
        RequestedTutorial = 0;
    } else {
        tutorial->StartForLevel();
    }
    if (levelRecord.Mode == MODE_STORY && profile != nullptr)
        profile->autoServeHintCount = 0;
    running = true;
    if (restoring) {
        if (assemblyRobot)
            assemblyRobot->FillBelt();
        if (app != nullptr)
            app->OpenOptionsDialog(false);
    } else if (levelRecord.Mode == MODE_STORY) {
        MaybeShowCustomerIntro(false);
    } else {
        ShowModeIntro();
    }
}

void Board::SetUpLevelOrQuit() {
    while (!levelParser->SetupLevel(levelIndex)) {
        int answer = Lumo::gApp != nullptr
                         ? Lumo::gApp->MsgBox(levelParser->GetErrorText(), Lumo::UniString("Game.xml error"), 5)
                         : 2;
        if (answer == 2) {
            // The player's data is saved as at every orderly end, and the run ends as failed.
            if (Lumo::gApp != nullptr) {
                Lumo::gApp->SaveAll(true);
                Lumo::gApp->TerminateApp(1);
            }
            std::exit(1);
        }
    }
}

void Board::ComputeEarningGoal() {
    int64_t sum = 0;
    for (auto& customer : waitingQueue)
        sum += customer->GetOrderValue();
    if (levelRecord.EarningGoal >= 0) {
        earningGoal = levelRecord.EarningGoal;
        return;
    }
    int64_t p = -int64_t(levelRecord.EarningGoal);
    earningGoal = static_cast<int>(std::clamp<int64_t>((p * sum) / 500 * 5, INT_MIN, INT_MAX));
}

void Board::ApplyChallengeSettings() {
    if (levelRecord.Mode != MODE_CHALLENGE)
        return;
    int places = levelRecord.CustomerSlots;
    const std::string& text = levelRecord.LevelBalance;
    size_t pos = 0;
    int group = 0;
    bool stopped = false;
    while (!stopped && pos < text.size()) {
        size_t end = text.find_first_of(" \t\n\r,", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string settingsText = text.substr(pos, end - pos);
        pos = end + 1;
        if (settingsText.empty())
            continue;
        // The first group always applies; group k + 1 from round k on.
        if (group > 0 && roundCount < group)
            break;
        ++group;
        size_t at = 0;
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
                        challengeSpeed = p;
                }
            }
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
    counterPlaces.resize(static_cast<size_t>(std::max(count, 0)));
    int delay = 100;
    for (int i = 0; i < static_cast<int>(counterPlaces.size()); ++i) {
        int seatX = 120 + 200 * i;
        if (count == 2)
            seatX = i == 0 ? 200 : 450;
        else if (count == 3)
            seatX = 180 + 250 * i;
        CustomerSlot& place = counterPlaces[static_cast<size_t>(i)];
        place.Init(this, i, seatX, 460);
        if (i > 0)
            delay += 200 + Lumo::RandomNext() % 200;
        place.SetDelay(delay);
    }
    return count > 0 ? count : 200;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries and services

MervaleProfile* Board::GetProfile() {
    return app != nullptr ? app->GetCurrentProfile() : nullptr;
}

int Board::GetMoney() {
    if (levelRecord.Mode == MODE_RELAX && profile != nullptr)
        return profile->GetRelaxMoney(levelSlot);
    return money;
}

float Board::GetPatienceFactor() {
    if (levelRecord.Mode == MODE_RELAX)
        return 2.5f;
    if (levelRecord.Mode == MODE_CHALLENGE)
        return challengeSpeed;
    return 1.0f;
}

bool Board::IsRoundOpen() {
    if (levelRecord.Mode == MODE_RELAX)
        return customersSeated + roundServed < 20;
    if (levelRecord.Mode == MODE_CHALLENGE)
        return challengeTimeLeft > 0;
    return !tutorial->IsActive();
}

bool Board::IsTutorialActive() {
    return tutorial && tutorial->IsActive();
}

bool Board::IsPlayable() const {
    if (paused)
        return false;
    if (Lumo::gApp == nullptr)
        return true;
    return Lumo::gApp->mActive && Lumo::gApp->GetDialogCount() == 0;
}

bool Board::IsInputBlocked() {
    return !IsPlayable();
}

int Board::UpdateStamp() const {
    return Lumo::gApp != nullptr ? Lumo::gApp->mUpdateCount : 0;
}

void Board::CollectItems(std::vector<Item*>& items, bool includeHeld) {
    for (auto& station : stations)
        station->GetItems(items);
    if (includeHeld && heldItem)
        items.push_back(heldItem);
}

void Board::ReportItems(AvailableItems& inventory, bool includeHeld) {
    for (auto& station : stations)
        station->ReportItems(inventory);
    if (includeHeld && heldItem)
        inventory.AddItem(heldItem, ITEM_NONE, 0);
}

void Board::GetCustomersByWait(std::vector<Customer*>& customers) {
    customers.clear();
    customers.reserve(4);
    for (CustomerSlot& place : counterPlaces) {
        if (place.customer)
            customers.push_back(place.customer);
    }
    // Equal waits are ordered by creation, so that a recorded demo replays the same.
    std::sort(customers.begin(), customers.end(), [](const Customer* a, const Customer* b) {
        if (a->seatedTicks != b->seatedTicks)
            return a->seatedTicks > b->seatedTicks;
        return a->creationNumber < b->creationNumber;
    });
}

void Board::AddCustomer(Customer* customer) {
    stations.push_back(customer);
    customer->board = this;
    customer->OnSeated();
    ++customersSeated;
    ++customersActive;
}

void Board::RemoveCustomer(Customer* customer) {
    Lumo::RefCountPtr<Customer> keep = customer;
    auto found = std::find(stations.begin(), stations.end(), Lumo::RefCountPtr<Station>(customer));
    if (found != stations.end()) {
        stations.erase(found);
        --customersSeated;
    }
    customer->Dispose();
    if (IsTutorialActive())
        tutorial->OnCustomerLeft();
}

bool Board::RemoveItem(Item* item, bool flag) {
    for (auto& station : stations) {
        if (station->RemoveItem(item, flag))
            return true;
    }
    if (item != nullptr && item == heldItem.Get()) {
        heldItem = nullptr;
        return true;
    }
    return false;
}

void Board::RobotReact(int ticks) {
    if (assemblyRobot)
        assemblyRobot->React(ticks);
}

void Board::HurryNextCustomer() {
    CustomerSlot* soonest = nullptr;
    for (CustomerSlot& place : counterPlaces) {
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
    floating->color = 0x00FF00;
    floating->shadowColor = 0x000001;
    floating->font = fontId;
    floating->dy = -0.3f;
    floating->x = textX;
    floating->y = textY;
    floating->duration = 100;
    floatingTexts->Add(floating);
    return floating;
}

void Board::SetPaused(bool on) {
    if (paused == on)
        return;
    paused = on;
    if (on)
        PauseMachineSounds();
    MarkDirty();
}

// ---------------------------------------------------------------------------------------------------------------
// The machines, tip meter and treat tray, as far as the board reaches them

void Board::PauseMachineSounds() {
    for (auto& station : stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->PauseFillSound();
    }
}

void Board::ForgetMachineSounds() {
    for (auto& station : stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->ForgetFillSound();
    }
}

void Board::SetMachinesSpeedUp(bool on, const Lumo::Vector2* point) {
    for (auto& station : stations) {
        auto* machine = dynamic_cast<FillingStation*>(station.Get());
        if (machine == nullptr)
            continue;
        machine->SetSpeedUp(on);
        if (point != nullptr)
            machine->StartSpeedUpEffect(static_cast<int>(point->x), static_cast<int>(point->y));
    }
}

bool Board::SendTipMeterRobot(Customer* customer, Item* robot) {
    auto* sent = dynamic_cast<RobotItem*>(robot);
    return tipMeter && sent != nullptr && tipMeter->SendRobot(customer, sent);
}

void Board::ChargeTipMeter(int tip) {
    if (tipMeter)
        tipMeter->Charge(static_cast<float>(tip));
}

bool Board::TreatTrayTakesCookies() {
    return treatStation && !treatStation->IsFull();
}

void Board::AddTreatsToTray(Item* item, int amount) {
    if (treatStation)
        treatStation->AddTreats(item, amount);
}

bool Board::TakeBackSamples(Item* tray) {
    return treatStation && treatStation->TakeBackSamples(tray);
}

void Board::ApplyLevelToTipMeter(const LevelRecord& level) {
    if (tipMeter)
        tipMeter->ApplyLevel(level);
}

void Board::ClearCustomerSlots() {
    for (CustomerSlot& place : counterPlaces)
        place.Clear();
    customersSeated = 0;
    customersActive = 0;
}

void Board::ClearBeltAndRobot() {
    if (belt)
        belt->Clear();
    if (assemblyRobot)
        assemblyRobot->Clear(0);
}

void Board::RefreshAfterReload() {
    for (auto& station : stations)
        station->Refresh();
    if (heldItem)
        heldItem->Relayout();
    tutorial->Redisplay();
}

void Board::OnAppSuspend() {
    if (belt)
        belt->OnAppSuspend();
}

void Board::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    if (profile != nullptr && running)
        profile->autoServeHintCount = 100;
}

// ---------------------------------------------------------------------------------------------------------------
// Level set-up and the layout reader

void Board::SetWaitingQueue(const CustomerList& customers) {
    waitingQueue.clear();
    for (auto& customer : customers) {
        if (auto* c = dynamic_cast<Customer*>(customer.Get()))
            waitingQueue.push_back(c);
    }
}

void Board::AddToWaitingQueue(const CustomerList& customers) {
    for (auto& customer : customers) {
        if (auto* c = dynamic_cast<Customer*>(customer.Get())) {
            waitingQueue.push_back(c);
            ++customersTotal;
        }
    }
}

void Board::ClearLayout() {
    belt = nullptr;
    assemblyRobot = nullptr;
    tipMeter = nullptr;
    treatStation = nullptr;
    trashCan = nullptr;
    stations.clear();
}

void Board::AppendStation(Station* station) {
    stations.push_back(station);
}

void Board::InsertStationAfterBelt(Station* station) {
    auto found = std::find(stations.begin(), stations.end(), Lumo::RefCountPtr<Station>(belt.Get()));
    if (found == stations.end())
        stations.push_back(station);
    else
        stations.insert(std::next(found), station);
}

void Board::AddBeltAndRobot(Lumo::SplineCurve& fittedCurve) {
    assemblyRobot = new AssemblyRobot(this);
    belt = new ConveyorBelt();
    stations.push_back(assemblyRobot.Get());
    belt->GetPath().BuildFromCurve(fittedCurve);
    stations.push_back(belt.Get());
    assemblyRobot->AttachBelt(belt);
}

void Board::AttachTrashCan(Station* can, bool place) {
    if (belt)
        belt->AttachTrashCan(dynamic_cast<TrashCan*>(can), place);
}

} // namespace Mervale
