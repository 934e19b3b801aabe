// Fuzz harness for DataSync loading: one record that uses every sync form (flags, numbers, strings, texts,
// vectors with their tag, shared object references, a nested stream, tags and a version). Whatever loads must
// save and load again to the same bytes; anything else must end in KivException.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "base/UniString.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

using namespace Lumo;

namespace {

// Declared ahead of its body so that the set of live nodes can exist before the constructor and
// destructor that fill and empty it.
struct FuzzNode;
// Every node alive, so that reference cycles read from the stream can be broken after each input.
std::unordered_set<FuzzNode*> gNodes;

// Each node registers itself on construction and leaves the set on destruction, so the set always
// lists exactly the nodes still alive, including ones kept alive only by a cycle.
struct FuzzNode : RefCount {
    std::string name;
    UniString label;
    int32_t value = 0;
    std::vector<RefCountPtr<FuzzNode>> children;

    FuzzNode() { gNodes.insert(this); }
    ~FuzzNode() override { gNodes.erase(this); }
    void Sync(DataSync& sync) {
        sync.SyncString(name);
        sync.SyncText(label);
        sync.SyncLong(value);
        // Each child goes through SyncRefCountPtr, so several slots, or a node's own child list,
        // can name one node, which is how cycles arise.
        SyncVector(sync, children, 32, [&sync](RefCountPtr<FuzzNode>& child) { SyncRefCountPtr(sync, child); });
    }
};

struct Document {
    bool accepted = false;
    bool tagged = false;
    bool flags[3] = {};
    uint8_t flag8 = 0;
    int32_t bits = 0;
    uint8_t byteValue = 0;
    int32_t shortValue = 0;
    int32_t longValue = 0;
    int64_t wide = 0;
    float real = 0;
    uint32_t packed = 0;
    uint8_t raw[3] = {};
    std::string name;
    UniString text;
    std::vector<int32_t> ints;
    std::vector<char> chars;
    std::vector<float> floats;
    std::vector<bool> bools;
    RefCountPtr<FuzzNode> root;
    RefCountPtr<FuzzNode> again;
    RefCountPtr<FuzzNode> nestedNode;
    std::string nestedName;
    bool longTag = false;

    void Sync(DataSync& sync) {
        // The same method serves reading and writing, so every field must be visited in the same
        // order both ways or a save would not load back.
        accepted = sync.SyncVersion(2, 1, -1);
        tagged = sync.SyncTag("DOC");
        for (bool& flag : flags) {
            sync.SyncBool(flag);
        }
        sync.SyncBool(flag8);
        sync.SyncNumBits(bits, 5);
        // Closes the group of packed flags and the five-bit field before the byte-sized fields
        // follow.
        sync.FlushBits();
        sync.SyncByte(byteValue);
        sync.SyncShort(shortValue, true);
        sync.SyncLong(longValue);
        sync.SyncInt64(wide);
        sync.SyncFloat(real);
        sync.SyncPackedLong(packed);
        sync.SyncBytes(raw, sizeof raw);
        sync.SyncString(name);
        sync.SyncText(text);
        SyncIntVector(sync, ints);
        SyncCharVector(sync, chars);
        SyncFloatVector(sync, floats);
        sync.SyncBoolVector(bools);
        SyncRefCountPtr(sync, root);
        // Synced after root so that the stream can point it at the node already read for root.
        SyncRefCountPtr(sync, again);

        // The nested stream's steps mirror each other: writing fills inner first and then embeds
        // it, while reading extracts inner first and then opens it over its own bytes before
        // syncing its fields.
        DataSync inner;
        if (sync.IsWriting()) {
            inner.OpenWrite(16);
            SyncRefCountPtr(inner, nestedNode);
            inner.SyncString(nestedName);
            sync.SyncSync(inner);
        } else {
            sync.SyncSync(inner);
            inner.OpenRead(inner);
            SyncRefCountPtr(inner, nestedNode);
            inner.SyncString(nestedName);
        }
        longTag = sync.SyncTag("LONGTAG");
    }
};

std::vector<uint8_t> Save(Document& document) {
    DataSync sync;
    sync.OpenWrite(64);
    document.Sync(sync);
    // Flushes any partly filled bit group so that its last byte is part of the copied data.
    sync.FlushBits();
    const DataWriter* writer = sync.GetWriter();
    return std::vector<uint8_t>(writer->GetData(), writer->GetData() + writer->GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    {
        DataSync first;
        DataSync second;
        Document loaded;
        Document reloaded;
        bool roundTrip = false;
        try {
            first.OpenRead(data, static_cast<int32_t>(size), false);
            loaded.Sync(first);
            roundTrip = true;
        } catch (const KivException&) {
        }
        // Only a load that finished is saved; its bytes must reload without an exception and save
        // again to identical bytes, otherwise the run traps.
        if (roundTrip) {
            std::vector<uint8_t> saved = Save(loaded);
            second.OpenRead(saved);
            try {
                reloaded.Sync(second);
            } catch (const KivException&) {
                __builtin_trap();
            }
            if (Save(reloaded) != saved) {
                __builtin_trap();
            }
        }
        // Holding every node in a strong pointer first keeps each node alive while its children
        // are cleared, since a release could otherwise destroy a node and erase it from the set
        // mid-iteration.
        std::vector<RefCountPtr<FuzzNode>> alive(gNodes.begin(), gNodes.end());
        for (RefCountPtr<FuzzNode>& node : alive) {
            node->children.clear();
        }
    }
    return 0;
}
