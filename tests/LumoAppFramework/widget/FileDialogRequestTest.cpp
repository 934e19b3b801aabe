// The file dialog request: its options by mode, the remembered keys, and Show, which declines on this platform.
#include "widget/FileDialogRequest.h"

#include <gtest/gtest.h>

using Lumo::FileDialogRequest;

// A request built with false is the open kind and one built with true the save kind. Each mode
// setter only takes effect on its own kind, so the open request keeps saveModeOption false and the
// save request keeps openModeOption false. inverseModeOption starts true only on the open kind.
TEST(FileDialogRequestTest, OptionsFollowTheMode) {
    FileDialogRequest open(false);
    FileDialogRequest save(true);
    EXPECT_TRUE(open.inverseModeOption);
    EXPECT_FALSE(save.inverseModeOption);
    open.SetOpenModeOption(true);
    open.SetSaveModeOption(true);
    save.SetOpenModeOption(true);
    save.SetSaveModeOption(true);
    EXPECT_TRUE(open.openModeOption);
    EXPECT_FALSE(open.saveModeOption);
    EXPECT_FALSE(save.openModeOption);
    EXPECT_TRUE(save.saveModeOption);
}

TEST(FileDialogRequestTest, RememberKeysAndFilters) {
    FileDialogRequest request(false);
    // SetRememberKey derives both keys from one base by appending "_Dir" and "_Name".
    // SetRememberKeys then replaces them with its two strings as given.
    request.SetRememberKey("Level");
    EXPECT_EQ(request.folderRememberKey, "Level_Dir");
    EXPECT_EQ(request.nameRememberKey, "Level_Name");
    request.SetRememberKeys("FileDialog_DemoDir", "FileDialog_DemoName");
    EXPECT_EQ(request.folderRememberKey, "FileDialog_DemoDir");
    EXPECT_EQ(request.nameRememberKey, "FileDialog_DemoName");

    // After these two calls the request holds exactly two (pattern, description) pairs, and the
    // second is ("*.*", "Directories"), even though directoryMode stays false.
    request.AddFilter("*.dmo", "Demo files");
    request.SetDirectoryMode(false);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[1], std::make_pair(std::string("*.*"), std::string("Directories")));
    EXPECT_FALSE(request.directoryMode);
}

TEST(FileDialogRequestTest, ShowDeclinesAndChoosesNothing) {
    FileDialogRequest request(false);
    request.SetTitle("Choose Demo File");
    request.SetInitialDir("demos", false);
    // Show reports false and leaves no chosen file name and no names, while the title set before
    // it is kept.
    EXPECT_FALSE(request.Show());
    EXPECT_EQ(request.GetFileName(), "");
    EXPECT_TRUE(request.GetFileNames().empty());
    EXPECT_EQ(request.title, "Choose Demo File");
}
