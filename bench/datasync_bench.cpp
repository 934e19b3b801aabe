// DataSync round trips (save, then load back) beside plain references over the same bytes: a memcpy of the
// encoded block and a hand-written little-endian loop. Compare the times of one run to read off the ratio.
#include "base/ByteOrder.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

std::vector<int32_t> MakeInts(int64_t n) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    for (size_t i = 0; i < values.size(); ++i) {
        // Each element is its index times a fixed odd constant, with the product cut to its low 32
        // bits, so the values vary rather than counting up in order.
        values[i] = static_cast<int32_t>(i * 2654435761u);
    }
    return values;
}

// These two wrappers fix the byte order to little-endian through StoreLE32 and LoadLE32, so the
// hand loops keep the same order on any host.
void PutLong(uint8_t* p, int32_t v) {
    StoreLE32(p, static_cast<uint32_t>(v));
}

int32_t GetLong(const uint8_t* p) {
    return static_cast<int32_t>(LoadLE32(p));
}

void BM_IntVector_DataSync(benchmark::State& state) {
    std::vector<int32_t> values = MakeInts(state.range(0));
    std::vector<int32_t> loaded;
    for (auto _ : state) {
        DataSync writer;
        writer.OpenWrite(256);
        // The same SyncIntVector call writes from `values` and then reads into `loaded`; only the
        // DataSync's mode decides the direction.
        SyncIntVector(writer, values);
        DataSync reader;
        reader.OpenRead(writer);
        SyncIntVector(reader, loaded);
        benchmark::DoNotOptimize(loaded.data());
    }
    // Only the element bytes are counted, without the 8-byte head, so all three int benchmarks
    // report the same bytes per element and their rates compare directly.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

// The same bytes (count, tag, elements) by a hand-written loop into a growing byte vector and back.
void BM_IntVector_HandLoop(benchmark::State& state) {
    std::vector<int32_t> values = MakeInts(state.range(0));
    std::vector<int32_t> loaded;
    for (auto _ : state) {
        // The layout is a 4-byte count, a 4-byte tag, then 4 bytes per element; for 64 elements
        // that is 8 + 256 = 264 bytes.
        std::vector<uint8_t> bytes(8 + 4 * values.size());
        PutLong(bytes.data(), static_cast<int32_t>(values.size()));
        std::memcpy(bytes.data() + 4, "TCEV", 4);
        for (size_t i = 0; i < values.size(); ++i) {
            PutLong(bytes.data() + 8 + 4 * i, values[i]);
        }
        // The count is read back from the bytes rather than taken from `values`, so the load half
        // depends only on the buffer. The tag is written but never checked.
        int32_t count = GetLong(bytes.data());
        loaded.assign(static_cast<size_t>(count), 0);
        for (int32_t i = 0; i < count; ++i) {
            loaded[size_t(i)] = GetLong(bytes.data() + 8 + 4 * size_t(i));
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

// The floor: the elements copied into a block and out again.
void BM_IntVector_Memcpy(benchmark::State& state) {
    std::vector<int32_t> values = MakeInts(state.range(0));
    std::vector<int32_t> loaded;
    for (auto _ : state) {
        // The elements are copied in host byte order with no per-element work, which is why this
        // serves as the lower bound for the other two.
        std::vector<uint8_t> bytes(4 * values.size());
        std::memcpy(bytes.data(), values.data(), bytes.size());
        loaded.resize(values.size());
        std::memcpy(loaded.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

// A record like a saved profile entry: flags in one byte, a short, a long, a float and a name.
struct Entry {
    bool active = false;
    bool locked = false;
    int16_t level = 0;
    int32_t score = 0;
    float time = 0;
    std::string name;
};

std::vector<Entry> MakeEntries(int64_t n) {
    std::vector<Entry> entries(static_cast<size_t>(n));
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {i % 2 == 0,        i % 3 == 0,      int16_t(i),
                      int32_t(i * 1000), float(i) * 0.5f, "player" + std::to_string(i)};
    }
    return entries;
}

// Reading and writing share this function, so the fields are always read in the order they were
// written.
void SyncEntry(DataSync& sync, Entry& e) {
    sync.SyncBool(e.active);
    sync.SyncBool(e.locked);
    sync.FlushBits();
    sync.SyncShort(e.level);
    sync.SyncLong(e.score);
    sync.SyncFloat(e.time);
    sync.SyncString(e.name);
}

void BM_Records_DataSync(benchmark::State& state) {
    std::vector<Entry> entries = MakeEntries(state.range(0));
    std::vector<Entry> loaded;
    for (auto _ : state) {
        DataSync writer;
        writer.OpenWrite(256);
        // The 8 given to SyncVector pairs with the hand loop's rule of an 8-byte head above 50
        // entries. Both benchmark sizes, 64 and 1024, are above 50.
        SyncVector(writer, entries, 8, [&writer](Entry& e) { SyncEntry(writer, e); });
        DataSync reader;
        reader.OpenRead(writer);
        SyncVector(reader, loaded, 8, [&reader](Entry& e) { SyncEntry(reader, e); });
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Records_HandLoop(benchmark::State& state) {
    std::vector<Entry> entries = MakeEntries(state.range(0));
    std::vector<Entry> loaded;
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        // The 256 bytes reserved here are the same figure passed to OpenWrite in the DataSync
        // version.
        bytes.reserve(256);
        auto put = [&bytes](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        uint8_t head[8];
        PutLong(head, static_cast<int32_t>(entries.size()));
        std::memcpy(head + 4, "TCEV", 4);
        // The tag is written only when there are more than 50 entries. For 64 entries the head is
        // 8 bytes, and for 50 or fewer it is 4.
        put(head, entries.size() > 50 ? 8 : 4);
        for (const Entry& e : entries) {
            // The fixed part of an entry is 11 bytes: 1 flag byte (bit 0 for active, bit 1 for
            // locked), 2 for level, 4 for score and 4 for the float's raw bits.
            uint8_t fixed[11];
            fixed[0] = uint8_t((e.active ? 1 : 0) | (e.locked ? 2 : 0));
            StoreLE16(fixed + 1, uint16_t(e.level));
            PutLong(fixed + 3, e.score);
            std::memcpy(fixed + 7, &e.time, 4);
            put(fixed, 11);
            uint8_t length[2];
            StoreLE16(length, uint16_t(e.name.size()));
            put(length, 2);
            put(e.name.data(), e.name.size());
        }
        const uint8_t* p = bytes.data();
        int32_t count = GetLong(p);
        // The reader must apply the same more-than-50 rule as the writer, or every entry after the
        // head would be read from the wrong offset.
        p += count > 50 ? 8 : 4;
        loaded.clear();
        loaded.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            Entry e;
            e.active = (p[0] & 1) != 0;
            e.locked = (p[0] & 2) != 0;
            e.level = static_cast<int16_t>(LoadLE16(p + 1));
            e.score = GetLong(p + 3);
            std::memcpy(&e.time, p + 7, 4);
            // The name's length sits at bytes 11 and 12, and its characters start at byte 13. For
            // "player7" the entry takes 13 + 7 = 20 bytes, and `p` advances by exactly that.
            size_t n = LoadLE16(p + 11);
            e.name.assign(reinterpret_cast<const char*>(p + 13), n);
            p += 13 + n;
            loaded.push_back(std::move(e));
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_IntVector_DataSync)->Arg(64)->Arg(4096);
BENCHMARK(BM_IntVector_HandLoop)->Arg(64)->Arg(4096);
BENCHMARK(BM_IntVector_Memcpy)->Arg(64)->Arg(4096);
BENCHMARK(BM_Records_DataSync)->Arg(64)->Arg(1024);
BENCHMARK(BM_Records_HandLoop)->Arg(64)->Arg(1024);

BENCHMARK_MAIN();
