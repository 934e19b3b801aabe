/*
 * Builds a scratch working folder whose entries are symbolic links into the built data tree,
 * chosen by Contents, and makes it the working folder. The destructor tears down whatever the game
 * mounted and restores the previous folder. Write, WriteBytes and Remove all call Unlink first, so
 * a change to one entry turns only the linked folders on its path into real folders and never
 * reaches the build's tree.
 */
#include "GameDataFolder.h"

#include "MountedArchive.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace GameTest {

GameDataFolder::GameDataFolder(Contents contents) {
    mPreviousFolder = Lumo::GetCurrentFolder();
    const fs::path tree = DataSet::TreeFolder();
    if (contents != kEmpty) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(tree, error)) {
            const bool archive = entry.path().filename() == "Mervale.pak";
            // The archive is told apart from the loose tree by file name alone; with kBoth neither
            // test is true, so every entry is linked.
            if (archive ? contents == kLooseOnly : contents == kArchiveOnly)
                continue;
            fs::create_symlink(entry.path(), fs::path(mDir.Path()) / entry.path().filename());
        }
        // The error is also set when the tree cannot be listed, for example when TreeFolder is
        // empty because the build makes no data.
        EXPECT_FALSE(error) << "cannot list " << tree;
    }
    EXPECT_TRUE(Lumo::ChangeFolder(mDir.Path()));
}

GameDataFolder::~GameDataFolder() {
    RemovePakInterface();
    Lumo::DeleteFileTable();
    Lumo::ChangeFolder(mPreviousFolder);
}

void GameDataFolder::Unlink(const std::string& relative) {
    fs::path at = mDir.Path();
    const fs::path path = fs::path(relative).parent_path();
    for (const fs::path& part : path) {
        at /= part;
        // Example: for "data/params.txt", a linked mDir/data becomes a real folder with one link
        // per entry of the tree's data folder.
        if (fs::is_symlink(at)) {
            const fs::path target = fs::read_symlink(at);
            fs::remove(at);
            fs::create_directory(at);
            for (const fs::directory_entry& entry : fs::directory_iterator(target))
                fs::create_symlink(entry.path(), at / entry.path().filename());
        } else if (!fs::exists(at)) {
            fs::create_directory(at);
        }
    }
}

void GameDataFolder::Write(const std::string& relative, const std::string& contents) {
    WriteBytes(relative, std::vector<unsigned char>(contents.begin(), contents.end()));
}

void GameDataFolder::WriteBytes(const std::string& relative, const std::vector<unsigned char>& bytes) {
    Unlink(relative);
    const fs::path file = fs::path(mDir.Path()) / relative;
    // The file itself may still be a link into the tree; removing it first keeps the write out of
    // the build's copy.
    if (fs::is_symlink(file))
        fs::remove(file);
    TestUtil::WriteFileBytes(file.string(), bytes);
}

void GameDataFolder::Remove(const std::string& relative) {
    Unlink(relative);
    const fs::path entry = fs::path(mDir.Path()) / relative;
    // A link is removed as a link, so the target it points at is left alone.
    if (fs::is_symlink(entry))
        fs::remove(entry);
    else
        fs::remove_all(entry);
}

} // namespace GameTest
