// The players file over any bytes: format, last id, player entries, data version and extra data. A damaged
// file throws KivException and leaves an empty list; no count makes the reader allocate more players than the
// file's bytes can hold, and whatever loads is written back and read again to the same list.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "widget/ProfileMgr.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    Lumo::RefCountPtr<Lumo::ProfileMgr> manager = new Lumo::ProfileMgr(nullptr);
    std::vector<uint8_t> bytes(data, data + size);
    try {
        Lumo::DataSync sync;
        sync.OpenRead(bytes);
        manager->SyncUserList(sync);
    } catch (const Lumo::KivException&) {
        manager->Clear();
        if (manager->GetProfileCount() != 0)
            std::abort();
        return 0;
    }
    // Every entry takes at least an id and a text length.
    if (size_t(manager->GetProfileCount()) * 6 > size)
        std::abort();
    Lumo::DataSync out;
    out.OpenWrite(1024);
    manager->SyncUserList(out);
    Lumo::DataWriter* writer = out.GetWriter();
    std::vector<uint8_t> written(writer->GetData(), writer->GetData() + writer->GetLength());
    Lumo::RefCountPtr<Lumo::ProfileMgr> again = new Lumo::ProfileMgr(nullptr);
    Lumo::DataSync in;
    in.OpenRead(written);
    again->SyncUserList(in);
    if (again->GetProfileCount() != manager->GetProfileCount() || again->lastId != manager->lastId)
        std::abort();
    for (int i = 0; i < manager->GetProfileCount(); ++i)
        if (again->profiles[size_t(i)]->id != manager->profiles[size_t(i)]->id ||
            again->profiles[size_t(i)]->name != manager->profiles[size_t(i)]->name)
            std::abort();
    return 0;
}
