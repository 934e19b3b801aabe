// The game folder of the resource tests: images, a sound and the manifest copied from the fixtures into a scratch
// folder made the working folder, and an application on the test platform whose sound manager mixes into the
// manual audio output.
#pragma once

#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ResourceTest {

class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    std::string operator/(const std::string& name) const { return mDir / name; }
    // Copies tests/fixtures/<fixture> to the path inside the folder.
    void Copy(const std::string& fixture, const std::string& path) const;

private:
    TestUtil::TempDir mDir;
    std::string mPreviousFolder;
};

class ResourceLoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Error() const { return mApp->mResourceManager->GetErrorText().ToStdString(); }
    Lumo::ResourceManager& Resources() { return *mApp->mResourceManager; }

    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    std::unique_ptr<GameFolder> mFolder;
    std::unique_ptr<Lumo::LumoAppBase> mApp;
};

} // namespace ResourceTest
