/*
 * Locates the built data set and sets up the game's view of it for tests. MountedArchive copies
 * the archive into a scratch folder, makes that the working folder, installs the image readers and
 * mounts the archive by its relative name. ReadEntry then reads entries through PFileOpen. The
 * destructor undoes these steps and restores the previous folder.
 */
#include "MountedArchive.h"

#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "imagelib/ImageLib.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace DataSet {

std::string TreeFolder() {
#ifdef MERVALE_DATA_DIR
    return MERVALE_DATA_DIR;
#else
    return std::string();
#endif
}

std::string ArchivePath() {
    // With no data set this gives "/Mervale.pak", so callers check TreeFolder first, as
    // REQUIRE_DATA_SET does.
    return TreeFolder() + "/Mervale.pak";
}

MountedArchive::MountedArchive() {
    mPreviousFolder = Lumo::GetCurrentFolder();
    std::error_code error;
    if (!std::filesystem::copy_file(ArchivePath(), mDir / "Mervale.pak", error) ||
        std::filesystem::file_size(mDir / "Mervale.pak", error) == 0 || error) {
        ADD_FAILURE() << "no archive at " << ArchivePath();
        return;
    }
    if (!Lumo::ChangeFolder(mDir.Path())) {
        ADD_FAILURE() << "cannot enter " << mDir.Path();
        return;
    }
    Lumo::ImageLib::InstallReaders();
    // Mounted by relative name, which is why the working folder changes first.
    mMounted = Lumo::MountPackFile("Mervale.pak", 0);
    EXPECT_TRUE(mMounted) << "Mervale.pak does not mount";
}

MountedArchive::~MountedArchive() {
    RemovePakInterface();
    Lumo::DeleteFileTable();
    for (int slot = 0; slot < Lumo::ImageLib::READER_SLOT_COUNT; ++slot)
        Lumo::ImageLib::SetReader(slot, nullptr);
    Lumo::ChangeFolder(mPreviousFolder);
}

bool ReadEntry(const std::string& name, std::vector<unsigned char>& bytes) {
    PFILE* file = PFileOpen(name.c_str(), "rb");
    if (!file)
        return false;
    // Cleared only once the entry opened, so on false the caller's bytes are untouched.
    bytes.clear();
    unsigned char buffer[65536];
    int32_t got;
    while ((got = file->Read(buffer, 1, sizeof(buffer))) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    PFileClose(file);
    return true;
}

} // namespace DataSet
