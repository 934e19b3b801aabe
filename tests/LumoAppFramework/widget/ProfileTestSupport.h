// What the player-file tests share: an application with the test platform, the registry key and the profile
// folder "users/", and a profile subclass with a few fields of its own, a settable version and counters.
#pragma once

#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "widget/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ProfileTesting {

using ProfileApp = TestSupport::NamedApp;

// A game's profile in small: a score, a title and a list of numbers, version 3 unless changed, signed when
// asked. It counts the loads that failed and the data reads.
class TestProfile : public Lumo::Profile {
public:
    int GetVersion() override { return version; }
    void SyncData(Lumo::DataSync& sync) override {
        ++dataSyncs;
        seenVersion = sync.GetVersion();
        sync.SyncLong(score);
        sync.SyncText(title);
        Lumo::SyncIntVector(sync, numbers);
        digest = signFile;
    }
    void OnLoadFailed() override {
        ++loadFailures;
        score = 0;
        title = Lumo::UniString();
        numbers.clear();
    }
    void Reset() override { ++resets; }

    int version = 3;
    bool signFile = false;
    int32_t score = 0;
    Lumo::UniString title;
    std::vector<int32_t> numbers;
    int dataSyncs = 0;
    int seenVersion = -1;
    int loadFailures = 0;
    int resets = 0;
};

inline Lumo::Profile* CreateTestProfile() {
    return new TestProfile();
}

class ProfileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.mPlatform->Init();
        folder = env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
    }
    // Path of a file of the profile folder on disk.
    std::string InUsers(const std::string& name) const { return folder + "users/" + name; }
    // The names of the profile folder's files that start with the prefix.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        Lumo::ListFolder(folder + "users/", names, false);
        std::vector<std::string> found;
        for (const std::string& name : names)
            if (name.compare(0, prefix.size(), prefix) == 0)
                found.push_back(name);
        return found;
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    ProfileApp app;
    std::string folder;
};

} // namespace ProfileTesting
