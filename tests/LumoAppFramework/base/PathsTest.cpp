/*
 * Checks the path text helpers and the folder settings. ResolveRelativePath runs over a table of
 * path, base and expected triples. The file-name, extension, split and trailing-separator helpers
 * are checked case by case, with both '/' and '\\' in the inputs. The folder getters and setters
 * keep process-wide values, so the folder tests depend on their call order, and the working-folder
 * test switches folders and switches back.
 */
#include "base/Paths.h"

#include "TestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace Lumo;

namespace {

struct ResolveCase {
    const char* path;
    const char* base;
    const char* expected;
};

// Leading ".." steps remove trailing folders of the base one at a time: "../../x" against "a/b/c/"
// drops c, then b, leaving "a/x".
const ResolveCase kResolveCases[] = {
    // Without "..": the base gets a '/' and nothing else is converted or interpreted.
    {"x.png", "", "x.png"},
    {"x.png", "data\\", "data/x.png"},
    {"a\\b.png", "data", "data/a\\b.png"},
    {"/abs/x", "data/", "data//abs/x"},
    {"./x", "data/", "data/./x"},
    // Leading "." and ".." components are folded into the base.
    {"../img/x.png", "levels/sub/", "levels/img/x.png"},
    {"./a/../b", "c/", "c/a/../b"},
    {"..\\x", "C:\\game\\data", "C:\\game\\x"},
    {"../x", "a\\b", "a\\x"},
    {"../../x", "a/b/c/", "a/x"},
    // Going above the start of the base leaves the rest relative.
    {"../../x", "a/", "../x"},
    {"../x", "/", "x"},
    {"../x", "", "../x"},
    // A ".." that stands for a folder already above the base is kept.
    {"../x", "../", "../../x"},
    // A doubled separator makes the rest start at the root of the chosen kind.
    {"..//x", "a/b/", "/x"},
    // ".." as the last component is not a folder step.
    {"a/..", "b/", "b/a/.."},
    {"..", "b/", "b/.."},
};

TEST(ResolveRelativePathTest, Resolves) {
    for (const ResolveCase& c : kResolveCases)
        EXPECT_EQ(ResolveRelativePath(c.path, c.base), c.expected) << c.path << " against " << c.base;
}

// The folder and the name split at the last separator of either kind, and the folder keeps that
// separator when asked. The extension starts at the last dot of the name, so "c.tar.gz" gives
// ".gz" and ".hidden" is all extension, while a dot in a folder ("b.c") is ignored.
TEST(PathTextTest, FileNameFolderAndExtension) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* fileNameWithoutExtension;
        const char* folder;
        const char* folderWithSlash;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"a/b.c/d", "d", "d", "a/b.c", "a/b.c/", "", "a/b.c/d"},
        {"file.txt", "file.txt", "file", "", "", ".txt", "file"},
        {"a\\b/c", "c", "c", "a\\b", "a\\b/", "", "a\\b/c"},
        {"a/b\\c.tar.gz", "c.tar.gz", "c.tar", "a/b", "a/b\\", ".gz", "a/b\\c.tar"},
        {"dir/", "", "", "dir", "dir/", "", "dir/"},
        {".hidden", ".hidden", "", "", "", ".hidden", ""},
        {"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathFileName(c.path, false), c.fileName);
        EXPECT_EQ(GetPathFileName(c.path, true), c.fileNameWithoutExtension);
        EXPECT_EQ(GetPathFolder(c.path, false), c.folder);
        EXPECT_EQ(GetPathFolder(c.path, true), c.folderWithSlash);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
        EXPECT_EQ(RemovePathExtension(c.path), c.withoutExtension);
    }
}

TEST(PathTextTest, SplitPath) {
    struct Case {
        const char* path;
        bool lower;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"dir/name.PNG", true, "dir/", "name", ".png"},
        {"dir/name.PNG", false, "dir/", "name", ".PNG"},
        {"a.b\\name", true, "a.b\\", "name", ""},
        {"plain", false, "", "plain", ""},
    };
    // The outputs start as "old" to show that SplitPath overwrites all three, even with empty
    // text; lower turns ".PNG" into ".png".
    for (const Case& c : cases) {
        std::string folder = "old", name = "old", extension = "old";
        SplitPath(c.path, folder, name, extension, c.lower);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

// WithTrailingSlash adds a separator only when neither kind ends the path. StripTrailingSlash
// removes one ("a//" gives "a/"), and SetTrailingSlash swaps the last one for the chosen kind
// ("a//" gives "a/\\"). An empty path stays empty in every form.
TEST(PathTextTest, TrailingSeparators) {
    struct Case {
        const char* path;
        const char* withForward;
        const char* withBack;
        const char* stripped;
        const char* setForward;
        const char* setBack;
    } cases[] = {
        {"", "", "", "", "", ""},
        {"a", "a/", "a\\", "a", "a/", "a\\"},
        {"a/", "a/", "a/", "a", "a/", "a\\"},
        {"a\\", "a\\", "a\\", "a", "a/", "a\\"},
        {"a//", "a//", "a//", "a/", "a//", "a/\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithTrailingSlash(c.path, false), c.withForward);
        EXPECT_EQ(WithTrailingSlash(c.path, true), c.withBack);
        EXPECT_EQ(StripTrailingSlash(c.path), c.stripped);
        std::string inPlace = c.path;
        StripTrailingSlashInPlace(inPlace);
        EXPECT_EQ(inPlace, c.stripped);
        std::string forward = c.path, back = c.path;
        SetTrailingSlash(forward, false);
        SetTrailingSlash(back, true);
        EXPECT_EQ(forward, c.setForward);
        EXPECT_EQ(back, c.setBack);
    }
}

// Here true means forward slashes, the opposite sense of the flag in WithTrailingSlash and
// SetTrailingSlash.
TEST(PathTextTest, NormalizeSlashes) {
    EXPECT_EQ(NormalizeSlashes("a\\b/c\\", true), "a/b/c/");
    EXPECT_EQ(NormalizeSlashes("a\\b/c\\", false), "a\\b\\c\\");
    std::string path = "x/y";
    NormalizeSlashesInPlace(path, false);
    EXPECT_EQ(path, "x\\y");
}

// Assumes no earlier test set the storage folder. A non-empty storage folder gains a '/'. An unset
// cache folder is derived as storage plus "cached/", and SetCacheFolder overrides it, also with a
// '/' added.
TEST(FolderSettingsTest, ApplicationDataAndCacheFolders) {
    EXPECT_EQ(GetAppStorageFolder(), "");
    SetAppStorageFolder("");
    EXPECT_EQ(GetAppStorageFolder(), "");
    SetAppStorageFolder("/home/u/.local/share/Wexal/Mervale");
    EXPECT_EQ(GetAppStorageFolder(), "/home/u/.local/share/Wexal/Mervale/");
    EXPECT_EQ(GetCacheFolder(), "/home/u/.local/share/Wexal/Mervale/cached/");
    SetCacheFolder("/tmp/c");
    EXPECT_EQ(GetCacheFolder(), "/tmp/c/");
}

// SetCacheFolder("") clears the override. The derived cache folder then stays as first computed:
// asked while storage is empty it is "cached/", and a later storage folder does not change it.
TEST(FolderSettingsTest, CacheFolderAskedEarlyStaysRelative) {
    SetCacheFolder("");
    SetAppStorageFolder("");
    EXPECT_EQ(GetCacheFolder(), "cached/");
    SetAppStorageFolder("/data/");
    EXPECT_EQ(GetCacheFolder(), "cached/");
}

// Relies on the default still being "temp/". A set value gains '/' only when it ends with no
// separator of either kind, and an empty value stays empty.
TEST(FolderSettingsTest, TemporaryFolder) {
    EXPECT_EQ(GetTempFolder(), "temp/");
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"", ""}, {"t", "t/"}, {"t/", "t/"}, {"t\\", "t\\"}};
    for (const Case& c : cases) {
        SetTempFolder(c.given);
        EXPECT_EQ(GetTempFolder(), c.stored);
    }
}

// Works inside a temporary folder, then changes back so later tests see the original working
// folder; "../x" folds into the parent of the current folder.
TEST(CurrentFolderTest, ResolvesAgainstTheWorkingFolder) {
    TestUtil::TempDir dir;
    std::string before = GetCurrentFolder();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::string here = GetCurrentFolder();
    EXPECT_EQ(ResolveFromCurrentFolder("x"), here + "/x");
    EXPECT_EQ(ResolveFromCurrentFolder("../x"), GetPathFolder(here, true) + "x");
    ASSERT_EQ(chdir(before.c_str()), 0);
}

} // namespace
