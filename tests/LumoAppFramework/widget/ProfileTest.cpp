// Player files: the folder setting, the file framing with version and signature, failed loads and the aside
// copy of a file that failed, failed saves and their retry.
#include "widget/Profile.h"
#include "ProfileTestSupport.h"
#include "base/Buffer.h"
#include "base/Md5.h"
#include "base/Registry.h"

#include <sys/stat.h>

using namespace Lumo;
using namespace ProfileTesting;
using TestUtil::ReadFileBytes;
using TestUtil::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

TestProfile MakeFilled(int id, bool sign) {
    TestProfile profile;
    profile.id = id;
    profile.name = UniString("Anna");
    profile.signFile = sign;
    profile.digest = sign;
    profile.score = 123456;
    profile.title = UniString("Fry cook");
    profile.numbers = {7, -1, 1 << 30};
    return profile;
}

// The data part TestProfile writes for MakeFilled: score, title (16-bit length and bytes), the vector.
constexpr int kDataBytes = 4 + (2 + 8) + 4 + 3 * 4;

} // namespace

using ProfileTest = ProfileFilesTest;

TEST_F(ProfileTest, FolderIsNormalisedAndCreatedExceptDuringPlayback) {
    for (const char* given : {"users", "users/"}) {
        SetProfileDirectory(given);
        EXPECT_EQ(GetProfileDirectory(), "users/") << given;
    }
    SetProfileDirectory("saves\\slot");
    EXPECT_EQ(GetProfileDirectory(), "saves/slot/");
    EXPECT_TRUE(PathExists(folder + "saves/slot"));

    app.mPlaying = true;
    SetProfileDirectory("replayed");
    EXPECT_EQ(GetProfileDirectory(), "replayed/");
    EXPECT_FALSE(PathExists(folder + "replayed"));
    app.mPlaying = false;

    TestProfile third;
    third.id = 3;
    SetProfileDirectory("users");
    EXPECT_EQ(third.GetFilePath(), "users/user3.dat");
}

TEST_F(ProfileTest, SavedProfileReloadsWithEqualFieldsSignedOrNot) {
    for (bool sign : {false, true}) {
        SCOPED_TRACE(sign ? "signed" : "unsigned");
        TestProfile saved = MakeFilled(sign ? 2 : 1, sign);
        saved.Save();
        ASSERT_FALSE(saved.saveFailed);
        const Bytes file = ReadFileBytes(InUsers(saved.GetFilePath().substr(6)));
        // The version word, the data, the name (16-bit length and "Anna"), and with signing exactly the 16 bytes
        // of the signature.
        ASSERT_EQ(file.size(), size_t(4 + kDataBytes + 2 + 4 + (sign ? 16 : 0)));
        EXPECT_EQ(file[0], 3) << "the version word comes first";
        EXPECT_EQ(Bytes(file.begin() + 4 + kDataBytes, file.begin() + 4 + kDataBytes + 6),
                  Bytes({4, 0, 'A', 'n', 'n', 'a'}));
        if (sign) {
            uint8_t expected[16];
            ComputeDataSignature(file.data(), int(file.size()) - 16, expected);
            EXPECT_EQ(Bytes(file.end() - 16, file.end()), Bytes(expected, expected + 16));
        }

        // The bytes without the file: what the save wrote.
        Buffer bytes;
        saved.SaveToBuffer(bytes);
        EXPECT_EQ(Bytes(bytes.Data(), bytes.Data() + bytes.ByteLength()), file);

        TestProfile loaded;
        loaded.id = saved.id;
        loaded.signFile = sign;
        loaded.Load();
        EXPECT_EQ(loaded.loadFailures, 0);
        EXPECT_EQ(loaded.seenVersion, 3);
        EXPECT_EQ(loaded.score, saved.score);
        EXPECT_EQ(loaded.title, saved.title);
        EXPECT_EQ(loaded.numbers, saved.numbers);
        EXPECT_EQ(loaded.digest, sign);
        EXPECT_EQ(loaded.storedName, UniString("Anna")) << "the file says whose it is";
        EXPECT_TRUE(loaded.name.IsEmpty()) << "the list's name is the one the player has";
    }
    EXPECT_TRUE(FilesStartingWith("user1.dat.").empty()) << "nothing was put aside";
}

// A player without a name writes no name, so its file is laid out as files were before names were kept; such a
// file reads with an empty stored name.
TEST_F(ProfileTest, ANamelessPlayersFileEndsWithItsData) {
    for (bool sign : {false, true}) {
        SCOPED_TRACE(sign ? "signed" : "unsigned");
        TestProfile saved = MakeFilled(5, sign);
        saved.name = UniString();
        saved.Save();
        EXPECT_EQ(ReadFileBytes(InUsers("user5.dat")).size(), size_t(4 + kDataBytes + (sign ? 16 : 0)));
        TestProfile loaded;
        loaded.id = 5;
        loaded.signFile = sign;
        loaded.storedName = UniString("stale");
        loaded.Load();
        EXPECT_EQ(loaded.loadFailures, 0);
        EXPECT_TRUE(loaded.storedName.IsEmpty());
    }
}

TEST_F(ProfileTest, OlderVersionIsReadAndSeenByTheSubclass) {
    TestProfile old = MakeFilled(4, false);
    old.version = 2;
    old.Save();
    TestProfile loaded;
    loaded.id = 4;
    loaded.Load();
    EXPECT_EQ(loaded.loadFailures, 0);
    EXPECT_EQ(loaded.seenVersion, 2);
    EXPECT_EQ(loaded.score, 123456);
}

TEST_F(ProfileTest, EveryAlteredByteOfASignedFileFailsTheLoadAndKeepsTheFileAside) {
    TestProfile saved = MakeFilled(1, true);
    saved.Save();
    const Bytes good = ReadFileBytes(InUsers("user1.dat"));
    for (size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        Bytes bad = good;
        bad[i] ^= 0x01;
        WriteFileBytes(InUsers("user1.dat"), bad);
        clock.SetCalendarSeconds(1781440000 + int64_t(i));
        TestProfile loaded;
        loaded.id = 1;
        loaded.signFile = true;
        loaded.Load();
        EXPECT_EQ(loaded.loadFailures, 1);
        EXPECT_EQ(loaded.score, 0) << "the failed load leaves the defaults";
        // The original stays, and a copy of exactly what was read waits beside it.
        EXPECT_EQ(ReadFileBytes(InUsers("user1.dat")), bad);
        const std::vector<std::string> asides = FilesStartingWith("user1.dat.unreadable-");
        ASSERT_EQ(asides.size(), i + 1);
    }
    const std::vector<std::string> asides = FilesStartingWith("user1.dat.unreadable-20260614-");
    EXPECT_EQ(asides.size(), good.size()) << "the aside names carry the UTC date and time";
}

TEST_F(ProfileTest, SignatureIsExpectedOnlyWhileTheDigestFlagIsSet) {
    // An unsigned file read by a profile that keeps its digest flag off: nothing to check.
    TestProfile unsigned_ = MakeFilled(1, false);
    unsigned_.Save();
    TestProfile plain;
    plain.id = 1;
    plain.Load();
    EXPECT_EQ(plain.loadFailures, 0);
    EXPECT_EQ(plain.score, 123456);

    // The same unsigned file read by a profile that wants a signature: a failed load.
    TestProfile wanting;
    wanting.id = 1;
    wanting.signFile = true;
    wanting.Load();
    EXPECT_EQ(wanting.loadFailures, 1);
    EXPECT_EQ(FilesStartingWith("user1.dat.unreadable-").size(), 1u);
}

TEST_F(ProfileTest, FileOfSixteenBytesOrFewerFailsWhenSigned) {
    // A base profile with the flag on from the start: the version word alone, then nothing but a signature's
    // worth of bytes or less.
    class SignedBase : public Profile {
    public:
        void OnLoadFailed() override { ++failures; }
        int failures = 0;
    };
    for (size_t size : {size_t(4), size_t(16)}) {
        Bytes file(size, 0);
        file[0] = 1;
        WriteFileBytes(InUsers("user5.dat"), file);
        SignedBase profile;
        profile.id = 5;
        profile.digest = true;
        profile.Load();
        EXPECT_EQ(profile.failures, 1) << size;
    }
    Bytes signedFile = {1, 0, 0, 0};
    uint8_t signature[16];
    ComputeDataSignature(signedFile.data(), 4, signature);
    signedFile.insert(signedFile.end(), signature, signature + 16);
    WriteFileBytes(InUsers("user5.dat"), signedFile);
    SignedBase good;
    good.id = 5;
    good.digest = true;
    good.Load();
    EXPECT_EQ(good.failures, 0) << "the smallest signed file of the base class";
}

TEST_F(ProfileTest, NewerVersionIsNotReadAndIsKeptAside) {
    TestProfile newer = MakeFilled(1, false);
    newer.version = 23;
    newer.Save();
    TestProfile loaded;
    loaded.version = 22;
    loaded.id = 1;
    loaded.Load();
    EXPECT_EQ(loaded.loadFailures, 1);
    EXPECT_EQ(loaded.dataSyncs, 0) << "no field of a newer file is read";
    EXPECT_EQ(FilesStartingWith("user1.dat.unreadable-").size(), 1u);
}

TEST_F(ProfileTest, MissingFileFailsWithoutAnAsideCopy) {
    TestProfile never;
    never.id = 9;
    never.Load();
    EXPECT_EQ(never.loadFailures, 1);
    EXPECT_TRUE(FilesStartingWith("user9").empty());
}

TEST_F(ProfileTest, EveryPrefixOfAPlayerFileFailsCleanly) {
    TestProfile saved = MakeFilled(1, true);
    saved.Save();
    const Bytes good = ReadFileBytes(InUsers("user1.dat"));
    for (size_t n = 0; n < good.size(); ++n) {
        WriteFileBytes(InUsers("user1.dat"), Bytes(good.begin(), good.begin() + long(n)));
        TestProfile loaded;
        loaded.id = 1;
        loaded.signFile = true;
        loaded.Load();
        EXPECT_EQ(loaded.loadFailures, 1) << n;
    }
}

TEST_F(ProfileTest, CountBeyondTheBytesLeftFailsWithoutAllocating) {
    // Version 3, score, empty title, then a vector count of two thousand million (with the tag counts above 50
    // need) and four bytes of elements.
    const Bytes file = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x00, 0x94, 0x35, 0x77, 'T', 'C', 'E', 'V', 1, 2, 3, 4};
    WriteFileBytes(InUsers("user1.dat"), file);
    TestProfile loaded;
    loaded.id = 1;
    loaded.Load();
    EXPECT_EQ(loaded.loadFailures, 1);
    EXPECT_TRUE(loaded.numbers.empty());
    EXPECT_EQ(FilesStartingWith("user1.dat.unreadable-").size(), 1u);
}

TEST_F(ProfileTest, FailedSaveIsRememberedAndRetried) {
    TestProfile profile = MakeFilled(1, false);
    // A folder where the file should be makes the write fail.
    ASSERT_EQ(mkdir(InUsers("user1.dat").c_str(), 0755), 0);
    profile.Save();
    EXPECT_TRUE(profile.saveFailed);
    rmdir(InUsers("user1.dat").c_str());
    profile.RetrySaveIfFailed();
    EXPECT_FALSE(profile.saveFailed);
    EXPECT_EQ(ReadFileBytes(InUsers("user1.dat")).size(), size_t(4 + kDataBytes + 2 + 4));

    // Without a failure, a retry writes nothing.
    WriteFileBytes(InUsers("user1.dat"), {9});
    profile.RetrySaveIfFailed();
    EXPECT_EQ(ReadFileBytes(InUsers("user1.dat")), Bytes{9});
}

// A player's own save (a level's end) stores the settings with it: a run that then ends without its orderly
// save keeps a setting changed during play.
TEST_F(ProfileTest, APlayersSaveWritesTheSettingsFile) {
    app.ReadFromRegistry();
    app.mMusicVolume = 0.37;
    TestProfile profile = MakeFilled(1, false);
    profile.Save();
    RegistryResetForTesting();
    RegistryLoad(folder + "registry.bin");
    int volume = -1;
    ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", volume)) << "no settings file after the player's save";
    EXPECT_EQ(volume, 37);
    int inProgress = -1;
    ASSERT_TRUE(app.RegistryReadInteger("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1) << "the run goes on";
}

TEST_F(ProfileTest, DeleteErasesTheFileAndResets) {
    TestProfile profile = MakeFilled(1, false);
    profile.Save();
    profile.DeleteFile();
    EXPECT_FALSE(PathExists(InUsers("user1.dat")));
    EXPECT_EQ(profile.resets, 1);
}
