// The players at start-up over any user-data folder, as the game meets it: a players file of any format, signed or
// not, and up to four player files, read by the game's player manager choosing a player with a default name; then
// a new player is added as the name dialog adds one, the list is saved and read back by another manager.
// Input: byte 0 holds flags (bit 0 leaves "users.dat" out, bit 1 appends a valid data signature to it, bit 2
// leaves the player files unsigned); then "users.dat" as a two-byte length (low byte first) and its bytes; then up
// to four player files, each as one byte (the id of "user<id>.dat"), a two-byte length and its bytes. A length
// beyond the input takes what is left; a file whose length is cut off is left out.
// Whatever the folder holds, no player file that was there is written over, the new player's id is above 0 and no
// other listed player's, and the saved list reads back to the same players.
#include "RecordingApp.h"
#include "ScratchFile.h"
#include "TestUtil.h"
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/UniString.h"
#include "game/data/MyProfileMgr.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kLeaveListOut = 1;
constexpr uint8_t kSignList = 2;
constexpr uint8_t kLeavePlayersUnsigned = 4;
constexpr int kMaxPlayerFiles = 4;

class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Has(size_t count) const { return mSize - mPos >= count; }
    uint8_t Byte() { return mData[mPos++]; }
    // A two-byte length, then as many of its bytes as there are.
    Bytes Block() {
        const size_t length = size_t(mData[mPos]) | size_t(mData[mPos + 1]) << 8;
        mPos += 2;
        const size_t taken = std::min(length, mSize - mPos);
        Bytes bytes(mData + mPos, mData + mPos + taken);
        mPos += taken;
        return bytes;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Plain writes: the folder is the harness's own, and the program's writes sync every file to the disk.
void Write(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        std::abort();
}

// Whether the file is there and holds exactly these bytes.
bool Holds(const std::string& path, const Bytes& bytes) {
    Lumo::Buffer buffer;
    return Lumo::ReadFileToBuffer(path, buffer) && Bytes(buffer.Data(), buffer.Data() + buffer.ByteLength()) == bytes;
}

// Every save syncs its file to the disk: the harness's folders (its home with the settings, the store) are kept
// in memory where the system offers it. Set before the harness makes its home.
struct MemoryTemporaryFolder {
    MemoryTemporaryFolder() {
        if (Lumo::PathExists("/dev/shm"))
            setenv("TMPDIR", "/dev/shm", 0);
    }
};

// An application on the recording platform with the game's settings key, so that the remembered player is
// written as the game writes it, and a store of its own. Ended at exit, which removes its home.
struct Players {
    Players() {
        harness.App().mRegKey = "Wexal\\Mervale";
        Lumo::SetAppStorageFolder(Scratch::MakeFolder("players_fuzz_"));
        Lumo::SetProfileDirectory("users/");
    }
    MemoryTemporaryFolder memory;
    TestSupport::AppHarness harness;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static Players players;
    TestSupport::AppHarness& harness = players.harness;
    Lumo::LumoAppBase& app = harness.App();
    const std::string users = Lumo::GetAppStorageFolder() + Lumo::GetProfileDirectory();

    // A fresh folder and no remembered player.
    std::vector<std::string> leftovers;
    Lumo::ListFolder(users, leftovers, false);
    for (const std::string& name : leftovers)
        std::remove((users + name).c_str());
    app.RegistryEraseValue(Lumo::UniString("UserProfile"));
    app.RegistryEraseValue(Lumo::UniString("UserProfileInt"));
    harness.Platform().ForgetCalls();

    Input input(data, size);
    if (!input.Has(3))
        return 0;
    const uint8_t flags = input.Byte();
    Bytes list = input.Block();
    if (flags & kSignList)
        list = TestUtil::WithDataSignature(list);
    if (!(flags & kLeaveListOut))
        Write(users + "users.dat", list);
    std::map<std::string, Bytes> playerFiles;
    for (int n = 0; n < kMaxPlayerFiles && input.Has(3); ++n) {
        const std::string name = "user" + std::to_string(input.Byte()) + ".dat";
        Bytes bytes = input.Block();
        if (!(flags & kLeavePlayersUnsigned))
            bytes = TestUtil::WithDataSignature(bytes);
        Write(users + name, bytes);
        playerFiles[name] = bytes;
    }

    // Start-up, then a new player as the name dialog makes one, then the game's save.
    Lumo::RefCountPtr<Mervale::MyProfileMgr> manager = new Mervale::MyProfileMgr(&app);
    manager->LoadAndSelect(Lumo::UniString("Player"));
    Lumo::Profile* created = manager->AddProfile(Lumo::UniString("Newcomer"), true);
    if (created) {
        manager->SetCurrentProfile(created);
        if (created->id <= 0)
            std::abort();
        for (const Lumo::RefCountPtr<Lumo::Profile>& other : manager->profiles)
            if (other.Get() != created && other->id == created->id)
                std::abort();
    }
    manager->Save();

    // Every player file that was there holds what it held.
    for (const auto& file : playerFiles)
        if (!Holds(users + file.first, file.second))
            std::abort();
    // The saved list is the list in memory.
    if (manager->changed)
        return 0;
    Lumo::RefCountPtr<Mervale::MyProfileMgr> again = new Mervale::MyProfileMgr(&app);
    if (!again->LoadUserList() || again->GetProfileCount() != manager->GetProfileCount() ||
        again->lastId != manager->lastId)
        std::abort();
    for (size_t i = 0; i < manager->profiles.size(); ++i)
        if (again->profiles[i]->id != manager->profiles[i]->id ||
            again->profiles[i]->name != manager->profiles[i]->name)
            std::abort();
    return 0;
}
