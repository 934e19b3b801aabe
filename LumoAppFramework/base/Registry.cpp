/*
 * Keeps the process-wide settings tree: FRegKey nodes addressed by backslash-separated paths, each
 * holding named FRegVal values of text, binary or 32-bit number type. RegistryLoad builds the root
 * once and fills it from the settings file through DataSync; the Registry* functions then read and
 * change the tree in memory, and RegistrySave or RegistrySaveIfChanged serialise it again and hand
 * the whole file to AtomicWriteFile. Every public function holds the one recursive mutex in
 * RegistryState. Before RegistryLoad the functions that read, change or save the tree find no root
 * and return false.
 */
#include "base/Registry.h"

#include "base/ByteOrder.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/RecursiveMutex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <vector>

namespace Lumo {

namespace {

// The smallest map entry in the file: a 16-bit name length and a 32-bit reference.
constexpr int32_t kMinEntryBytes = 6;

// Shared by every Registry* function, each of which holds mutex while it touches the other fields;
// root stays null until RegistryLoad.
struct RegistryState {
    RecursiveMutex mutex;
    RefCountPtr<FRegKey> root;
    std::string path;
    // The bytes the file holds as far as this process knows (read or last written), so that an unchanged
    // tree is not written again.
    std::vector<uint8_t> stored;
    // A settings file the load found and could not take, until the application has kept it aside.
    std::string unreadablePath;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

// Built while static data is initialised, so the mutex exists before any thread can race to create it.
[[maybe_unused]] RegistryState& gStateAtStart = State();

// The text from start up to end, or to the end of the path when end is npos. Example: "A\B" with
// start 2 and npos gives "B".
std::string PathComponent(const std::string& path, size_t start, size_t end) {
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int32_t ReadMapCount(DataSync& sync) {
    int32_t count = 0;
    sync.SyncLong(count);
    // A count larger than the remaining bytes could hold at kMinEntryBytes per entry is rejected
    // before any entry is read, so a damaged count cannot start a long loop: with 60 bytes left at
    // most 10 entries pass.
    if (count < 0 || count > sync.GetReader()->BytesLeft() / kMinEntryBytes) {
        ThrowKivException("Registry: impossible count %d", static_cast<int>(count));
    }
    return count;
}

// A stored reference to a key whose own record is still being loaded (the key itself or one above it) would make
// the tree a cycle that is never freed; values hold nothing and cannot close one.
bool ClosesCycle(const FRegKey* key) {
    return key != nullptr && key->IsLoading();
}

bool ClosesCycle(const FRegVal*) {
    return false;
}

// Writes the entry count, then each name followed by its object; reading rebuilds the map in the
// order the file holds.
template <class T, class Map> void SyncMap(DataSync& sync, Map& map) {
    if (sync.IsWriting()) {
        int32_t count = static_cast<int32_t>(map.size());
        sync.SyncLong(count);
        for (auto& entry : map) {
            // Copied because SyncString works on a string it may fill, and the map key is const.
            std::string name = entry.first;
            sync.SyncString(name);
            SyncRefCountPtr(sync, entry.second);
        }
        return;
    }
    int32_t count = ReadMapCount(sync);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        sync.SyncString(name);
        RefCountPtr<T> object;
        SyncRefCountPtr(sync, object);
        // Checked before the entry is stored, so the cycle never enters the tree; the exception
        // unwinds through FRegKey::Sync to RegistryLoad, which keeps the defaults.
        if (ClosesCycle(object.Get())) {
            throw KivException("Registry: key refers to itself");
        }
        // The entry is placed with a hint at the end, and the object is assigned once the entry
        // exists.
        typename Map::iterator it = map.emplace_hint(map.end(), std::move(name), nullptr);
        it->second = object;
    }
}

// Checks a write against the size limits before anything is created. Each backslash-separated
// component counts toward the depth: "A\B\C" has depth 3, and an empty path is one empty component
// at depth 1.
bool FitsSettingsFile(const std::string& keyPath, const std::string& valueName, int32_t type, uint32_t length) {
    if (valueName.size() > kRegistryMaxBytes) {
        return false;
    }
    if ((type == kRegText || type == kRegBinary) && length > kRegistryMaxBytes) {
        return false;
    }
    int depth = 0;
    size_t start = 0;
    for (;;) {
        size_t end = keyPath.find('\\', start);
        size_t size = (end == std::string::npos ? keyPath.size() : end) - start;
        if (size > kRegistryMaxBytes || ++depth > kRegistryMaxKeyDepth) {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

// What reading the settings file found: no file (a folder in its place counts as none), its bytes, or a file
// that could not be read whole.
enum class FileRead { kMissing, kRead, kUnreadable };

FileRead ReadFileBytes(const std::string& path, std::vector<uint8_t>& data) {
    struct stat info;
    // A failed stat or anything other than a regular file counts as missing, so RegistryLoad logs
    // nothing and reports no unreadable path.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileRead::kMissing;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return FileRead::kUnreadable;
    }
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        // An empty file, a size beyond the int32 range that OpenRead is given, or a short read all
        // leave ok false and report the file unreadable.
        if (size > 0 && size <= std::numeric_limits<int32_t>::max() && std::fseek(file, 0, SEEK_SET) == 0) {
            data.resize(static_cast<size_t>(size));
            ok = std::fread(data.data(), 1, data.size(), file) == data.size();
        }
    }
    std::fclose(file);
    return ok ? FileRead::kRead : FileRead::kUnreadable;
}

} // namespace

FRegVal::~FRegVal() = default;

bool FRegVal::Set(int32_t newType, const void* data, uint32_t length) {
    // Null data is accepted only with length 0.
    if (data == nullptr && length > 0) {
        return false;
    }
    // Text and binary keep their bytes as given, with no terminator stored; a number needs exactly
    // 4 little-endian bytes. Any other type or length returns false and leaves the value as it
    // was.
    if (newType == kRegText || newType == kRegBinary) {
        if (length > kRegistryMaxBytes) {
            return false;
        }
        bytes.assign(static_cast<const char*>(data), length);
        number = 0;
    } else if (newType == kRegNumber && length == 4) {
        number = static_cast<int32_t>(LoadLE32(static_cast<const uint8_t*>(data)));
        bytes.clear();
    } else {
        return false;
    }
    type = newType;
    return true;
}

bool FRegVal::Get(int32_t* outType, void* buffer, uint32_t& length) const {
    if (outType != nullptr) {
        *outType = type;
    }
    uint32_t needed = 0;
    switch (type) {
    case kRegText:
        // Text reports one byte more than it stores, for the zero terminator Get appends.
        needed = static_cast<uint32_t>(bytes.size()) + 1;
        break;
    case kRegBinary:
        needed = static_cast<uint32_t>(bytes.size());
        break;
    case kRegNumber:
        needed = 4;
        break;
    default:
        return false;
    }
    // length is in and out: it brings the buffer capacity and returns the size needed, so a call
    // with a null buffer only asks for the size.
    uint32_t capacity = length;
    length = needed;
    if (buffer == nullptr) {
        return true;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // A short buffer still receives the first n bytes and the call returns false. Example: text
    // "abc" with capacity 3 copies "abc" with no terminator, sets length to 4 and returns false;
    // capacity 10 copies "abc" and a zero and returns true.
    uint32_t n = capacity < needed ? capacity : needed;
    if (type == kRegNumber) {
        uint32_t u = static_cast<uint32_t>(number);
        for (uint32_t i = 0; i < n; ++i) {
            // Little-endian, the order Set decodes with LoadLE32 and RegistryReadInt expects.
            out[i] = static_cast<uint8_t>(u >> (8 * i));
        }
    } else {
        uint32_t payload = static_cast<uint32_t>(bytes.size());
        uint32_t copied = n < payload ? n : payload;
        if (copied > 0) {
            std::memcpy(out, bytes.data(), copied);
        }
        // Only text can get here, since for binary needed equals the payload size.
        if (n > payload) {
            out[payload] = 0;
        }
    }
    return capacity >= needed;
}

void FRegVal::Sync(DataSync& sync) {
    // Reading clears the payload so that fields of the other types keep no old data.
    if (sync.IsReading()) {
        number = 0;
        bytes.clear();
    }
    // The type travels as one byte; a type with no payload writes or reads only that byte.
    uint8_t storedType = static_cast<uint8_t>(type);
    sync.SyncByte(storedType);
    type = storedType;
    if (type == kRegText || type == kRegBinary) {
        sync.SyncString(bytes);
    } else if (type == kRegNumber) {
        sync.SyncLong(number);
    }
}

FRegKey::~FRegKey() = default;

FRegKey* FRegKey::GetSubKey(const std::string& name, bool create) {
    KeyMap::iterator it = subkeys.find(name);
    // An entry that exists with a null object counts as absent; with create it gets a new key in
    // place.
    if (it != subkeys.end() && it->second) {
        return it->second;
    }
    if (!create) {
        return nullptr;
    }
    if (it == subkeys.end()) {
        it = subkeys.emplace(name, nullptr).first;
    }
    it->second = new FRegKey();
    return it->second;
}

FRegKey* FRegKey::FindKey(const std::string& path, bool create) {
    FRegKey* key = this;
    size_t start = 0;
    for (;;) {
        // Each component is one level; a doubled or trailing backslash, or an empty path,
        // addresses a subkey with an empty name.
        size_t end = path.find('\\', start);
        key = key->GetSubKey(PathComponent(path, start, end), create);
        // Without create, the first missing level ends the walk with null.
        if (key == nullptr || end == std::string::npos) {
            return key;
        }
        start = end + 1;
    }
}

bool FRegKey::EraseKey(const std::string& path) {
    FRegKey* key = this;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        std::string name = PathComponent(path, start, end);
        if (end == std::string::npos) {
            KeyMap::iterator it = key->subkeys.find(name);
            if (it == key->subkeys.end()) {
                return false;
            }
            // The entry is removed even when it held null, but only a real key counts as erased.
            // Removing it drops the tree's reference to the subtree, which is freed once nothing
            // else holds it.
            bool existed = it->second;
            key->subkeys.erase(it);
            return existed;
        }
        key = key->GetSubKey(name, false);
        if (key == nullptr) {
            return false;
        }
        start = end + 1;
    }
}

bool FRegKey::EraseValue(const std::string& name) {
    ValueMap::iterator it = values.find(name);
    if (it == values.end()) {
        return false;
    }
    // Same rule as EraseKey: a null entry is removed and reported as not found.
    bool existed = it->second;
    values.erase(it);
    return existed;
}

bool FRegKey::SetValue(const std::string& name, int32_t type, const void* data, uint32_t length) {
    // operator[] adds the entry when it is missing, and the value object is created on first use.
    RefCountPtr<FRegVal>& value = values[name];
    if (!value) {
        value = new FRegVal();
    }
    return value->Set(type, data, length);
}

bool FRegKey::GetValue(const std::string& name, int32_t* type, void* buffer, uint32_t& length) const {
    ValueMap::const_iterator it = values.find(name);
    if (it == values.end() || !it->second) {
        return false;
    }
    return it->second->Get(type, buffer, length);
}

void FRegKey::GetSubKeyNames(std::vector<std::string>& names) const {
    // Appends to names without clearing them; RegistryGetSubKeys clears first.
    for (const auto& entry : subkeys) {
        if (entry.second) {
            names.push_back(entry.first);
        }
    }
}

void FRegKey::Sync(DataSync& sync) {
    // Taken before the maps are cleared so that writing records what the key holds; reading
    // overwrites both flags from the stream.
    bool hasSubkeys = !subkeys.empty();
    bool hasValues = !values.empty();
    if (sync.IsReading()) {
        subkeys.clear();
        values.clear();
    }
    sync.SyncBool(hasSubkeys);
    sync.SyncBool(hasValues);
    sync.FlushBits();
    // Marks this key as open for ClosesCycle while its maps load; the mark is cleared on both the
    // normal and the exception path, so a key that failed to load is not left marked.
    mLoading = sync.IsReading();
    try {
        if (hasSubkeys) {
            SyncMap<FRegKey>(sync, subkeys);
        }
        if (hasValues) {
            SyncMap<FRegVal>(sync, values);
        }
    } catch (...) {
        mLoading = false;
        throw;
    }
    mLoading = false;
}

bool RegistrySync(DataSync& sync, FRegKey& root) {
    sync.SyncVersion(1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    root.Sync(sync);
    return true;
}

void RegistryLoad(const std::string& path) {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    // Only the first call loads; later calls, with any path, keep the tree and path already set,
    // until RegistryResetForTesting clears root.
    if (state.root) {
        return;
    }
    // An empty root is in place before the file is read, so a missing or rejected file leaves
    // default empty settings rather than no root.
    state.root = new FRegKey();
    state.path = path;
    state.unreadablePath.clear();
    std::vector<uint8_t> data;
    const FileRead read = ReadFileBytes(path, data);
    if (read == FileRead::kMissing) {
        return;
    }
    std::string problem = "it cannot be read (or is empty)";
    if (read == FileRead::kRead) {
        // Loaded into a separate key and swapped in only after the whole read succeeded, so a file
        // damaged halfway leaves no partial tree.
        RefCountPtr<FRegKey> loaded = new FRegKey();
        DataSync sync;
        sync.OpenRead(data.data(), static_cast<int32_t>(data.size()), false);
        try {
            if (RegistrySync(sync, *loaded)) {
                state.root = loaded;
                // Keeping the bytes lets RegistrySaveIfChanged skip a write that would reproduce
                // them.
                state.stored = std::move(data);
                return;
            }
            problem = "it is damaged";
        } catch (const KivException& damage) {
            problem = std::string("it is damaged (") + damage.what() + ")";
        }
    }
    LogToConsole("The settings file " + path + " was not taken: " + problem + "; the default settings apply");
    // The path also stays in state.path, so a later save writes over this file at the same path.
    state.unreadablePath = path;
}

std::string RegistryTakeUnreadablePath() {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    std::string path;
    // Swapped out, so the path is handed over once and later calls return empty.
    path.swap(state.unreadablePath);
    return path;
}

namespace {

// Writes the tree unless onlyWhenChanged and the file already holds these bytes. Called with the lock held.
bool SaveTree(RegistryState& state, bool onlyWhenChanged) {
    if (!state.root) {
        return false;
    }
    // Without a settings folder the program runs without saving them (it said so at start-up).
    if (onlyWhenChanged && state.path.empty()) {
        // With onlyWhenChanged and no path, nothing is written and the call reports success.
        return true;
    }
    DataSync sync;
    sync.OpenWrite(1024);
    try {
        RegistrySync(sync, *state.root);
    } catch (const KivException& e) {
        DebugLog("The settings could not be saved: %s", e.what());
        return false;
    }
    const DataWriter* writer = sync.GetWriter();
    const uint8_t* bytes = writer->GetData();
    const size_t length = static_cast<size_t>(writer->GetLength());
    // Byte-for-byte comparison with what the file is known to hold: an unchanged tree costs
    // serialising but no file write.
    if (onlyWhenChanged && state.stored.size() == length && std::equal(bytes, bytes + length, state.stored.begin())) {
        return true;
    }
    if (!AtomicWriteFile(state.path, bytes, length)) {
        // errno is saved around DebugLog and restored, so the caller sees the failure of the
        // write, not one from the logging.
        const int failure = errno;
        DebugLog("The settings could not be saved to %s: %s", state.path.c_str(), std::strerror(failure));
        errno = failure;
        return false;
    }
    // Updated only after a successful write, so a failed save is attempted again by the next
    // RegistrySaveIfChanged.
    state.stored.assign(bytes, bytes + length);
    return true;
}

} // namespace

bool RegistrySave() {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    // Always writes, even when the bytes match the file.
    return SaveTree(state, false);
}

bool RegistrySaveIfChanged() {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    return SaveTree(state, true);
}

std::string RegistryGetPath() {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    return state.root ? state.path : std::string();
}

// Drops the tree, path and remembered bytes so that the next RegistryLoad reads its file again.
void RegistryResetForTesting() {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    state.root = nullptr;
    state.path.clear();
    state.stored.clear();
    state.unreadablePath.clear();
}

bool RegistryWrite(const std::string& keyPath, const std::string& valueName, int32_t type, const void* data,
                   uint32_t length) {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    // The limits are checked before FindKey creates any keys, so a rejected write adds no empty
    // levels to the tree.
    if (!state.root || !FitsSettingsFile(keyPath, valueName, type, length)) {
        return false;
    }
    FRegKey* key = state.root->FindKey(keyPath, true);
    if (key == nullptr) {
        return false;
    }
    key->SetValue(valueName, type, data, length);
    return true;
}

bool RegistryRead(const std::string& keyPath, const std::string& valueName, int32_t* type, void* buffer,
                  uint32_t& length) {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    if (!state.root) {
        return false;
    }
    FRegKey* key = state.root->FindKey(keyPath, false);
    return key != nullptr && key->GetValue(valueName, type, buffer, length);
}

bool RegistryEraseKey(const std::string& keyPath) {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    return state.root && state.root->EraseKey(keyPath);
}

bool RegistryEraseValue(const std::string& keyPath, const std::string& valueName) {
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    if (!state.root) {
        return false;
    }
    FRegKey* key = state.root->FindKey(keyPath, false);
    return key != nullptr && key->EraseValue(valueName);
}

bool RegistryGetSubKeys(const std::string& keyPath, std::vector<std::string>& names) {
    names.clear();
    RegistryState& state = State();
    AutoLock lock(state.mutex);
    if (!state.root) {
        return false;
    }
    FRegKey* key = state.root->FindKey(keyPath, false);
    if (key == nullptr) {
        return false;
    }
    key->GetSubKeyNames(names);
    return true;
}

bool RegistryReadInt(const std::string& keyPath, const std::string& valueName, int32_t& value) {
    // Four bytes: a number value fills them exactly, while a text or binary value either fails Get
    // for lack of room or is turned away by the type check.
    uint8_t buffer[4] = {};
    uint32_t length = sizeof buffer;
    int32_t type = kRegNone;
    if (!RegistryRead(keyPath, valueName, &type, buffer, length) || type != kRegNumber) {
        return false;
    }
    value = static_cast<int32_t>(LoadLE32(buffer));
    return true;
}

bool RegistryReadBool(const std::string& keyPath, const std::string& valueName, bool& value) {
    int32_t number = 0;
    if (!RegistryReadInt(keyPath, valueName, number)) {
        return false;
    }
    // Any non-zero number reads as true; RegistryWriteBool stores 1 or 0.
    value = number != 0;
    return true;
}

bool RegistryReadString(const std::string& keyPath, const std::string& valueName, std::string& value) {
    char buffer[1024] = {};
    // One byte short of the buffer, so the last byte stays zero and assign always finds a
    // terminator. Texts up to 1022 bytes fit, 1023 with the terminator; longer ones make Get
    // return false. The value ends at its first zero byte.
    uint32_t length = sizeof buffer - 1;
    int32_t type = kRegNone;
    if (!RegistryRead(keyPath, valueName, &type, buffer, length) || type != kRegText) {
        return false;
    }
    value.assign(buffer);
    return true;
}

bool RegistryWriteInt(const std::string& keyPath, const std::string& valueName, int32_t value) {
    uint8_t bytes[4];
    // Stored little-endian to match what FRegVal::Set decodes.
    StoreLE32(bytes, static_cast<uint32_t>(value));
    return RegistryWrite(keyPath, valueName, kRegNumber, bytes, sizeof bytes);
}

bool RegistryWriteBool(const std::string& keyPath, const std::string& valueName, bool value) {
    return RegistryWriteInt(keyPath, valueName, value ? 1 : 0);
}

bool RegistryWriteString(const std::string& keyPath, const std::string& valueName, const std::string& value) {
    // Checked on the full size, before the cast to 32 bits, so a size beyond the uint32 range
    // cannot wrap into a small accepted length.
    if (value.size() > kRegistryMaxBytes) {
        return false;
    }
    return RegistryWrite(keyPath, valueName, kRegText, value.data(), static_cast<uint32_t>(value.size()));
}

} // namespace Lumo
