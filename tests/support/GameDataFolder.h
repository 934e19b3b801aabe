// The game's built data as a scratch working folder: the archive, the loose tree, or both, linked from the build
// so that nothing is copied, with single files replaced by a test's own (a damaged file, another parameters file).
// The game itself mounts the archive; the folder unmounts it when it goes.
#pragma once

#include "TestUtil.h"

#include <string>

namespace GameTest {

class GameDataFolder {
public:
    enum Contents {
        kArchiveOnly, // Mervale.pak and nothing else
        kLooseOnly,   // the loose tree without the archive
        kBoth,        // the archive with the loose tree beside it
        kEmpty,       // nothing at all
    };

    // Made the working folder at once; the previous one comes back at the end.
    explicit GameDataFolder(Contents contents);
    ~GameDataFolder();
    GameDataFolder(const GameDataFolder&) = delete;
    GameDataFolder& operator=(const GameDataFolder&) = delete;

    // Writes a file of the folder (relative path), replacing a linked one; its folders become real folders.
    void Write(const std::string& relative, const std::string& contents);
    void WriteBytes(const std::string& relative, const std::vector<unsigned char>& bytes);
    // Removes a file (or a whole folder) of the folder.
    void Remove(const std::string& relative);
    std::string Path(const std::string& relative) const { return mDir / relative; }
    const std::string& Folder() const { return mDir.Path(); }

private:
    // Turns every linked folder on the way to the entry into a real folder of links.
    void Unlink(const std::string& relative);

    TestUtil::TempDir mDir;
    std::string mPreviousFolder;
};

} // namespace GameTest
