// The game's resource groups load from a folder holding only Mervale.pak through the resource manager, as the
// game loads them, and then every id of the group answers its throwing lookup: pictures with their table size
// and cel rows, sounds with an id of the sound manager, fonts as bitmap fonts.
#include "DataSet.h"

#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "audio/backend/AudioDevice.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/Paths.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace Lumo;

namespace {

// The groups of the binding with their numbers of ids (images, sounds and fonts together; the manifest test
// checks each kind).
struct BindingGroup {
    // Group name, passed to the resource manager and matched against the group of each id that
    // ReadIds returns.
    const char* name;
    // Expected both from GetNumResources before loading and as the count of this group's ids in
    // ReadIds, so the binding and the id list must agree.
    int resources;
};

const BindingGroup kBindingGroups[] = {
    {"Init", 7},       {"Wexal", 4},    {"LoadingScreen", 13}, {"LoadingThread", 452}, {"MainMenu", 19},
    {"MainMenu2", 14}, {"Help", 9},     {"Mode", 21},          {"Fame", 28},           {"Story", 33},
    {"StoryEnd", 9},   {"Trophy", 16},  {"Touch", 26},         {"Localization", 33},   {"Fonts_eu", 3},
    {"Fonts_ru", 3},   {"Fonts_ja", 3}, {"Fonts_ko", 3},       {"Fonts_zh", 3},
};

// Lets gtest print a parameter by its group name.
void PrintTo(const BindingGroup& row, std::ostream* out) {
    *out << row.name;
}

class GroupLoading : public testing::TestWithParam<BindingGroup> {
protected:
    // The steps run in order: manual audio output is switched on before the app exists, the cache
    // folder lies inside the mounted archive's folder, and the mixer sound manager is given to the
    // test platform before Init runs.
    void SetUp() override {
        REQUIRE_DATA_SET();
        SetManualAudioOutput(true);
        mArchive.reset(new DataSet::MountedArchive());
        ASSERT_TRUE(mArchive->Mounted());
        SetCacheFolder(mArchive->Folder() + "/cached/");
        mApp.reset(new LumoAppBase());
        TestSupport::TestEnvironment::PlatformOf(*mApp)->mSoundToMake = new MixerSoundManager(mApp.get());
        mApp->Init();
        ASSERT_TRUE(Resources().ParseResourcesFile("properties/resources.xml")) << Error();
    }
    // Undoes SetUp in reverse: the app goes before the archive it reads from, and manual audio
    // output is switched off last.
    void TearDown() override {
        mApp.reset();
        mArchive.reset();
        SetManualAudioOutput(false);
    }
    ResourceManager& Resources() { return *mApp->mResourceManager; }
    std::string Error() { return Resources().GetErrorText().ToStdString(); }

    // Declared before the archive and the app, so these are built first and destroyed last.
    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::unique_ptr<LumoAppBase> mApp;
};

TEST_P(GroupLoading, LoadsAndEveryIdAnswersItsLookup) {
    const BindingGroup& group = GetParam();
    // An image id with no picture row gets a default Picture from operator[] below, and its size
    // checks fail.
    std::map<std::string, DataSet::Picture> pictures;
    for (const DataSet::Picture& p : DataSet::ReadPictures())
        pictures[p.name] = p;

    EXPECT_EQ(Resources().GetNumResources(group.name), group.resources);
    bool loaded = Resources().LoadResources(group.name);
    // Message boxes shown during the load are added to the failure text, since the error text
    // alone may not explain it.
    std::string alerts;
    for (const auto& box : TestSupport::TestEnvironment::PlatformOf(*mApp)->mMessageBoxes)
        alerts += box.text + "\n";
    ASSERT_TRUE(loaded) << Error() << "\n" << alerts;
    EXPECT_TRUE(Resources().IsGroupLoaded(group.name));

    // Counted so that the final check finds as many ids in the list as the group holds.
    int ids = 0;
    for (const DataSet::Id& id : DataSet::ReadIds()) {
        if (id.group != group.name)
            continue;
        ++ids;
        SCOPED_TRACE(id.name);
        // A lookup that throws fails only this id, and the loop goes on with the next one.
        try {
            if (id.kind == "image") {
                SharedImageHandle handle = Resources().GetImageThrow(id.name);
                Image* image = handle.GetImage();
                ASSERT_NE(image, nullptr);
                const DataSet::Picture& p = pictures[id.name];
                EXPECT_EQ(image->mWidth, p.width);
                EXPECT_EQ(image->mHeight, p.height);
                EXPECT_EQ(image->mRows, p.rows);
            } else if (id.kind == "sound") {
                // A valid sound id from the sound manager is never negative.
                EXPECT_GE(Resources().GetSoundThrow(id.name), 0);
            } else {
                Font* font = Resources().GetFontThrow(id.name);
                ASSERT_NE(font, nullptr);
                // A font that is not an ImageFont casts to null and fails here.
                auto* bitmap = dynamic_cast<ImageFont*>(font);
                ASSERT_NE(bitmap, nullptr) << "a system-font stand-in";
                EXPECT_GT(bitmap->StringWidth(UniString("0123456789")), 0) << "every font draws the digits";
            }
        } catch (const ResourceManagerException& e) {
            ADD_FAILURE() << e.GetMessage().ToStdString();
        }
    }
    EXPECT_EQ(ids, group.resources);
}

// Each test is named after its group, for example
// Groups/GroupLoading.LoadsAndEveryIdAnswersItsLookup/Init.
INSTANTIATE_TEST_SUITE_P(Groups, GroupLoading, testing::ValuesIn(kBindingGroups),
                         [](const testing::TestParamInfo<BindingGroup>& row) { return std::string(row.param.name); });

} // namespace
