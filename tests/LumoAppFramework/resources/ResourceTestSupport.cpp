/*
 * Builds a scratch game folder and an application for the resource loading tests. GameFolder's
 * constructor copies fixture files under new names into its temporary directory and writes a small
 * font strip file. It then makes that directory the working folder and sets the cache folder
 * inside it; the destructor restores the earlier working folder. ResourceLoadTest::SetUp enables
 * manual audio output, builds the folder and then the app, and requires the manifest to parse.
 * TearDown undoes these steps in reverse order.
 */
#include "ResourceTestSupport.h"

#include "audio/backend/AudioDevice.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/Paths.h"

namespace ResourceTest {

// The previous folder is captured in the initializer, before the constructor body changes the
// working folder.
GameFolder::GameFolder() : mPreviousFolder(Lumo::GetCurrentFolder()) {
    Copy("images/png_rgb.png", "images/opaque.png");
    Copy("images/png_rgba.png", "images/alpha.png");
    Copy("images/png_rgb.png", "images/vanishing.png");
    Copy("images/png_rgb.png", "images/grid.png");
    Copy("images/png_rgb.png", "images/lazy.png");
    Copy("sounds/tone1k.wav", "sounds/tone.wav");
    Copy("resources/load.xml", "properties/resources.xml");
    for (const char* file : {"TestFont.txt", "TestFont.png", "TestFont_outline.png", "TestFont-line.png"})
        Copy(std::string("fonts/") + file, std::string("fonts/") + file);
    Copy("fonts/TestFont.txt", "fonts/gone.txt");
    TestUtil::WriteFileText(mDir / "fonts/strip.txt", "6 20 a 10 b 12 c 9");
    Lumo::ChangeFolder(mDir.Path());
    Lumo::SetCacheFolder(mDir / "cached/");
}

GameFolder::~GameFolder() {
    Lumo::ChangeFolder(mPreviousFolder);
}

void GameFolder::Copy(const std::string& fixture, const std::string& path) const {
    TestUtil::WriteFileBytes(mDir / path, TestUtil::ReadFileBytes(TestUtil::FixturePath(fixture)));
}

void ResourceLoadTest::SetUp() {
    Lumo::SetManualAudioOutput(true);
    mFolder.reset(new GameFolder());
    mApp.reset(new Lumo::LumoAppBase());
    // The platform is given the mixer sound manager before Init, so that Init can pick it up.
    TestSupport::TestEnvironment::PlatformOf(*mApp)->mSoundToMake = new Lumo::MixerSoundManager(mApp.get());
    mApp->Init();
    ASSERT_TRUE(mApp->mResourceManager->ParseResourcesFile("properties/resources.xml")) << Error();
}

void ResourceLoadTest::TearDown() {
    // The app is destroyed while its game folder still exists; the folder goes next, then the
    // global file state.
    mApp.reset();
    mFolder.reset();
    RemovePakInterface();
    Lumo::DeleteFileTable();
    Lumo::SetManualAudioOutput(false);
}

} // namespace ResourceTest
