// The emulated registry: one process-wide tree of keys holding named subkeys and named values (text, binary,
// 32-bit number), addressed by backslash-separated key paths, read once from the settings file "registry.bin"
// and written back whole. Every operation holds the registry's own recursive mutex.
#pragma once
#include "base/RefCount.h"
#include "base/StringUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;

// Value types. A value just created and not yet set has type 0.
enum : int32_t {
    kRegNone = 0,
    kRegText = 1,
    kRegBinary = 3,
    kRegNumber = 4,
};

// The settings file stores names and text or binary payloads with a 16-bit length.
constexpr uint32_t kRegistryMaxBytes = 65535;
// Loading bounds the nesting of stored objects (DataSync::ObjectScope, 256 levels); a key at depth n is read
// at level n and its values one level deeper, so deeper keys would make a saved file unreadable.
constexpr int kRegistryMaxKeyDepth = 255;

class FRegVal : public RefCount {
public:
    ~FRegVal() override;

    // Types 1 and 3 take the bytes as they are and clear the number; type 4 takes exactly 4 bytes (little-endian)
    // as the number and empties the payload. Any other type or length, a payload longer than the file can hold,
    // or missing bytes: false and nothing changes.
    bool Set(int32_t newType, const void* data, uint32_t length);
    // Reports the type (even 0) when asked. Types 1, 3 and 4 write the needed size to length (text: payload
    // and a terminating zero byte; number: 4) and, given a buffer, copy as much as the capacity passed in length
    // allows; the result says whether everything fitted (always true without a buffer). Other types: false,
    // length unchanged.
    bool Get(int32_t* outType, void* buffer, uint32_t& length) const;
    void Sync(DataSync& sync);

    int32_t type = kRegNone;
    int32_t number = 0;
    std::string bytes;
};

class FRegKey : public RefCount {
public:
    // Names are found and ordered without regard to case; an entry holding null counts as absent.
    using KeyMap = std::map<std::string, RefCountPtr<FRegKey>, LessNoCase>;
    using ValueMap = std::map<std::string, RefCountPtr<FRegVal>, LessNoCase>;

    ~FRegKey() override;

    // The named subkey; with create an absent one is made. Null when absent and create is false.
    FRegKey* GetSubKey(const std::string& name, bool create);
    // The key at the end of the path below this one; with create every missing key on the way is made.
    FRegKey* FindKey(const std::string& path, bool create);
    // Removes the last key of the path, with its subtree, from its parent; true when it existed.
    bool EraseKey(const std::string& path);
    bool EraseValue(const std::string& name);
    // Finds or makes the value (type 0 when new), then FRegVal::Set; Set's result.
    bool SetValue(const std::string& name, int32_t type, const void* data, uint32_t length);
    bool GetValue(const std::string& name, int32_t* type, void* buffer, uint32_t& length) const;
    // Appends the names of the subkeys in map order.
    void GetSubKeyNames(std::vector<std::string>& names) const;
    // Loading clears both maps first and refuses damaged data with KivException.
    void Sync(DataSync& sync);

    // True while the key's own record is being loaded.
    bool IsLoading() const { return mLoading; }

    KeyMap subkeys;
    ValueMap values;

private:
    bool mLoading = false;
};

// The stream version (1) and the root key's record. Loading refuses damaged data with KivException.
bool RegistrySync(DataSync& sync, FRegKey& root);

// Reads the settings file into a new root, once per process: later calls change nothing. A missing, empty or
// damaged file gives an empty registry; an empty or damaged one is logged and its path kept for
// RegistryTakeUnreadablePath. The path is kept for RegistrySave.
void RegistryLoad(const std::string& path);
// The path of the settings file the last RegistryLoad found and could not take, given once (then ""), so that
// it is kept aside before the settings are written over it; "" when there is none.
std::string RegistryTakeUnreadablePath();
// Writes the whole tree to the path given to RegistryLoad, atomically, creating missing folders. False when
// nothing was loaded or the file could not be written (the old file then stays as it was).
bool RegistrySave();
// RegistrySave when the tree differs from what the file was read with or last written with; true when there was
// nothing to write (also without a settings path). On a failed write errno tells why.
bool RegistrySaveIfChanged();
// The path given to RegistryLoad; "" before it ran.
std::string RegistryGetPath();
// Forgets the tree and the path, so that the next RegistryLoad reads again. For tests.
void RegistryResetForTesting();

// All of these return false before RegistryLoad has run.
// Creates every missing key on the path and the value; a value that FRegVal::Set refuses keeps what it held
// (type 0 when new) and the answer is still true. Refused (false, nothing created): a name or payload longer
// than kRegistryMaxBytes or a path deeper than kRegistryMaxKeyDepth, which the settings file cannot hold.
bool RegistryWrite(const std::string& keyPath, const std::string& valueName, int32_t type, const void* data,
                   uint32_t length);
// length is the buffer's capacity in and the needed size out; see FRegVal::Get.
bool RegistryRead(const std::string& keyPath, const std::string& valueName, int32_t* type, void* buffer,
                  uint32_t& length);
bool RegistryEraseKey(const std::string& keyPath);
bool RegistryEraseValue(const std::string& keyPath, const std::string& valueName);
// Clears the vector first, also when the key does not exist.
bool RegistryGetSubKeys(const std::string& keyPath, std::vector<std::string>& names);

// Convenience forms. Reads succeed only for a value of the matching type; the out value changes only then.
bool RegistryReadInt(const std::string& keyPath, const std::string& valueName, int32_t& value);
bool RegistryReadBool(const std::string& keyPath, const std::string& valueName, bool& value);
// At most 1022 bytes of text, taken up to the first zero byte.
bool RegistryReadString(const std::string& keyPath, const std::string& valueName, std::string& value);
bool RegistryWriteInt(const std::string& keyPath, const std::string& valueName, int32_t value);
bool RegistryWriteBool(const std::string& keyPath, const std::string& valueName, bool value);
bool RegistryWriteString(const std::string& keyPath, const std::string& valueName, const std::string& value);

} // namespace Lumo
