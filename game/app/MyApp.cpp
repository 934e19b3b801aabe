// MyApp: construction, the settings given to the framework, the managers, the save hooks and the shut-down.
#include "game/app/MyApp.h"

#include "game/app/LoadingScreen.h"
#include "game/app/MyProfileUserDialog.h"
#include "game/app/ResourceBinding.h"
#include "game/app/TransitionScreen.h"
#include "game/board/Board.h"
#include "game/data/CoordParser.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/data/TrophyMgr.h"
#include "game/model/CoordRecord.h"
#include "game/model/GamePictures.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MapScreen.h"
#include "graphics/ImageFont.h"
#include "graphics/X3DInterfaceImpl.h"
#include "imagelib/ImageLib.h"
#include "resources/ResourceManager.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"

namespace Mervale {

namespace {

MyApp* gMyApp = nullptr;

} // namespace

MyApp* GetMyApp() {
    return gMyApp;
}

namespace {

// The map's item choice before a level: the offers for the current player's selected level, none when there are
// no offers.
Lumo::SimpleDialog* MakeMapItemChoice() {
    auto* dialog = new ItemChooseDialog(GetGameApp());
    if (!dialog->ShowChoices()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

} // namespace

MyApp::MyApp() {
    InitAppSettings();
    InitTitle();
    InitSoundFolderAndWindowScale();
    gMyApp = this;
    SetGameApp(this);
    MakeItemChoiceDialog = &MakeMapItemChoice;
}

MyApp::~MyApp() {
    SetGameApp(nullptr);
    gMyApp = nullptr;
    MakeItemChoiceDialog = nullptr;
    // Screens still shown (a run that never shut down) go with the widget manager's deferred deletes, now: the
    // board still refers to the level catalogue deleted below.
    RemoveScreens();
    EndTransition();
    FlushDeletedWidgets();
    delete mProfileMgr;
    mProfileMgr = nullptr;
    delete mHighScoreMgr;
    mHighScoreMgr = nullptr;
    delete mLevelParser;
    mLevelParser = nullptr;
    if (mCoordParser != nullptr && ItemCoordTable == mCoordParser->GetItemRecords()) {
        ItemCoordTable = nullptr;
        FlairCoordTable = nullptr;
    }
    delete mCoordParser;
    mCoordParser = nullptr;
    delete mTrophyMgr;
    mTrophyMgr = nullptr;
    mScreenSlots.clear();
    // The resource manager goes with the base; no global may keep pointing into it.
    UnbindResources();
}

void MyApp::InitAppSettings() {
    mCompanyName = "Wexal";
    mFullCompanyName = "Wexal Games";
    mRegKey = "Wexal\\Mervale";
    mDemoFileBase = "users/Mervale";
    mDemoFileName = mDemoFileBase + ".dmo";
    mProductName = "Mervale";
    // The framework's switches the game turns off: palettised resource images, the fonts' binary descriptor
    // cache, the alpha images named with a leading underscore, and shared textures.
    Lumo::gPalettiseResourceImages = false;
    Lumo::ImageFont::sUseDescriptorCache = false;
    Lumo::ImageLib::SetAlphaPrefixFallback(false);
    Lumo::X3DInterfaceImpl::sSharedTexturesEnabled = false;
    mDefault3D = true;
    mWidth = 800;
    mHeight = 600;
    mScreenSlots = {&mBoard,    &mCreditsScreen, &mFameScreen, &mLoadingScreen,
                    &mMainMenu, &mMapScreen,     &mModeScreen, &mStoryScreen};
    mProfileMgr = new MyProfileMgr(this, &CreateMervaleProfile);
    mHighScoreMgr = new HighScoreMgr(this);
    mLevelParser = new LevelParser();
    mCoordParser = new CoordParser();
    mTrophyMgr = new TrophyMgr(mLevelParser);
}

void MyApp::InitTitle() {
    mProductName = "Mervale";
    mTitle = Lumo::UniString("Mervale v" + mVersion);
}

void MyApp::InitSoundFolderAndWindowScale() {
    mResourceManager->SetParamSub("sounds", "sounds");
    // A window smaller than 55 % of the desktop's shorter side is enlarged to it.
    mWindowResizable = true;
    mWindowToDesktopFraction = 0.55f;
}

void MyApp::ShutdownSaveHook() {
    RemoveScreens();
    EndTransition();
    Lumo::ReleaseDialogSkin();
    mResourceManager->DeleteResources("");
    UnbindResources();
    ReleaseItemImageCopies();
    ReleaseRoomImages();
    ClearGlowImageCache();
    ClearImageMapCache();
}

void MyApp::SaveHook() {
    mProfileMgr->Save();
    mHighScoreMgr->SaveIfDirty();
}

Lumo::ProfileUserDialog* MyApp::CreateProfileUserDialog(Lumo::ProfileMgr* manager) {
    return new MyProfileUserDialog(manager);
}

void MyApp::EndAfterSaves(const std::string& message) {
    SetPendingMessage(message);
    mPendingFatal = true;
    mPendingShutdown = true;
}

void MyApp::EndAfterResourceError() {
    EndAfterSaves(mResourceManager->GetErrorText().ToStdString());
}

bool MyApp::LoadResourceGroup(const char* group) {
    return mResourceManager != nullptr && mResourceManager->LoadResources(group) &&
           BindResourceGroup(mResourceManager, group);
}

MervaleProfile* MyApp::GetCurrentProfile() {
    return dynamic_cast<MervaleProfile*>(mProfileMgr->GetCurrentProfile());
}

Board* MyApp::GetBoard() const {
    return static_cast<Board*>(mBoard);
}

LoadingScreen* MyApp::GetLoadingScreen() const {
    return static_cast<LoadingScreen*>(mLoadingScreen);
}

MainMenu* MyApp::GetMainMenu() const {
    return static_cast<MainMenu*>(mMainMenu);
}

CreditsScreen* MyApp::GetCreditsScreen() const {
    return static_cast<CreditsScreen*>(mCreditsScreen);
}

StoryScreen* MyApp::GetStoryScreen() const {
    return static_cast<StoryScreen*>(mStoryScreen);
}

} // namespace Mervale
