// Loading the manifest's groups: images, sounds and fonts come alive, lookups find or refuse them, failures are
// reported (again, for a group that failed part-way), the reload from disk gives stand-ins for what vanished,
// and a damaged image in the archive still loads its group.
#include "ArchiveWriter.h"
#include "ResourceTestSupport.h"
#include "audio/DefSoundManager.h"
#include "base/FileUtils.h"
#include "base/LumoFileTablePak.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/NativeImage.h"
#include "graphics/SysFont.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Lumo;
using namespace ResourceTest;
using namespace TestSupport;

namespace {

// Returns the ResourceManagerException text, or "(nothing thrown)" when the lookup returns
// normally; any other exception type passes through to the test.
std::string ThrownMessage(const std::function<void()>& lookup) {
    try {
        lookup();
    } catch (const ResourceManagerException& e) {
        return e.GetMessage().ToStdString();
    }
    return "(nothing thrown)";
}

TEST_F(ResourceLoadTest, AGroupLoadsItsImagesSoundsAndFonts) {
    ResourceManager& resources = Resources();
    // Group names match without regard to case: loaded as "Init", queried as "INIT".
    ASSERT_TRUE(resources.LoadResources("Init")) << Error();
    EXPECT_TRUE(resources.IsGroupLoaded("INIT"));

    Image* opaque = resources.GetImageThrow("IMAGE_OPAQUE");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->mWidth, 2);
    EXPECT_EQ(opaque->mHeight, 1);
    Image* alpha = resources.GetImageThrow("IMAGE_ALPHA");
    EXPECT_EQ(alpha->mWidth, 3);
    EXPECT_EQ(alpha->mRows, 2);
    // The same file through another record is the same shared image.
    EXPECT_EQ(resources.GetImage("IMAGE_OPAQUE").GetImage(), opaque);
    Image* blank = resources.GetImageThrow("IMAGE_BLANK");
    EXPECT_EQ(blank->mWidth, 1);
    EXPECT_EQ(blank->mHeight, 1);

    // The group's sound is expected at id 255, and the sound manager keeps the volume and pan from
    // its record.
    const int tone = resources.GetSoundThrow("SOUND_TONE");
    EXPECT_EQ(tone, 255);
    auto* sounds = dynamic_cast<DefSoundManager*>(mApp->mSoundManager);
    ASSERT_NE(sounds, nullptr);
    EXPECT_DOUBLE_EQ(sounds->GetSoundInfo(tone)->mBaseVolume, 0.5);
    EXPECT_EQ(sounds->GetSoundInfo(tone)->mBasePan, 10);
    EXPECT_NE(mApp->mSoundManager->GetSoundInstance(tone), nullptr);
    // This record yields -2, a value apart from the -1 the other tests get for sounds that are
    // absent.
    EXPECT_EQ(resources.GetSoundThrow("SOUND_NONE"), -2);

    auto* system = dynamic_cast<SysFont*>(resources.GetFontThrow("FONT_SYS"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->mPointSize, 10);
    EXPECT_TRUE(system->mShadow);
    EXPECT_EQ(system->mShadowColor.ToPacked(), 0x40102030u);
    Font* copy = resources.GetFontThrow("FONT_COPY");
    // The reference gives a separate SysFont object, not FONT_SYS's pointer.
    EXPECT_NE(copy, system);
    EXPECT_NE(dynamic_cast<SysFont*>(copy), nullptr);

    // A second load loads nothing.
    ASSERT_TRUE(resources.LoadResources("Init"));
    // Unchanged pointers after the second load show that nothing was rebuilt.
    EXPECT_EQ(resources.GetImageThrow("IMAGE_OPAQUE").GetImage(), opaque);
    EXPECT_EQ(resources.GetFontThrow("FONT_SYS"), system);
    EXPECT_EQ(resources.GetSoundThrow("SOUND_TONE"), tone);
}

// No group is loaded in this test, so each throwing lookup fails.
TEST_F(ResourceLoadTest, ThrowingLookupsNeverLoad) {
    ResourceManager& resources = Resources();
    EXPECT_EQ(ThrownMessage([&] { resources.GetImageThrow("IMAGE_OPAQUE"); }),
              "Image resource not found: IMAGE_OPAQUE");
    EXPECT_EQ(ThrownMessage([&] { resources.GetSoundThrow("SOUND_TONE"); }), "Sound resource not found: SOUND_TONE");
    EXPECT_EQ(ThrownMessage([&] { resources.GetFontThrow("FONT_SYS"); }), "Font resource not found: FONT_SYS");
    EXPECT_EQ(ThrownMessage([&] { resources.GetImageThrow("NO_SUCH_ID"); }), "Image resource not found: NO_SUCH_ID");
    // A failed lookup also leaves its text as the manager's error text, holding only the latest
    // one.
    EXPECT_EQ(Error(), "Image resource not found: NO_SUCH_ID");
    // Program resources are asked for only when allowed to be missing.
    EXPECT_EQ(ThrownMessage([&] { resources.GetImageThrow("IMAGE_CODE"); }), "Image resource not found: IMAGE_CODE");
    // Once missing program resources are allowed, IMAGE_CODE gives an empty image and SOUND_CODE
    // gives -1 instead of throwing.
    resources.SetAllowMissingProgramResources(true);
    EXPECT_TRUE(resources.GetImageThrow("IMAGE_CODE").IsEmpty());
    EXPECT_EQ(resources.GetSoundThrow("SOUND_CODE"), -1);
    // The loading lookups load, except what the program supplies.
    EXPECT_EQ(resources.GetSound("SOUND_CODE"), -1);
    // GetImage and GetSound load on demand, unlike the Throw forms above.
    EXPECT_NE(resources.GetImage("IMAGE_OPAQUE").GetImage(), nullptr);
    EXPECT_NE(resources.GetSound("SOUND_TONE"), -1);
    // A reference to a font that is not loaded fails until that font is.
    EXPECT_EQ(resources.GetFont("FONT_COPY"), nullptr);
    EXPECT_NE(resources.GetFont("FONT_SYS"), nullptr);
    // FONT_COPY now resolves because the previous GetFont loaded FONT_SYS.
    EXPECT_NE(resources.GetFont("FONT_COPY"), nullptr);
}

// Loading stops at the first failure: records before it stay loaded, later ones are never reached,
// and each retry reports the same text.
TEST_F(ResourceLoadTest, AGroupThatFailsPartWayFailsAgainWithItsFirstText) {
    ResourceManager& resources = Resources();
    const std::string expected = "Failed to load image: images/missing";
    EXPECT_FALSE(resources.LoadResources("Broken"));
    EXPECT_EQ(Error(), expected);
    EXPECT_FALSE(resources.GetImageIfLoaded("IMAGE_FIRST").IsEmpty());
    EXPECT_TRUE(resources.GetImageIfLoaded("IMAGE_AFTER").IsEmpty()) << "loading stopped at the failure";
    // Two retries show the text is neither cleared nor replaced and the group never counts as
    // loaded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(resources.LoadResources("Broken")) << attempt;
        EXPECT_EQ(Error(), expected) << attempt;
        EXPECT_FALSE(resources.IsGroupLoaded("Broken"));
    }
    // Once the file is there the group loads.
    mFolder->Copy("images/png_rgb.png", "images/missing.png");
    // Unreferenced shared images are dropped before the retry so the newly copied file is read.
    mApp->FreeUnreferencedSharedImages();
    EXPECT_TRUE(resources.LoadResources("Broken")) << Error();
    EXPECT_FALSE(resources.GetImageIfLoaded("IMAGE_AFTER").IsEmpty());
}

// Each pass repeats both failures, so the texts must be the same on the second attempt.
TEST_F(ResourceLoadTest, SoundAndReferenceFailuresAreReported) {
    ResourceManager& resources = Resources();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(resources.LoadResources("Sounds"));
        EXPECT_EQ(Error(), "Failed to load sound: sounds/missing");
        EXPECT_FALSE(resources.LoadResources("Refs"));
        EXPECT_EQ(Error(), "Ref font not found: FONT_NOWHERE");
    }
    // A reference whose target font is absent gives null from GetFont rather than throwing.
    EXPECT_EQ(resources.GetFont("FONT_DANGLING"), nullptr);
}

// DeleteResources is called with "init" yet unloads "Init"; afterwards every if-loaded lookup is
// empty, -1 or null.
TEST_F(ResourceLoadTest, DeletedGroupsLoadAgain) {
    ResourceManager& resources = Resources();
    ASSERT_TRUE(resources.LoadResources("Init"));
    resources.DeleteResources("init");
    EXPECT_FALSE(resources.IsGroupLoaded("Init"));
    EXPECT_TRUE(resources.GetImageIfLoaded("IMAGE_OPAQUE").IsEmpty());
    EXPECT_EQ(resources.GetSoundIfLoaded("SOUND_TONE"), -1);
    EXPECT_EQ(resources.GetFontIfLoaded("FONT_SYS"), nullptr);
    // Zero sounds means deleting the group released the sound it loaded.
    EXPECT_EQ(mApp->mSoundManager->GetNumSounds(), 0);
    ASSERT_TRUE(resources.LoadResources("Init"));
    // Reloading gives the sound id 255 again.
    EXPECT_EQ(resources.GetSoundThrow("SOUND_TONE"), 255);
}

// A replacement takes over the record of a known id; own and font are not deleted by the test
// after they are handed over.
TEST_F(ResourceLoadTest, ReplacementsTakeOverTheRecord) {
    ResourceManager& resources = Resources();
    ASSERT_TRUE(resources.LoadResources("Init"));
    // An id absent from the manifest is refused.
    EXPECT_FALSE(resources.ReplaceImage("NO_SUCH_ID", nullptr));
    NativeImage* own = new MemoryNativeImage(gApp->mDisplay);
    own->Create(4, 4);
    ASSERT_TRUE(resources.ReplaceImage("IMAGE_CODE", own));
    EXPECT_EQ(resources.GetImageThrow("IMAGE_CODE").GetImage(), own);
    // Replacing SOUND_TONE with id 3 releases the loaded sound, leaving the manager with zero
    // sounds.
    ASSERT_TRUE(resources.ReplaceSound("SOUND_TONE", 3));
    EXPECT_EQ(mApp->mSoundManager->GetNumSounds(), 0) << "the old sound was released";
    EXPECT_EQ(resources.GetSoundThrow("SOUND_TONE"), 3);
    SysFont* font = new SysFont("Other", 8, false, false, false);
    ASSERT_TRUE(resources.ReplaceFont("FONT_SYS", font));
    EXPECT_EQ(resources.GetFontThrow("FONT_SYS"), font);
    // ReplaceFont with no font clears the record, so the if-loaded lookup then gives null.
    ASSERT_TRUE(resources.ReplaceFont("FONT_SYS"));
    EXPECT_EQ(resources.GetFontIfLoaded("FONT_SYS"), nullptr);
}

// One group holds fonts from a descriptor file, from an image strip and as a reference to another
// font.
TEST_F(ResourceLoadTest, FontsLoadFromDescriptorsStripsAndReferences) {
    ResourceManager& resources = Resources();
    ASSERT_TRUE(resources.LoadResources("Fonts")) << Error();
    auto* main = dynamic_cast<ImageFont*>(resources.GetFontThrow("FONT_MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->fontData->loaded);
    EXPECT_GT(main->StringWidth(UniString("Mervale")), 0);
    // FONT_MAIN keeps its images while FONT_TAGGED purges them; the tags keep their manifest
    // order.
    EXPECT_FALSE(main->purgeImages);

    auto* tagged = dynamic_cast<ImageFont*>(resources.GetFontThrow("FONT_TAGGED"));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tags, (std::vector<std::string>{"OUTLINE", "OTHER"}));
    EXPECT_FLOAT_EQ(tagged->scale, 1.5f);
    EXPECT_TRUE(tagged->prepared);
    EXPECT_TRUE(tagged->purgeImages);

    auto* strip = dynamic_cast<ImageFont*>(resources.GetFontThrow("FONT_STRIP"));
    ASSERT_NE(strip, nullptr);
    // Character widths of the strip font come from its image, 12 for 'b'.
    EXPECT_EQ(strip->CharWidth('b'), 12);
    EXPECT_EQ(strip->CharWidth('B'), 12) << "capitals borrow the small letters";

    Font* like = resources.GetFontThrow("FONT_LIKE_MAIN");
    EXPECT_NE(like, main);
    // The reference font is a distinct object that shares FONT_MAIN's font data.
    EXPECT_EQ(dynamic_cast<ImageFont*>(like)->fontData, main->fontData);

    // Unloading deletes the fonts and the strip image; they load again.
    resources.DeleteResources("Fonts");
    EXPECT_EQ(resources.GetFontIfLoaded("FONT_STRIP"), nullptr);
    // Loading after the delete succeeds, so deleting left nothing that blocks a new load.
    ASSERT_TRUE(resources.LoadResources("Fonts")) << Error();
}

// The group load reports the missing descriptor; the later GetFont on a strip font reports its
// missing image and replaces that text.
TEST_F(ResourceLoadTest, FontsThatCannotLoadAreReported) {
    ResourceManager& resources = Resources();
    EXPECT_FALSE(resources.LoadResources("BrokenFonts"));
    EXPECT_EQ(Error(), "Failed to load font: fonts/missing.txt");
    EXPECT_EQ(resources.GetFont("FONT_NO_STRIP"), nullptr);
    EXPECT_EQ(Error(), "Failed to load image: fonts/missing.png");
}

TEST_F(ResourceLoadTest, AReloadGivesVanishedImagesABlankAndListsThem) {
    ResourceManager& resources = Resources();
    ASSERT_TRUE(resources.LoadResources("Reload")) << Error();
    Image* stays = resources.GetImageThrow("IMAGE_STAYS");
    Font* font = resources.GetFontThrow("FONT_GONE");
    EXPECT_NE(dynamic_cast<ImageFont*>(font), nullptr);
    RemoveFile("images/vanishing.png");
    RemoveFile("images/grid.png");
    RemoveFile("fonts/gone.txt");
    // The reload returns true although three resources failed; the failures go only into the error
    // text.
    EXPECT_TRUE(resources.ReloadResources(false));
    // Failed ids follow a blank line, each ending in "\r\n", in the order the files were checked.
    EXPECT_EQ(Error(), "Failed to load resources:\r\n\r\nIMAGE_VANISHING\r\nIMAGE_GRID\r\nFONT_GONE\r\n");
    // The vanished descriptor font is replaced by a SysFont of face "Arial" at size 10.
    auto* standIn = dynamic_cast<SysFont*>(resources.GetFontThrow("FONT_GONE"));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->mFace, "Arial");
    EXPECT_EQ(standIn->mPointSize, 10);
    Image* vanished = resources.GetImageThrow("IMAGE_VANISHING");
    EXPECT_EQ(vanished->mWidth, 10);
    EXPECT_EQ(vanished->mHeight, 10);
    // IMAGE_GRID's replacement is 3 wide and 2 high, matching its 3 columns and 2 rows, unlike the
    // 10×10 given to IMAGE_VANISHING.
    Image* grid = resources.GetImageThrow("IMAGE_GRID");
    EXPECT_EQ(grid->mWidth, 3);
    EXPECT_EQ(grid->mHeight, 2);
    EXPECT_EQ(grid->mRows, 2);
    EXPECT_EQ(grid->mColumns, 3);
    EXPECT_EQ(resources.GetImageThrow("IMAGE_RENEWED").GetImage()->mWidth, 3);
    EXPECT_EQ(resources.GetImageThrow("IMAGE_STAYS").GetImage(), stays) << "not marked for reload";
}

TEST_F(ResourceLoadTest, ADamagedImageInTheArchiveIsLoggedAndItsGroupLoads) {
    // The archive is written with Store compression, holding one truncated PNG and one whole PNG.
    Wxpak::ArchiveWriter writer(Wxpak::Compression::Store);
    std::string error;
    ASSERT_TRUE(writer.Add("packed/damaged.png",
                           TestUtil::ReadFileBytes(TestUtil::FixturePath("images/png_truncated_data.png")), error));
    ASSERT_TRUE(
        writer.Add("packed/good.png", TestUtil::ReadFileBytes(TestUtil::FixturePath("images/png_rgba.png")), error));
    ASSERT_TRUE(writer.Write((*mFolder) / "data.pak", error)) << error;
    ASSERT_TRUE(MountPackFile((*mFolder) / "data.pak", 0));
    ::testing::internal::CaptureStderr();
    // Standard error is captured only around the load, so the damaged file's log line can be
    // checked.
    const bool loaded = Resources().LoadResources("Archive");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded) << Error();
    // An empty error text: the damaged image is logged, not reported as a group failure.
    EXPECT_EQ(Error(), "");
    EXPECT_NE(log.find("packed/damaged.png"), std::string::npos) << log;
    Image* damaged = Resources().GetImageThrow("IMAGE_DAMAGED");
    // IMAGE_DAMAGED still yields an image 3 wide and 2 high.
    EXPECT_EQ(damaged->mWidth, 3);
    EXPECT_EQ(damaged->mHeight, 2);
    EXPECT_EQ(Resources().GetImageThrow("IMAGE_PACKED").GetImage()->mWidth, 3);
}

// Builds its own environment, clock, folder and application instead of the fixture, with the
// broken manifest copied into place.
TEST(ResourceManifestLoad, ABrokenManifestShowsItsPlaceAndEndsWithStatus1) {
    TestEnvironment env;
    ManualClock clock;
    ScopedTestExit exitGuard;
    GameFolder folder;
    folder.Copy("resources/bad_no_path.xml", "properties/resources.xml");
    LumoAppBase app;
    // The platform reference is taken before Init so the test can read the message boxes it
    // records.
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    app.Init();
    int code = -1;
    // The exit surfaces as an AppExit exception; code stays -1 if none is thrown.
    try {
        app.LoadResourceManifest();
    } catch (const AppExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(platform.mMessageBoxes.size(), 1u);
    EXPECT_EQ(platform.mMessageBoxes[0].text, "path parameter required (properties/resources.xml:4)");
}

} // namespace
