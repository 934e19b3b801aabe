#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "app/UserDataMgr.h"
#include "base/ByteOrder.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/SystemServices.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Capacities of the text reads: the text and its terminating zero byte.
constexpr uint32_t kStringCapacity = 1023;
// 2046 bytes hold 1023 16-bit units, the same count as the narrow capacity.
constexpr uint32_t kUniStringCapacity = 2046;

// The key of the application's settings.
std::string SettingsKey(const std::string& registryKey) {
    // For registryKey "Studio\Game\" this gives "SOFTWARE\Studio\Game". The trailing separator is
    // dropped so that later joins add exactly one.
    return StripTrailingSlash("SOFTWARE\\" + registryKey);
}

// Splits a value path at its last backslash into the key below the settings key and the value name.
void SplitValuePath(const std::string& registryKey, const std::string& path, std::string& key, std::string& value) {
    key = SettingsKey(registryKey);
    // Example: with registryKey "A" and path "Stats\Best", key becomes "SOFTWARE\A\Stats" and
    // value becomes "Best". A path without a backslash names a value directly under the settings
    // key.
    const size_t split = path.rfind('\\');
    if (split == std::string::npos) {
        value = path;
    } else {
        key += "\\" + path.substr(0, split);
        value = path.substr(split + 1);
    }
}

// A settings file the registry could not read is moved aside, as an unreadable players file is, before the
// defaults that now apply are written in its place.
void KeepUnreadableSettingsAside(UserDataMgr& store) {
    // Only a path inside the data folder is put aside, by its folder-relative name. An empty path,
    // the folder itself or a path outside it fails the test and is left alone.
    const std::string path = RegistryTakeUnreadablePath();
    const std::string folder = store.GetDataFolder();
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
        store.PutAside(path.substr(folder.size()), true);
}

} // namespace

bool LumoAppBase::RegistryWrite(const std::string& name, int type, const uint8_t* bytes, int length) {
    // With no key there is no write and no demo record on either the recording or the playback
    // side.
    if (mRegKey.empty())
        return false;
    if (mPlaying) {
        // A replay never writes: the answer is the one the recording got, or true once it has run out.
        DemoRecordStream demo(*this);
        if (!demo.TakeRecord())
            return true;
        return demo.ReadBit();
    }
    std::string keyPath;
    std::string valueName;
    SplitValuePath(mRegKey, name, keyPath, valueName);
    // A negative length fails without calling the registry, but the failure is still recorded, so
    // playback consumes one record here too.
    const bool result = length >= 0 && Lumo::RegistryWrite(keyPath, valueName, type, bytes, uint32_t(length));
    if (mRecording) {
        DemoRecordStream demo(*this);
        demo.Begin(false, DEMO_REG_WRITE);
        demo.WriteBit(result);
    }
    return result;
}

bool LumoAppBase::RegistryWriteString(const std::string& name, const std::string& value) {
    // The text is stored without a terminating zero. The readers stop at a zero byte or at the
    // stored length, whichever comes first.
    return RegistryWrite(name, 1, reinterpret_cast<const uint8_t*>(value.data()), int(value.size()));
}

bool LumoAppBase::RegistryWriteUniString(const std::string& name, const UniString& value) {
    // A wide text's bytes are its 16-bit units, low byte first.
    const std::string& bytes = value.Bytes();
    // An empty or narrow text is stored with the same type RegistryWriteString uses, so a reader
    // sees both kinds alike.
    return RegistryWrite(name, value.IsWide() && !value.IsEmpty() ? 3 : 1,
                         reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
}

bool LumoAppBase::RegistryWriteBinary(const std::string& name, const uint8_t* bytes, int length) {
    return RegistryWrite(name, 3, bytes, length);
}

bool LumoAppBase::RegistryWriteInteger(const std::string& name, int value) {
    uint8_t bytes[4];
    // Stored little-endian on any host, matching LoadLE32 in RegistryReadInteger. For example, 300
    // becomes the bytes 2C 01 00 00.
    StoreLE32(bytes, uint32_t(value));
    return RegistryWrite(name, 4, bytes, 4);
}

bool LumoAppBase::RegistryWriteBoolean(const std::string& name, bool value) {
    return RegistryWriteInteger(name, value ? 1 : 0);
}

bool LumoAppBase::RegistryReadBoolean(const std::string& name, bool& value) {
    int number = 0;
    if (!RegistryReadInteger(name, number))
        return false;
    // Any nonzero stored number reads as true, not only the 1 that RegistryWriteBoolean stores.
    value = number != 0;
    return true;
}

bool LumoAppBase::RegistryRead(const std::string& name, int* type, uint8_t* buffer, uint32_t* length) {
    if (mRegKey.empty())
        return false;
    // Constructed before the branch because both the playback path and the recording path use it.
    DemoRecordStream demo(*this);
    // With a null length the capacity is 0, so a buffer passed without a length receives no bytes.
    const uint32_t capacity = length ? *length : 0;

    if (mPlaying) {
        if (!demo.TakeRecord() || !demo.ReadBit())
            return false;
        // A record holds a found bit, then the type, then the byte string, in the order the
        // recording branch below writes them.
        const int32_t storedType = int32_t(demo.ReadLong());
        std::vector<uint8_t> bytes;
        demo.ReadBytes(bytes);
        if (type)
            *type = storedType;
        if (buffer && !bytes.empty())
            std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), capacity));
        if (length)
            *length = uint32_t(bytes.size());
        // As the registry itself answers: a value that does not fit the caller's buffer is not read.
        return !buffer || bytes.size() <= capacity;
    }

    std::string key;
    std::string value;
    SplitValuePath(mRegKey, name, key, value);
    int32_t storedType = 0;
    // size is passed by reference. Its value afterwards is what *length reports and what the
    // recording writes. With no buffer it starts at 0.
    uint32_t size = buffer ? capacity : 0;
    const bool found = Lumo::RegistryRead(key, value, &storedType, buffer, size);
    if (type)
        *type = storedType;
    if (length)
        *length = size;

    if (mRecording) {
        demo.Begin(false, DEMO_REG_READ);
        demo.WriteBit(found);
        if (found) {
            demo.WriteLong(uint32_t(storedType));
            if (buffer) {
                demo.WriteBytes(buffer, size);
            } else {
                // The record carries the value's bytes even when the caller only asked for the size.
                std::vector<uint8_t> bytes(size);
                uint32_t copied = size;
                // A second read fills the temporary vector, so the record holds the bytes that
                // playback will copy out.
                Lumo::RegistryRead(key, value, nullptr, bytes.data(), copied);
                demo.WriteBytes(bytes.data(), size);
            }
        }
    }
    return found;
}

bool LumoAppBase::RegistryReadString(const std::string& name, std::string& value) {
    // During playback, a recorded value longer than kStringCapacity makes RegistryRead fail.
    uint8_t bytes[kStringCapacity];
    uint32_t length = kStringCapacity;
    int type = 0;
    if (!RegistryRead(name, &type, bytes, &length) || type != kRegText)
        return false;
    // The text ends at the first zero byte or at the stored length, so values written with or
    // without a terminator read the same.
    const size_t stored = std::min<size_t>(length, kStringCapacity);
    const void* zero = std::memchr(bytes, 0, stored);
    value.assign(reinterpret_cast<const char*>(bytes),
                 zero ? static_cast<const uint8_t*>(zero) - bytes : std::ptrdiff_t(stored));
    return true;
}

bool LumoAppBase::RegistryReadUniString(const std::string& name, UniString& value) {
    uint8_t bytes[kUniStringCapacity];
    uint32_t length = kUniStringCapacity;
    int type = 0;
    if (!RegistryRead(name, &type, bytes, &length))
        return false;
    const size_t stored = std::min<size_t>(length, kUniStringCapacity);
    if (type == kRegText) {
        const void* zero = std::memchr(bytes, 0, stored);
        const size_t n = zero ? size_t(static_cast<const uint8_t*>(zero) - bytes) : stored;
        // A narrow value becomes a UniString built from its bytes up to the first zero.
        value = UniString(std::string(reinterpret_cast<const char*>(bytes), n));
        return true;
    }
    if (type == kRegBinary) {
        // The binary form is what RegistryWriteUniString stores for non-empty wide text.
        value = UniString(bytes, stored, 1);
        return true;
    }
    return false;
}

bool LumoAppBase::RegistryReadInteger(const std::string& name, int& value) {
    uint8_t bytes[4] = {};
    uint32_t length = 4;
    int type = 0;
    // The value must have the number type and exactly four bytes. Anything else leaves value
    // untouched, which ReadFromRegistry relies on to keep its defaults.
    if (!RegistryRead(name, &type, bytes, &length) || type != kRegNumber || length != 4)
        return false;
    value = int(LoadLE32(bytes));
    return true;
}

bool LumoAppBase::RegistryReadBinary(const std::string& name, uint8_t* buffer, uint32_t* length) {
    int type = 0;
    // Another type makes the call fail even though the bytes may already have been copied into
    // buffer.
    return RegistryRead(name, &type, buffer, length) && type == kRegBinary;
}

bool LumoAppBase::RegistryGetSubKeys(const std::string& keyName, std::vector<std::string>& subKeys) {
    // Cleared first, so a failure or a "not found" record leaves an empty list.
    subKeys.clear();
    if (mRegKey.empty())
        return false;
    DemoRecordStream demo(*this);
    if (mPlaying) {
        // An exhausted recording answers true with no names, so a replay that runs past its end
        // sees an empty key.
        if (!demo.TakeRecord())
            return true;
        if (!demo.ReadBit())
            return false;
        // Every name takes at least its 16-bit length.
        const uint32_t count = demo.ReadCount(16);
        for (uint32_t i = 0; i < count; ++i)
            subKeys.push_back(demo.Stream().ReadString());
        return true;
    }
    const bool found = Lumo::RegistryGetSubKeys(StripTrailingSlash(SettingsKey(mRegKey) + "\\" + keyName), subKeys);
    if (mRecording) {
        demo.Begin(false, DEMO_REG_SUBKEYS);
        demo.WriteBit(found);
        if (found) {
            // A record holds a found bit, then the count, then each name as a stream string, in
            // the order the playback branch reads them.
            demo.WriteLong(uint32_t(subKeys.size()));
            for (const std::string& subKey : subKeys)
                demo.Stream().WriteString(subKey);
        }
    }
    return found;
}

bool LumoAppBase::RegistryEraseKey(const UniString& keyName) {
    if (mRegKey.empty())
        return false;
    DemoRecordStream demo(*this);
    if (mPlaying)
        return !demo.TakeRecord() || demo.ReadBit();
    const bool erased = Lumo::RegistryEraseKey(SettingsKey(mRegKey) + "\\" + keyName.ToStdString());
    if (mRecording) {
        demo.Begin(false, DEMO_REG_ERASE_KEY);
        demo.WriteBit(erased);
    }
    return erased;
}

void LumoAppBase::RegistryEraseValue(const UniString& valueName) {
    // A replay leaves the settings as they are, like every other registry change during playback.
    if (mRegKey.empty() || mPlaying)
        return;
    std::string key;
    std::string value;
    SplitValuePath(mRegKey, valueName.ToStdString(), key, value);
    // The result is neither returned nor recorded, so playback has no record to consume here.
    Lumo::RegistryEraseValue(key, value);
}

void LumoAppBase::WriteToRegistry() {
    // A small bias keeps a volume read back from a stored percentage at that percentage (0.29 * 100 is
    // 28.999...), so the value does not creep down by one on every save.
    auto percent = [](double volume) { return int(volume * 100 + 1e-9); };
    RegistryWriteInteger("MusicVolume", percent(mMusicVolume));
    RegistryWriteInteger("SfxVolume", percent(mSfxVolume));
    // ScreenMode 0 means windowed, and ReadFromRegistry inverts it the same way.
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("WSStretch", mWSStretch ? 1 : 0);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("PreferredWidth", mPreferredWidth);
    RegistryWriteInteger("PreferredHeight", mPreferredHeight);
    RegistryWriteInteger("CustomCursors", mCustomCursors ? 1 : 0);
    // Each orderly save clears InProgress. ReadFromRegistry and SaveSettings set it back to 1
    // while the run continues.
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteInteger("WaitForVSync", mWaitForVSync ? 1 : 0);
}

void LumoAppBase::ReadFromRegistry() {
    // Set before the early return, so SaveSettings calls WriteToRegistry even when no key is
    // configured.
    mReadFromRegistry = true;
    if (mUserDataMgr)
        KeepUnreadableSettingsAside(*mUserDataMgr);
    // A RegistryKey string overrides the key, with the current key as its default.
    mRegKey = GetString("RegistryKey", UniString(mRegKey)).ToStdString();
    if (mRegKey.empty())
        return;

    int value = 0;
    // Each field changes only when its value reads back. For example, a stored MusicVolume of 75
    // gives 0.75.
    if (RegistryReadInteger("MusicVolume", value))
        mMusicVolume = value / 100.0;
    if (RegistryReadInteger("SfxVolume", value))
        mSfxVolume = value / 100.0;
    if (RegistryReadInteger("ScreenMode", value))
        mWindowed = value == 0;
    if (RegistryReadInteger("WSStretch", value))
        mWSStretch = value != 0;
    RegistryReadInteger("PreferredX", mPreferredX);
    RegistryReadInteger("PreferredY", mPreferredY);
    RegistryReadInteger("PreferredWidth", mPreferredWidth);
    RegistryReadInteger("PreferredHeight", mPreferredHeight);
    // Goes through SetCustomCursors so that the cursor is enforced at once.
    if (RegistryReadInteger("CustomCursors", value))
        SetCustomCursors(value != 0);
    if (RegistryReadInteger("WaitForVSync", value))
        mWaitForVSync = value != 0;
    // A 1 here means the last run did not end through an orderly save; nothing acts on it.
    RegistryReadInteger("InProgress", value);
    // A screensaver run never marks itself in progress.
    if (!mScreenSaver)
        RegistryWriteInteger("InProgress", 1);
}

void LumoAppBase::SetCustomCursors(bool enabled) {
    mCustomCursors = enabled;
    EnforceCursor();
}

namespace {

// The player's saved data lives in the application-data folder; the caches there are derived and rebuilt, and
// the debug dumps beside it are written without taking part in demos.
bool IsSavedDataPath(const std::string& path) {
    // A path counts when it starts with the storage folder but not with the cache folder. The
    // cache test applies only when the cache path is longer than the storage path. An empty
    // storage folder matches nothing.
    const std::string& store = GetAppStorageFolder();
    const std::string& cache = GetCacheFolder();
    return !store.empty() && path.compare(0, store.size(), store) == 0 &&
           !(cache.size() > store.size() && path.compare(0, cache.size(), cache) == 0);
}

} // namespace

bool LumoAppBase::WriteBytesToFile(const std::string& path, const void* bytes, int length, bool synchronise) {
    DemoRecordStream demo(*this);
    // Playback returns the recorded result without writing. An unsynchronised write goes to disk
    // even during playback.
    if (mPlaying && synchronise)
        return !demo.TakeRecord() || demo.ReadBit();

    bool written = false;
    // Null bytes are accepted only for an empty write. A rejected argument yields false and is
    // still recorded.
    if (length >= 0 && (bytes || length == 0)) {
        PathWriteHook(path);
        written = AtomicWriteFile(path, bytes, size_t(length));
        // errno is captured right after the write, before IsSavedDataPath or other calls can
        // change it.
        const int failure = errno;
        // Only synchronised writes to saved data warn the player. Cache files and other paths fail
        // quietly.
        if (!written && synchronise && IsSavedDataPath(path))
            ReportSaveFailure(path, std::strerror(failure));
    }
    if (mRecording && synchronise) {
        demo.Begin(false, DEMO_FILE_WRITE);
        demo.WriteBit(written);
    }
    return written;
}

bool LumoAppBase::SaveSettings() {
    // The registry writes take part in demo recording and playback alike; only the file is left alone by a replay.
    if (mReadFromRegistry) {
        WriteToRegistry();
        // WriteToRegistry marks an orderly end; the run goes on.
        if (!mScreenSaver && !mRegKey.empty())
            RegistryWriteInteger("InProgress", 1);
    }
    return StoreSettingsFile();
}

bool LumoAppBase::StoreSettingsFile() {
    // During playback the file is never saved and the call reports success.
    if (mPlaying || Lumo::RegistrySaveIfChanged())
        return true;
    // errno is read at once, before RegistryGetPath can change it.
    const std::string reason = std::strerror(errno);
    const std::string path = RegistryGetPath();
    if (!path.empty())
        ReportSaveFailure(path, reason);
    return false;
}

void LumoAppBase::ReportSaveFailure(const std::string& path, const std::string& reason) {
    LogToConsole("Could not save " + path + ": " + reason);
    // Every failure is logged, but mSaveFailureTold lets the message box appear only once per run.
    if (mSaveFailureTold)
        return;
    mSaveFailureTold = true;
    const std::string folder = GetPathFolder(path, false);
    MsgBox(UniString("Your progress cannot be saved: the folder " + folder + " cannot be written (" + reason +
                     "). You can go on playing, but what you do now may be lost when the game ends."),
           UniString("Cannot Save"), 0);
}

bool LumoAppBase::WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    // Always synchronised, so a replay neither writes the file nor warns the player.
    return WriteBytesToFile(path, buffer.Data(), buffer.ByteLength(), true);
}

bool LumoAppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypass) {
    DemoRecordStream demo(*this);
    // bypass skips the demo entirely: the real file is read even during playback, and nothing is
    // recorded.
    if (mPlaying && !bypass) {
        if (!demo.TakeRecord())
            return false;
        const bool found = demo.ReadBit();
        std::vector<uint8_t> bytes;
        if (found)
            demo.ReadBytes(bytes);
        // The buffer is replaced even when the record says the file was not found, which leaves it
        // empty.
        buffer.Clear();
        buffer.AssignVector(bytes);
        return found;
    }

    const bool found = ReadFileToBuffer(path, buffer);
    if (mRecording && !bypass) {
        demo.Begin(false, DEMO_FILE_READ);
        demo.WriteBit(found);
        if (found)
            demo.WriteBytes(buffer.Data(), uint32_t(buffer.ByteLength()));
    }
    return found;
}

bool LumoAppBase::FileExists(const std::string& path, bool synchronise) {
    DemoRecordStream demo(*this);
    if (mPlaying && synchronise)
        return !demo.TakeRecord() || demo.ReadBit();

    PakInterface* pak = GetPakInterface();
    // Existence means a nonzero file date, taken from the pak interface when one is installed and
    // from the file system otherwise.
    const bool exists = pak ? pak->GetFileDate(path.c_str()) != 0 : GetFileTime(path) != 0;
    if (mRecording && synchronise) {
        demo.Begin(false, DEMO_FILE_EXISTS);
        demo.WriteBit(exists);
    }
    return exists;
}

bool LumoAppBase::EraseFile(const std::string& path) {
    // A replay deletes nothing and reports success. No demo record is kept for erasing.
    if (mPlaying)
        return true;
    return RemoveFile(path);
}

bool LumoAppBase::ReadUserDataFile(const std::string& name, Buffer& buffer, bool bypassDemo) {
    // mUserDataMgr is created in the constructor and deleted at the end of the destructor, so
    // these wrappers need a live object between the two.
    return mUserDataMgr->ReadFile(name, buffer, nullptr, bypassDemo);
}

bool LumoAppBase::WriteUserDataFile(const std::string& name, const void* bytes, int length, bool demoSync) {
    return mUserDataMgr->WriteFile(name, bytes, length, demoSync);
}

} // namespace Lumo
