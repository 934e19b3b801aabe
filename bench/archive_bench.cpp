// Opening and reading archive members beside their plain references in the same run: a stored member against
// fread of the same bytes from a loose file opened for each read, and against pread from a descriptor kept open (as
// the archive keeps its own); a compressed member against zlib's uncompress of the same stream. The difference is
// what the archive layer itself costs (table lookup, own stream per member, the memory file). Before timing, a
// member must read back the bytes it was made from.
#include "ScratchFile.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Lumo;

namespace {

const int64_t kSizes[] = {4 << 10, 256 << 10, 4 << 20};

// Text-like bytes that compress about as well as the game's XML.
std::vector<uint8_t> MakeData(int64_t size) {
    std::vector<uint8_t> bytes;
    uint32_t state = 12345;
    while (static_cast<int64_t>(bytes.size()) < size) {
        state = state * 1103515245u + 12345u;
        std::string line = "<Customer Id=\"" + std::to_string(state % 1000) + "\" Wait=\"" +
                           std::to_string((state >> 10) % 5000) + "\"/>\r\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    out.resize(length);
    return out;
}

// One archive with a stored and a compressed member per size, and the loose files, in a scratch folder that
// lives for the whole run; the archive is mounted process-wide.
struct Setup {
    std::string folder;
    std::vector<std::vector<uint8_t>> compressed;

    Setup() {
        folder = Scratch::MakeFolder("archive-bench-");
        LumoFileTable table(true);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> stored;
        for (int64_t size : kSizes) {
            std::vector<uint8_t> data = MakeData(size);
            std::string n = std::to_string(size);
            compressed.push_back(Deflate(data));
            AtomicWriteFile(folder + "/loose_" + n, data.data(), data.size());
            LumoFileTableInfo info;
            info.present = true;
            info.storedLength = static_cast<int32_t>(data.size());
            table.SetEntry("stored_" + n, info);
            stored.emplace_back("stored_" + n, data);
            info.storedLength = static_cast<int32_t>(compressed.back().size());
            info.unpackedSize = static_cast<int32_t>(size);
            table.SetEntry("packed_" + n, info);
            stored.emplace_back("packed_" + n, compressed.back());
        }
        std::vector<uint8_t> archive = table.SaveToBytes(true);
        for (const auto& entry : table.GetEntries())
            for (const auto& s : stored)
                if (s.first == entry.first)
                    archive.insert(archive.end(), s.second.begin(), s.second.end());
        AtomicWriteFile(folder + "/bench.pak", archive.data(), archive.size());
        MountPackFile(folder + "/bench.pak", 0);
    }
    ~Setup() {
        RemovePakInterface();
        DeleteFileTable();
        for (int64_t size : kSizes)
            RemoveFile(folder + "/loose_" + std::to_string(size));
        RemoveFile(folder + "/bench.pak");
        RemoveFile(folder);
    }
    int Index(int64_t size) const {
        for (int i = 0; i < static_cast<int>(sizeof kSizes / sizeof kSizes[0]); ++i)
            if (kSizes[i] == size)
                return i;
        return 0;
    }
};

Setup& GetSetup() {
    static Setup setup;
    return setup;
}

void ReadMember(benchmark::State& state, const char* prefix) {
    std::string name = prefix + std::to_string(state.range(0));
    GetSetup();
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
    PFILE* first = PFileOpen(name.c_str(), "rb");
    const bool same =
        first &&
        first->Read(buffer.data(), 1, static_cast<int32_t>(buffer.size())) == static_cast<int32_t>(buffer.size()) &&
        buffer == MakeData(state.range(0));
    if (first)
        PFileClose(first);
    if (!same) {
        state.SkipWithError("the member does not read back its bytes");
        return;
    }
    for (auto _ : state) {
        PFILE* file = PFileOpen(name.c_str(), "rb");
        if (!file) {
            state.SkipWithError("member does not open");
            return;
        }
        benchmark::DoNotOptimize(file->Read(buffer.data(), 1, static_cast<int32_t>(buffer.size())));
        PFileClose(file);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ArchiveStored_OpenRead(benchmark::State& state) {
    ReadMember(state, "stored_");
}

void BM_LooseFile_FreadReference(benchmark::State& state) {
    std::string path = GetSetup().folder + "/loose_" + std::to_string(state.range(0));
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("loose file does not open");
            return;
        }
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The loose file held open for the whole run, read at offset 0 each time.
void BM_LooseFile_PreadReference(benchmark::State& state) {
    std::string path = GetSetup().folder + "/loose_" + std::to_string(state.range(0));
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        state.SkipWithError("loose file does not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(::pread(descriptor, buffer.data(), buffer.size(), 0));
    ::close(descriptor);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ArchiveCompressed_OpenRead(benchmark::State& state) {
    ReadMember(state, "packed_");
}

void BM_ZlibUncompress_Reference(benchmark::State& state) {
    Setup& setup = GetSetup();
    const std::vector<uint8_t>& stream = setup.compressed[static_cast<size_t>(setup.Index(state.range(0)))];
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(buffer.size());
        benchmark::DoNotOptimize(uncompress(buffer.data(), &length, stream.data(), static_cast<uLong>(stream.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : kSizes)
        b->Arg(size);
}

BENCHMARK(BM_ArchiveStored_OpenRead)->Apply(Sizes);
BENCHMARK(BM_LooseFile_FreadReference)->Apply(Sizes);
BENCHMARK(BM_LooseFile_PreadReference)->Apply(Sizes);
BENCHMARK(BM_ArchiveCompressed_OpenRead)->Apply(Sizes);
BENCHMARK(BM_ZlibUncompress_Reference)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
