// MyApp: the game's side of start-up (archive, parameters, string table, game data, music tracks, the first
// resource groups), the loading thread, the fonts and dialog skin, and the end of loading.
#include "game/app/MyApp.h"

#include "audio/MusicInterface.h"
#include "base/Buffer.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "game/app/LoadingScreen.h"
#include "game/app/MyDialogSkin.h"
#include "game/app/ResourceBinding.h"
#include "game/data/CoordParser.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameLanguage.h"
#include "game/model/GameNames.h"
#include "game/model/GamePictures.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/FontData.h"
#include "graphics/FontLayer.h"
#include "graphics/ImageFont.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "widget/Dialog.h"
#include "widget/FileDialogRequest.h"
#include "widget/Profile.h"
#include "widget/ProfileDialogs.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleOptionsDialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace Mervale {

namespace {

// The groups MyApp::InitHook loads and binds on the main thread before the loading screen.
const char* const kStartupGroups[] = {"Init", "Wexal", "LoadingScreen"};

const char kArchiveName[] = "Mervale.pak";

// A medium font ApplyFontOffsets has moved, with what it looked like afterwards: a rebind that meets the same
// font and data again leaves them, while a reloaded font (new objects, even at old addresses) is moved anew.
struct ShiftedFont {
    Lumo::ImageFont* font;
    Lumo::FontData* data;
    int paddingAfter;
    int layerOffsetAfter;
};
std::vector<ShiftedFont> gShiftedFonts;

int FirstLayerOffsetY(Lumo::FontData* data) {
    return data->layers.empty() ? 0 : data->layers.front().offsetY;
}

} // namespace

void MyApp::PreCmdLineHook() {
    // Without the archive every file is read from disk.
    Lumo::MountPackFile(kArchiveName, 0);
}

void MyApp::PreRegistryHook() {
    if (!ReadParamsFile())
        TerminateApp(1);
    mWindowed = !GetBoolean("FullScreen", false);
    LocalizeSwitch = GetBoolean("Localize", false);
    LoadLocalization();
    SetCheatMode(GetBoolean("Cheat", false));
}

bool MyApp::ReadParamsFile() {
    const std::string path = "properties/params.xml";
    Lumo::Buffer probe;
    if (!ReadBufferFromFile(path, probe, true)) {
        // The first file the game reads: when it is not there, neither is the rest, so say where the data was
        // looked for and whether the archive there is damaged.
        Lumo::UniString message =
            GetString("UNABLE_OPEN_PROPERTIES", Lumo::UniString("Unable to open properties file "));
        message += path;
        const std::string folder = Lumo::GetCurrentFolder();
        if (Lumo::PathExists(kArchiveName))
            message += Lumo::Format(": the archive %s in %s is damaged", kArchiveName, folder.c_str());
        else
            message +=
                Lumo::Format(": no game data in %s (neither %s nor %s)", folder.c_str(), kArchiveName, path.c_str());
        Popup(message.ToStdString(), false);
        return false;
    }
    // An empty file reads without a fault, as no parameters: the game would play on the defaults and nobody
    // would know why.
    const uint8_t* bytes = probe.Data();
    if (std::all_of(bytes, bytes + probe.ByteLength(), [](uint8_t c) { return std::isspace(c) != 0; })) {
        Popup(path + " is empty", false);
        return false;
    }
    return LoadProperties(path, true, false, true);
}

bool MyApp::LoadStringTable() {
    SetGameStringDefine("mac");
    if (!mInitDone) {
        // Before any window: an unreadable or empty table is shown and ends the program.
        LoadGameStrings("strings/strings.xml");
        return true;
    }
    std::string error;
    if (ReadGameStrings("strings/strings.xml", error))
        return true;
    EndAfterSaves(error);
    return false;
}

bool MyApp::LoadLocalization() {
    if (!LoadStringTable())
        return false;
    gItemChooser.BuildTable();
    mTrophyMgr->DefineTrophies();
    const Lumo::Localizer& table = GetGameStringTable();
    Lumo::LocalizeOptionsStrings(table, STR_OPTIONS_TITLE, STR_OPTIONS_LAST);
    Lumo::LocalizeProfileStrings(table, STR_PLAYER_DIALOGS_FIRST, STR_PLAYER_DIALOGS_LAST);
    SetString("HARDWARE_ACCEL_NOT_WORKING", GetGameString(STR_HARDWARE_ACCEL_NOT_WORKING));
    SetString("HARDWARE_ACCEL_CONFIRMATION", GetGameString(STR_HARDWARE_ACCEL_CONFIRMATION));
    SetString("HARDWARE_ACCEL_SWITCHED_ON", GetGameString(STR_HARDWARE_ACCEL_SWITCHED_ON));
    SetString("FATAL_ERROR", GetGameString(STR_ERROR));
    SetString("PLEASE_SET_COLOR_DEPTH", GetGameString(STR_PLEASE_SET_COLOR_DEPTH));
    Lumo::gDialogYesLabel = GetGameString(STR_YES);
    Lumo::gDialogNoLabel = GetGameString(STR_NO);
    Lumo::gDialogOkLabel = GetGameString(STR_OK);
    Lumo::gDialogCancelLabel = GetGameString(STR_CANCEL);
    const Lumo::UniString& separator = GetGameString(STR_THOUSANDS_SEPARATOR);
    Lumo::SetThousandsSeparator(separator.IsEmpty() ? 0 : uint16_t(separator.CharAt(0)));
    Lumo::gDialogSecondButtonLeft = IsHighResolution();
    return true;
}

void MyApp::HandleCmdLineParam(const std::string& name, const std::string& value) {
    if (name != "-playdlg") {
        LumoAppBase::HandleCmdLineParam(name, value);
        return;
    }
    Lumo::FileDialogRequest request(false);
    request.SetTitle("Choose Demo File");
    request.SetRememberKeys("FileDialog_DemoDir", "FileDialog_DemoName");
    if (!request.Show())
        TerminateApp(1);
    mDemoFileName = request.GetFileName();
    mPlaying = true;
    mRecording = false;
}

void MyApp::RegisterMusicTracks() {
    if (mMusicInterface == nullptr)
        return;
    bool mp3 = mMusicInterface->UsesMp3Music();
    if (!mp3) {
        const Lumo::LumoFileTable* table = Lumo::GetFileTable();
        mp3 = table != nullptr && table->Find("music_mp3/music.mp3") != nullptr;
    }
    if (mp3)
        Lumo::DebugLog("Using mp3s.");
    const std::string folder = mp3 ? "music_mp3/" : "music/";
    const std::string extension = mp3 ? ".mp3" : ".ogg";
    mMusicInterface->LoadMusic(0, folder + "music" + extension);
    for (int stage = 1; stage <= 8; ++stage)
        mMusicInterface->LoadMusic(stage, folder + "stage" + std::to_string(stage) + extension);
}

void MyApp::ReadUntilAccepted(const char* title, const std::function<Lumo::UniString()>& problem) {
    for (Lumo::UniString text = problem(); !text.IsEmpty(); text = problem()) {
        if (MsgBox(text, Lumo::UniString(title), 5) == Lumo::MB_RESULT_CANCEL)
            TerminateApp(1);
    }
}

// A catalogue that reads but holds no level would only fail at the first level's start.
Lumo::UniString MyApp::GameFileProblem() {
    const char* path = "levels/Game.xml";
    if (!mLevelParser->LoadGameFile(path))
        return mLevelParser->GetErrorText();
    if (mLevelParser->GetLevelCount() == 0)
        return Lumo::Format("No Level in %s", path);
    return Lumo::UniString();
}

// A coordinate file that reads but leaves an item without its record would draw it at the origin and sell it for
// nothing.
Lumo::UniString MyApp::CoordFileProblem() {
    const char* path = "levels/Coords.xml";
    if (!mCoordParser->LoadFile(path, false))
        return mCoordParser->GetErrorText();
    const int missing = mCoordParser->FirstItemWithoutRecord();
    if (missing != ITEM_NONE)
        return Lumo::Format("No Item record for %s in %s", ItemTypeName(missing), path);
    return Lumo::UniString();
}

int MyApp::InitHook() {
    Lumo::SetProfileDirectory("users/");
    Lumo::gMaxProfileNameLength = 30;
    ReadUntilAccepted("Game.xml error", [this] { return GameFileProblem(); });
    ReadUntilAccepted("Coords.xml error", [this] { return CoordFileProblem(); });
    mCoordParser->InstallTables();
    RegisterMusicTracks();
    LoadResourceManifest();
    for (const char* group : kStartupGroups) {
        if (!mResourceManager->LoadResources(group) || !BindResourceGroup(mResourceManager, group))
            ShowResourceError(true);
    }
    SetCursorImage(0, IMAGE_CURSOR_POINTER);
    SetCursorImage(1, IMAGE_CURSOR_HAND);
    SetCursorImage(3, IMAGE_CURSOR_TEXT);
    SetCursorImage(2, IMAGE_CURSOR_DRAGGING);
    mProfileMgr->LoadAndSelect(GetGameString(STR_DEFAULT_PLAYER_NAME));
    CheckCheatProfile();
    mHighScoreMgr->Load();
    ShowLoadingScreen();
    return 0;
}

void MyApp::ShowLoadingScreen() {
    LogAnalyticsScreen("Loading");
    RemoveScreens();
    auto* screen = new LoadingScreen(this);
    mLoadingScreen = screen;
    AddScreen(screen, true);
}

std::vector<std::string> MyApp::LoadingThreadGroups() {
    std::vector<std::string> groups;
    if (HasLanguageFontGroup()) {
        groups.push_back(GetLanguageFontGroupName());
        if (NeedsEuFontGroup())
            groups.emplace_back("Fonts_eu");
    }
    groups.emplace_back("LoadingThread");
    groups.emplace_back("MainMenu");
    if (IsTouchInterface())
        groups.emplace_back("MainMenu2");
    if (LocalizeSwitch || IsTouchInterface())
        groups.emplace_back("Localization");
    if (IsTouchInterface())
        groups.emplace_back("Touch");
    return groups;
}

void MyApp::LoadingThreadProc() {
    const std::vector<std::string> groups = LoadingThreadGroups();
    int total = 0;
    mNumLoadingThreadTasks = 0;
    for (const std::string& group : groups)
        total += mResourceManager->GetNumResources(group);
    mNumLoadingThreadTasks = total;
    for (const std::string& group : groups) {
        mResourceManager->StartLoadResources(group);
        while (mResourceManager->LoadNextResource()) {
            if (mShutdown)
                return;
            ++mCompletedLoadingThreadTasks;
        }
        if (mShutdown)
            return;
        // A failure here ends the game once the main thread has shown the message and saved.
        if (mResourceManager->HadError() || !BindResourceGroup(mResourceManager, group)) {
            ShowResourceError(true);
            return;
        }
    }
    SetUpFontsAndDialogSkin();
}

void ApplyFontOffsets() {
    if (!GetGameString(STR_KEEP_FONT_OFFSETS).IsEmpty())
        return;
    for (Lumo::Font* font : {FONT_MEDIUM, FONT_MEDIUM_OUTLINE, FONT_MEDIUM_OUTLINE_2}) {
        // A font of a group that was not loaded is not bound.
        auto* imageFont = dynamic_cast<Lumo::ImageFont*>(font);
        if (imageFont == nullptr || imageFont->fontData == nullptr)
            continue;
        imageFont->EnsurePrepared();
        Lumo::FontData* data = imageFont->fontData;
        bool fontDone = false;
        bool dataDone = false;
        for (const ShiftedFont& shifted : gShiftedFonts) {
            const bool sameData = shifted.data == data && shifted.layerOffsetAfter == FirstLayerOffsetY(data);
            dataDone = dataDone || sameData;
            fontDone = fontDone ||
                       (sameData && shifted.font == imageFont && shifted.paddingAfter == imageFont->mAscentPadding);
        }
        if (fontDone)
            continue;
        imageFont->mAscentPadding -= 6;
        if (!dataDone)
            imageFont->ShiftLayers(0, -6);
        gShiftedFonts.push_back({imageFont, data, imageFont->mAscentPadding, FirstLayerOffsetY(data)});
    }
}

void SetUpFontsAndDialogSkin() {
    ApplyFontOffsets();
    const std::string& code = CurrentLanguageCode();
    const bool eastAsian = code == "zh" || code == "ko" || code == "ja";
    // The nano font belongs to the localisation group, loaded only for localised play.
    BoardSmallFont = !eastAsian && FONT_NANO != nullptr ? FONT_NANO : FONT_SMALL;
    for (Lumo::Font* font : {FONT_TITLE, FONT_LABEL_SMALL, FONT_TIMES_BIG}) {
        if (font != nullptr)
            Lumo::ImageFont::SetFallbackData(font, nullptr, 0);
    }
    ClearImageMapCache();
    Lumo::CurrentDialogSkin() = new MyDialogSkin();
}

void MyApp::FinishLoading() {
    // A loading thread that failed has left the game ending; there is nothing to show.
    if (mPendingFatal)
        return;
    mLoadingThreadRunning = false;
    mWaitForVSync = false;
    if (FONT_TINY != nullptr)
        SetOverlayFont(FONT_TINY);
    if (mMusicInterface != nullptr && !mMusicInterface->IsPlaying(0)) {
        mMusicInterface->StopAllMusic();
        mMusicInterface->PlayMusic(0, 0, true);
        mCurrentMusicTrack = 0;
    }
    PlaySound(SOUND_GOAL);
    ShowMainMenu();
}

void MyApp::OnMakerLogoShown() {}

} // namespace Mervale
