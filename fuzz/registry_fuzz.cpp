// Fuzz harness for the settings file: RegistrySync over the input into a fresh key (RegistryLoad reads only once
// per process). A tree that loads must answer lookups and save and load again to the same bytes; anything else
// must end in KivException.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "base/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

std::vector<uint8_t> Save(FRegKey& root) {
    DataSync sync;
    sync.OpenWrite(64);
    RegistrySync(sync, root);
    const DataWriter* writer = sync.GetWriter();
    return std::vector<uint8_t>(writer->GetData(), writer->GetData() + writer->GetLength());
}

bool Load(const uint8_t* data, size_t size, FRegKey& root) {
    DataSync sync;
    sync.OpenRead(data, static_cast<int32_t>(size), false);
    try {
        return RegistrySync(sync, root);
    } catch (const KivException&) {
        return false;
    }
}

// Visits at most budget keys: a stored tree may share keys, so the number of paths can grow much faster than
// the file. Names read from a file may hold a backslash, so subkeys are looked up by name, not by path.
void Walk(FRegKey& key, int& budget) {
    if (--budget < 0) {
        return;
    }
    for (auto& entry : key.values) {
        uint8_t buffer[8];
        uint32_t length = sizeof buffer;
        int32_t type = 0;
        key.GetValue(entry.first, &type, buffer, length);
    }
    std::vector<std::string> names;
    key.GetSubKeyNames(names);
    for (const std::string& name : names) {
        FRegKey* sub = key.GetSubKey(name, false);
        if (sub == nullptr) {
            __builtin_trap();
        }
        Walk(*sub, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    RefCountPtr<FRegKey> root = new FRegKey();
    if (!Load(data, size, *root)) {
        return 0;
    }
    int budget = 10000;
    Walk(*root, budget);
    std::vector<uint8_t> saved = Save(*root);
    RefCountPtr<FRegKey> reloaded = new FRegKey();
    if (!Load(saved.data(), saved.size(), *reloaded) || Save(*reloaded) != saved) {
        __builtin_trap();
    }
    return 0;
}
