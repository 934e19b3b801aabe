// Reading the resource manifest: groups, defaults and parameter substitution, the attributes of images, sounds
// and fonts, redefinition on a reparse, and every parse error with its file and line.
#include "TestUtil.h"
#include "graphics/ImageAnimInfo.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

using namespace Lumo;
using Res = ResourceManager;

namespace {

// Resolves a manifest name to its fixture path under "resources/".
std::string Manifest(const std::string& name) {
    return TestUtil::FixturePath("resources/" + name);
}

// Searches the group's list linearly by exact id; null for an unknown group or id.
Res::BaseRes* Find(ResourceManager& manager, const std::string& group, const std::string& id) {
    Res::ResList* list = manager.GetGroupResources(group);
    if (!list)
        return nullptr;
    for (Res::BaseRes* record : *list) {
        if (record->mId == id)
            return record;
    }
    return nullptr;
}

// Records a test failure when the id is missing; the static_cast does not check the record's kind,
// so the caller must ask for the type the manifest declares.
template <class T> T* FindAs(ResourceManager& manager, const std::string& group, const std::string& id) {
    Res::BaseRes* record = Find(manager, group, id);
    EXPECT_NE(record, nullptr) << id;
    return static_cast<T*>(record);
}

class ResourceManifestTest : public ::testing::Test {
protected:
    // Each fixture test reads defaults.xml afresh; the parse must succeed or the test stops there.
    void SetUp() override { ASSERT_TRUE(mManager.ParseResourcesFile(Manifest("defaults.xml"))) << Error(); }
    std::string Error() { return mManager.GetErrorText().ToStdString(); }

    // Built with no application, the manager only parses; nothing is loaded.
    ResourceManager mManager{nullptr};
};

TEST_F(ResourceManifestTest, DefaultsGiveFoldersAndIdPrefixes) {
    auto* image = FindAs<Res::ImageRes>(mManager, "Init", "IMG_A");
    EXPECT_EQ(image->mPath, "images/a");
    EXPECT_EQ(image->mGroup, "Init");
    // The second substitution of a name is ignored unless forced.
    auto* click = FindAs<Res::SoundRes>(mManager, "Init", "SND_CLICK");
    EXPECT_EQ(click->mPath, "audio/click");
    EXPECT_DOUBLE_EQ(click->mVolume, 0.5);
    EXPECT_EQ(click->mPan, -20);
    // The sound id stays -1 because parsing assigns none.
    EXPECT_EQ(click->mSoundId, -1);
    // Defaults for another platform are ignored.
    auto* beep = FindAs<Res::SoundRes>(mManager, "Init", "SND_BEEP");
    EXPECT_EQ(beep->mPath, "audio/beep");
    // No default applies here, so the volume keeps -1.0.
    EXPECT_DOUBLE_EQ(beep->mVolume, -1.0);
}

TEST_F(ResourceManifestTest, GroupsWhoseNamesDifferInCaseShareOneList) {
    ASSERT_NE(mManager.GetGroupResources("INIT"), nullptr);
    EXPECT_EQ(mManager.GetGroupResources("INIT"), mManager.GetGroupResources("init"));
    // One list of 15 records serves every spelling of the group name.
    EXPECT_EQ(mManager.GetGroupResources("Init")->size(), 15u);
    // Counting compares the group text exactly and leaves program resources out.
    EXPECT_EQ(mManager.GetNumResources("Init"), 3);
    // The two exact spellings count 3 and 11 records, and "" gives 15.
    EXPECT_EQ(mManager.GetNumResources("init"), 11);
    EXPECT_EQ(mManager.GetNumResources(""), 15);
    // Per kind for "init": 7 images + 1 sound + 3 fonts = 11, the same as GetNumResources("init").
    EXPECT_EQ(mManager.GetNumImages("init"), 7);
    EXPECT_EQ(mManager.GetNumSounds("init"), 1);
    EXPECT_EQ(mManager.GetNumFonts("init"), 3);
    EXPECT_EQ(mManager.GetGroupResources("Nothing"), nullptr);
}

// FLAGS1 gets two flag bits and the alpha lookup; FLAGS2 gets two other bits and no alpha lookup;
// SURFACE gets a native surface and the alpha lookup.
TEST_F(ResourceManifestTest, FlagWordsAreFoundAnywhereAndOnlyTheFirstOfTheLastThreeCounts) {
    auto* both = FindAs<Res::ImageRes>(mManager, "init", "FLAGS1");
    EXPECT_EQ(both->mTextureFlags, 8 | 0x20000);
    EXPECT_TRUE(both->mLookForAlphaImage);
    auto* noAlpha = FindAs<Res::ImageRes>(mManager, "init", "FLAGS2");
    EXPECT_EQ(noAlpha->mTextureFlags, 16 | 1);
    EXPECT_FALSE(noAlpha->mLookForAlphaImage);
    auto* surface = FindAs<Res::ImageRes>(mManager, "init", "SURFACE");
    EXPECT_TRUE(surface->mNativeSurface);
    EXPECT_TRUE(surface->mLookForAlphaImage);
}

// The frame map {0,1,1} and the delays come from the manifest's animation attributes over the
// 4-row cel grid.
TEST_F(ResourceManifestTest, AnimationsAreComputedFromTheCelGrid) {
    auto* loop = FindAs<Res::ImageRes>(mManager, "init", "ANIM");
    EXPECT_EQ(loop->mRows, 4);
    EXPECT_EQ(loop->mAnimInfo.mType, 3);
    EXPECT_EQ(loop->mAnimInfo.mFrameDelay, 5);
    EXPECT_EQ(loop->mAnimInfo.mFrameMap, (std::vector<int32_t>{0, 1, 1}));
    // "3,,5": the empty field is a 0, which the computation turns into the frame delay.
    EXPECT_EQ(loop->mAnimInfo.mPerFrameDelays, (std::vector<int32_t>{3, 5, 5}));
    // The total time is the sum of the per-frame delays: 3 + 5 + 5 = 13.
    EXPECT_EQ(loop->mAnimInfo.mTotalTime, 13);
    auto* ping = FindAs<Res::ImageRes>(mManager, "init", "PING");
    EXPECT_EQ(ping->mAnimInfo.mType, ANIM_PING_PONG);
    // Ping-pong over three frames walks 0,1,2 and returns through 1, giving four entries; only the
    // first delay is 7.
    EXPECT_EQ(ping->mAnimInfo.mFrameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    EXPECT_EQ(ping->mAnimInfo.mPerFrameDelays, (std::vector<int32_t>{7, 1, 1, 1}));
}

// Checks a plain image's grid and defaults, every alpha and palette attribute, and the program and
// empty flags.
TEST_F(ResourceManifestTest, ImageAttributes) {
    auto* plain = FindAs<Res::ImageRes>(mManager, "init", "PLAIN");
    EXPECT_EQ(plain->mRows, 2);
    EXPECT_EQ(plain->mCols, 3);
    EXPECT_EQ(plain->mAnimInfo.mType, ANIM_NONE);
    EXPECT_FALSE(plain->mPalettise);
    auto* alpha = FindAs<Res::ImageRes>(mManager, "init", "ALPHA");
    EXPECT_EQ(alpha->mAlphaImage, "al_mask");
    EXPECT_EQ(alpha->mAlphaGrid, "grid");
    EXPECT_EQ(alpha->mVariant, "v1");
    EXPECT_EQ(alpha->mAlphaColor, 0x00FF00);
    EXPECT_EQ(alpha->mMinAlpha16, 40);
    EXPECT_TRUE(alpha->mPalettise);
    EXPECT_TRUE(alpha->mPurgeBits);
    EXPECT_TRUE(FindAs<Res::ImageRes>(mManager, "init", "PROGRAM")->mFromProgram);
    EXPECT_TRUE(FindAs<Res::SoundRes>(mManager, "init", "QUIET")->mEmpty);
}

TEST_F(ResourceManifestTest, SystemAndReferenceFonts) {
    auto* system = FindAs<Res::FontRes>(mManager, "init", "SYS");
    EXPECT_TRUE(system->mSystemFont);
    EXPECT_EQ(system->mPath, "Verdana");
    EXPECT_EQ(system->mPointSize, 12);
    EXPECT_TRUE(system->mBold) << "present at all, whatever its value";
    EXPECT_FALSE(system->mItalic);
    EXPECT_EQ(system->mShadowX, 2);
    EXPECT_EQ(system->mShadowY, -3);
    EXPECT_EQ(system->mOutline, 1);
    // The colour is cast to uint32_t so it compares as one packed value.
    EXPECT_EQ(uint32_t(system->mOutlineColor), 0x80FF0000u);
    EXPECT_FALSE(FindAs<Res::FontRes>(mManager, "init", "PLAINSYS")->mBold);
    auto* copy = FindAs<Res::FontRes>(mManager, "init", "COPY");
    // A reference font keeps "!ref:" and the target id in its path.
    EXPECT_EQ(copy->mPath, "!ref:SYS");
    EXPECT_EQ(copy->mTextureMode, 2);
}

TEST(ResourceManifest, AReparseRedefinesInPlace) {
    ResourceManager reparsed(nullptr);
    // The first parse of this manifest redefines nothing: the same id twice is an error.
    EXPECT_FALSE(reparsed.ParseResourcesFile(Manifest("redefine.xml")));
    EXPECT_EQ(reparsed.GetErrorText().ToStdString(), "Resource already defined. (" + Manifest("redefine.xml") + ":4)");
    // A reparse lets the second declaration take the first record over, where it was declared.
    ASSERT_TRUE(reparsed.ReparseResourcesFile(Manifest("redefine.xml")));
    auto* image = FindAs<Res::ImageRes>(reparsed, "Init", "A");
    EXPECT_EQ(image->mPath, "second");
    EXPECT_EQ(image->mRows, 1) << "reset by the redefinition";
    EXPECT_EQ(image->mVariant, "keep") << "the texts after the cel grid were not read";
    // One record in the group: the redefinition replaced the first in place rather than adding a
    // second.
    EXPECT_EQ(reparsed.GetGroupResources("Init")->size(), 1u);
}

// One manifest that must fail to parse; a line of 0 means only a non-empty text is required.
struct ErrorCase {
    const char* file;
    const char* message;
    int line;
};

TEST(ResourceManifest, ErrorsNameTheirFileAndLine) {
    const ErrorCase cases[] = {
        {"bad_root.xml", "Expecting ResourceManifest tag", 1},
        {"bad_top_section.xml", "Invalid Section 'Stuff'", 4},
        {"bad_no_group_id.xml", "id parameter required", 2},
        {"bad_empty_group_id.xml", "No id specified.", 2},
        {"bad_text.xml", "Element Not Expected 'loose words'", 4},
        {"bad_group_section.xml", "Invalid Section 'Bogus'", 4},
        {"bad_unclosed_group.xml", "Never got Resources end tag.", 4},
        {"bad_no_path.xml", "path parameter required", 4},
        {"bad_nested.xml", "Expecting end element", 3},
        {"bad_duplicate.xml", "Resource already defined.", 4},
        {"bad_anim.xml", "Invalid animation type.", 3},
        {"bad_sysfont_size.xml", "SysFont needs point size", 3},
        {"bad_int.xml", "Integer expected", 3},
        {"bad_cels.xml", "Invalid rows or cols.", 3},
        {"missing.xml", "", 0},
    };
    // A fresh manager per case, so no error text carries over between files.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.file);
        ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.ParseResourcesFile(Manifest(c.file)));
        EXPECT_TRUE(manager.HadError());
        // With a line given, the text must read exactly "message (path:line)".
        if (c.line > 0) {
            EXPECT_EQ(manager.GetErrorText().ToStdString(),
                      std::string(c.message) + " (" + Manifest(c.file) + ":" + std::to_string(c.line) + ")");
        } else {
            EXPECT_FALSE(manager.GetErrorText().IsEmpty());
        }
    }
}

// An XML declaration before the root must not count as an unexpected element.
TEST(ResourceManifest, AnXmlDeclarationBeforeTheRootIsPassedOver) {
    ResourceManager manager(nullptr);
    EXPECT_TRUE(manager.ParseResourcesFile(Manifest("declaration.xml"))) << manager.GetErrorText().ToStdString();
    EXPECT_EQ(manager.GetNumImages("Init"), 1);
}

// Groups read before the invalid section remain; the group after it never appears.
TEST(ResourceManifest, AnInvalidTopSectionEndsTheReadingThere) {
    ResourceManager manager(nullptr);
    EXPECT_FALSE(manager.ParseResourcesFile(Manifest("bad_top_section.xml")));
    EXPECT_NE(manager.GetGroupResources("Init"), nullptr);
    EXPECT_EQ(manager.GetGroupResources("Never"), nullptr);
}

// The image parsed before the failing record is kept, so a failed parse can leave a partly filled
// manager.
TEST(ResourceManifest, RecordsBeforeAnErrorStay) {
    ResourceManager manager(nullptr);
    EXPECT_FALSE(manager.ParseResourcesFile(Manifest("bad_no_path.xml")));
    EXPECT_EQ(manager.GetNumImages("Init"), 1);
}

} // namespace
