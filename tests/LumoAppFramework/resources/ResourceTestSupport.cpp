#include "ResourceTestSupport.h"

#include "audio/MixerSoundManager.h"
#include "audio/backend/AudioDevice.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/Paths.h"

namespace ResourceTest {

GameFolder::GameFolder() : mPreviousFolder(Lumo::GetCurrentFolder()) {
    Copy("images/png_rgb.png", "images/opaque.png");
    Copy("images/png_rgba.png", "images/alpha.png");
    Copy("images/png_rgb.png", "images/vanishing.png");
    Copy("images/png_rgb.png", "images/grid.png");
    Copy("images/png_rgb.png", "images/lazy.png");
    Copy("sounds/tone1k.wav", "sounds/tone.wav");
    Copy("resources/load.xml", "properties/resources.xml");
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
    TestSupport::TestEnvironment::PlatformOf(*mApp)->mSoundToMake = new Lumo::MixerSoundManager(mApp.get());
    mApp->Init();
    ASSERT_TRUE(mApp->mResourceManager->ParseResourcesFile("properties/resources.xml")) << Error();
}

void ResourceLoadTest::TearDown() {
    mApp.reset();
    mFolder.reset();
    RemovePakInterface();
    Lumo::DeleteFileTable();
    Lumo::SetManualAudioOutput(false);
}

} // namespace ResourceTest
