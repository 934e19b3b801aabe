#include "base/LumoFileTablePak.h"

#include "base/Adler32.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/MappedRead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#if __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#endif
#if defined(__NR_io_uring_setup) && defined(__NR_io_uring_enter) && defined(IORING_SETUP_TASKRUN_FLAG)
#define LUMO_CHANGE_RING 1
#else
#define LUMO_CHANGE_RING 0
#endif

namespace Lumo {

namespace {

// Deflate cannot do better than 258 bytes for two bits, so a zlib stream never inflates to more than 1032 times
// its length; a recorded size beyond that is damage, and refusing it keeps a damaged table from making us
// allocate gigabytes for a few stored bytes.
constexpr int64_t kMaxInflateRatio = 1032;

bool HasReadMode(const char* mode) {
    return std::strchr(mode, 'r') || std::strchr(mode, 'R');
}

// Counts the forks this process came through (in the child): a child shares its parent's change watch, and reading
// it there would take the parent's reports away from it, so a child makes a watch of its own.
std::atomic<unsigned> gForkGeneration{0};
std::once_flag gForkHook;

void CountFork() {
    gForkGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// One inflate of the whole member: the zlib header checked as zlib checks it, the deflate data inflated raw with
// Z_FINISH straight into the member's block (no window is set up), and the stored checksum that follows picked up;
// the checksum of the output is computed outside, by Adler32, instead of by zlib's slower one inside inflate.
struct InflateRun {
    z_stream* stream;
    const uint8_t* stored;
    int32_t storedLength;
    uint8_t* out;
    int32_t outLength;
    bool inflated;
    uint32_t check;
};

void RunInflate(void* context) {
    auto* run = static_cast<InflateRun*>(context);
    run->inflated = false;
    const uint8_t* stored = run->stored;
    if (run->storedLength < 2)
        return;
    // Deflate, a window of at most 32 KiB, the header's own check, no preset dictionary.
    const unsigned method = stored[0], flags = stored[1];
    if ((method & 0x0f) != Z_DEFLATED || (method >> 4) > 7 || (method * 256 + flags) % 31 != 0 || (flags & 0x20))
        return;
    z_stream* stream = run->stream;
    stream->next_in = const_cast<Bytef*>(stored + 2);
    stream->avail_in = static_cast<uInt>(run->storedLength - 2);
    stream->next_out = run->out;
    stream->avail_out = static_cast<uInt>(run->outLength);
    if (::inflate(stream, Z_FINISH) != Z_STREAM_END || stream->total_out != static_cast<uLong>(run->outLength) ||
        stream->avail_in < 4)
        return;
    const uint8_t* check = stream->next_in;
    run->check = uint32_t(check[0]) << 24 | uint32_t(check[1]) << 16 | uint32_t(check[2]) << 8 | check[3];
    run->inflated = true;
}

// Accepts what zlib's uncompress accepts into exactly outLength bytes (bytes after the checksum are ignored, as
// there). stream: set up for raw deflate (window bits -15) and reset. fromMapping: stored lies in the archive's
// mapping, whose pages may be gone (faulted is then set).
bool InflateMember(z_stream& stream, const uint8_t* stored, int32_t storedLength, uint8_t* out, int32_t outLength,
                   bool fromMapping, bool& faulted) {
    InflateRun run = {&stream, stored, storedLength, out, outLength, false, 0};
    if (fromMapping) {
        if (!RunGuardedAgainstBusErrors(RunInflate, &run)) {
            faulted = true;
            return false;
        }
    } else {
        RunInflate(&run);
    }
    return run.inflated && Adler32(1, out, size_t(outLength)) == run.check;
}

} // namespace

// The archive file mapped whole (nothing for an empty file), with the device and inode it was mapped from.
struct LumoFileTablePak::Mapping {
    const uint8_t* base = nullptr;
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    // Set by a member whose pages were gone: the file changed in a way the watch may not have told.
    mutable std::atomic<bool> failed{false};

    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        if (base)
            ::munmap(const_cast<uint8_t*>(base), static_cast<size_t>(size));
    }
};

// A poll of the change watch through an io_uring ring, whose answer lies in memory shared with the kernel: when the
// watch gets an event, the kernel posts the poll's completion into the ring, or (with a cooperative task run) flags
// the ring as having completions to run, within the wakeup of the watch's readers, which happens inside the system
// call that makes the change. So looking at the ring sees every change made before the look, as reading the watch
// would, with no system call. The poll fires once; a change is followed by a new watch and a new ring.
struct LumoFileTablePak::ChangeRing {
#if LUMO_CHANGE_RING
    int ring = -1;
    void* rings = MAP_FAILED;
    size_t ringsSize = 0;
    void* entries = MAP_FAILED;
    size_t entriesSize = 0;
    const unsigned* flags = nullptr;
    const unsigned* completionHead = nullptr;
    const unsigned* completionTail = nullptr;

    ChangeRing() = default;
    ChangeRing(const ChangeRing&) = delete;
    ChangeRing& operator=(const ChangeRing&) = delete;
    ~ChangeRing() {
        if (entries != MAP_FAILED)
            ::munmap(entries, entriesSize);
        if (rings != MAP_FAILED)
            ::munmap(rings, ringsSize);
        if (ring >= 0)
            ::close(ring);
    }

    // Sets up the ring and arms the poll of watch. False when the kernel has no ring of this kind (too old, turned
    // off, refused) or the poll could not be armed.
    bool Arm(int watch) {
        io_uring_params params = {};
        params.flags = IORING_SETUP_COOP_TASKRUN | IORING_SETUP_TASKRUN_FLAG;
        ring = int(::syscall(__NR_io_uring_setup, 1, &params));
        if (ring < 0 || !(params.features & IORING_FEAT_SINGLE_MMAP))
            return false;
        ringsSize = std::max(size_t(params.sq_off.array) + params.sq_entries * sizeof(unsigned),
                             size_t(params.cq_off.cqes) + params.cq_entries * sizeof(io_uring_cqe));
        rings = ::mmap(nullptr, ringsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQ_RING);
        entriesSize = params.sq_entries * sizeof(io_uring_sqe);
        entries =
            ::mmap(nullptr, entriesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQES);
        if (rings == MAP_FAILED || entries == MAP_FAILED)
            return false;
        char* const base = static_cast<char*>(rings);
        flags = reinterpret_cast<const unsigned*>(base + params.sq_off.flags);
        completionHead = reinterpret_cast<const unsigned*>(base + params.cq_off.head);
        completionTail = reinterpret_cast<const unsigned*>(base + params.cq_off.tail);
        auto* entry = static_cast<io_uring_sqe*>(entries);
        *entry = io_uring_sqe{};
        entry->opcode = IORING_OP_POLL_ADD;
        entry->fd = watch;
        entry->poll32_events = POLLIN;
        unsigned* const submitTail = reinterpret_cast<unsigned*>(base + params.sq_off.tail);
        const unsigned tail = *submitTail;
        reinterpret_cast<unsigned*>(base + params.sq_off.array)[tail & (params.sq_entries - 1)] = 0;
        __atomic_store_n(submitTail, tail + 1, __ATOMIC_RELEASE);
        if (::syscall(__NR_io_uring_enter, ring, 1, 0, 0, nullptr, 0) != 1)
            return false;
        // A poll that failed at once (rather than finding events already queued) leaves the ring useless.
        if (__atomic_load_n(completionTail, __ATOMIC_ACQUIRE) != *completionHead) {
            const auto* completions = reinterpret_cast<const io_uring_cqe*>(base + params.cq_off.cqes);
            return completions[*completionHead & (params.cq_entries - 1)].res >= 0;
        }
        return true;
    }

    // True once the poll has completed, or has a completion waiting to be run.
    bool Reported() const {
        return (__atomic_load_n(flags, __ATOMIC_ACQUIRE) & IORING_SQ_TASKRUN) != 0 ||
               __atomic_load_n(completionTail, __ATOMIC_ACQUIRE) != *completionHead;
    }
#else
    bool Arm(int) {
        return false;
    }
    bool Reported() const {
        return true;
    }
#endif
};

struct LumoFileTablePak::Inflater {
    std::mutex mutex;
    z_stream stream = {};
    bool ready = false;
    ~Inflater() {
        if (ready)
            ::inflateEnd(&stream);
    }
};

LumoFileTablePak::LumoFileTablePak(LumoFileTable* table, const std::string& archivePath, int32_t dataBase)
    : mTable(table), mDataBase(dataBase), mArchivePath(archivePath), mInflater(new Inflater) {}

LumoFileTablePak::~LumoFileTablePak() {
    CloseWatch();
}

void LumoFileTablePak::CloseWatch() {
    // A watch inherited through a fork is closed here only for this process; the parent keeps its own.
    mRing.reset();
    if (mWatch >= 0)
        ::close(mWatch);
    mWatch = -1;
}

bool LumoFileTablePak::Watch() {
    CloseWatch();
    if (!mCanWatch)
        return false;
    std::call_once(gForkHook, [] { ::pthread_atfork(nullptr, nullptr, CountFork); });
    mWatchGeneration = gForkGeneration.load(std::memory_order_relaxed);
    mWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mWatch < 0) {
        mCanWatch = false;
        return false;
    }
    // The folder first: a name that changes after this is reported, whichever file the path then names.
    if (::inotify_add_watch(mWatch, FolderOf(mArchivePath).c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR) < 0) {
        // No room for watches (or no such folder): looking at the path on each open is what is left.
        if (errno != ENOENT)
            mCanWatch = false;
        CloseWatch();
        return false;
    }
    // The file: writes and cuts (modify), a link count that drops (it was replaced or removed), a move.
    if (::inotify_add_watch(mWatch, mArchivePath.c_str(), IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) < 0)
        return false;
    // Looked at through a ring where the kernel has one; else each open reads the watch.
    if (mCanRing) {
        mRing = std::make_unique<ChangeRing>();
        if (!mRing->Arm(mWatch)) {
            mRing.reset();
            mCanRing = false;
        }
    }
    return true;
}

bool LumoFileTablePak::WatchIsQuiet() {
    if (mWatch < 0 || mWatchGeneration != gForkGeneration.load(std::memory_order_relaxed))
        return false;
    if (mRing)
        return !mRing->Reported();
    // Whatever it reports (a queue that overflowed included) sends us to the path; the events need no reading.
    alignas(struct inotify_event) char events[sizeof(struct inotify_event) + NAME_MAX + 1];
    const ssize_t n = ::read(mWatch, events, sizeof events);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void LumoFileTablePak::Recheck() {
    mKnown = false;
    struct stat now;
    if (::stat(mArchivePath.c_str(), &now) != 0) {
        mMapping.reset();
        return;
    }
    if (mMapping && mMapping->device == uint64_t(now.st_dev) && mMapping->inode == uint64_t(now.st_ino) &&
        mMapping->size == int64_t(now.st_size)) {
        mMapping->failed.store(false, std::memory_order_relaxed);
        mKnown = true;
        return;
    }
    mMapping.reset();
    const int descriptor = ::open(mArchivePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat held;
    auto mapping = std::make_shared<Mapping>();
    if (::fstat(descriptor, &held) != 0) {
        ::close(descriptor);
        return;
    }
    if (held.st_size > 0) {
        void* base = ::mmap(nullptr, size_t(held.st_size), PROT_READ, MAP_SHARED, descriptor, 0);
        if (base == MAP_FAILED) {
            ::close(descriptor);
            mMappable = false;
            return;
        }
        mapping->base = static_cast<const uint8_t*>(base);
    }
    ::close(descriptor);
    mapping->size = int64_t(held.st_size);
    mapping->device = uint64_t(held.st_dev);
    mapping->inode = uint64_t(held.st_ino);
    mMapping = std::move(mapping);
    mKnown = true;
}

LumoFileTablePak::Located LumoFileTablePak::Locate(const LumoFileTableInfo& entry) {
    Located located;
    if (entry.storedLength < 0 || entry.offset < 0 || mDataBase < 0)
        return located;
    const int64_t start = static_cast<int64_t>(mDataBase) + entry.offset;
    if (start > INT32_MAX)
        return located;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mMappable) {
        located.mapped = false;
        return located;
    }
    // Nothing reported since the last look at the path: the mapping still shows the file it names. The watch is
    // read under the lock, after whatever change a caller made before this open, and the kernel queues an event
    // within the call that makes the change, so a change made before this open is always seen here.
    if (!mKnown || !mMapping || mMapping->failed.load(std::memory_order_relaxed) || !WatchIsQuiet()) {
        const bool watched = Watch();
        Recheck();
        if (!watched)
            mKnown = false;
        if (!mMappable) {
            located.mapped = false;
            return located;
        }
    }
    // Only an entry that lies inside the file is handed out: a damaged length never reaches past the mapping.
    if (!mMapping || start + entry.storedLength > mMapping->size)
        return located;
    located.mapping = mMapping;
    located.bytes = mMapping->base + start;
    return located;
}

PFILE* LumoFileTablePak::OpenStoredStream(const LumoFileTableInfo& entry, const char* mode) {
    int32_t start = 0;
    FILE* stream = OpenEntryStream(entry, start);
    if (!stream)
        return nullptr;
    return StdioFilePiece::New(stream, start, entry.storedLength, mode);
}

PFILE* LumoFileTablePak::OpenStored(const LumoFileTableInfo& entry, const char* mode) {
    Located located = Locate(entry);
    if (!located.mapped)
        return OpenStoredStream(entry, mode);
    if (!located.mapping)
        return nullptr;
    std::atomic<bool>* failed = &located.mapping->failed;
    return new MappedFilePiece(std::move(located.mapping), located.bytes, entry.storedLength, mode, failed);
}

FILE* LumoFileTablePak::OpenEntryStream(const LumoFileTableInfo& entry, int32_t& absoluteOffset) const {
    if (entry.storedLength < 0 || entry.offset < 0)
        return nullptr;
    int64_t start = static_cast<int64_t>(mDataBase) + entry.offset;
    if (mDataBase < 0 || start > INT32_MAX)
        return nullptr;
    FILE* stream = std::fopen(mArchivePath.c_str(), "rb");
    if (!stream)
        return nullptr;
    struct stat info;
    if (::fstat(fileno(stream), &info) != 0 || start + entry.storedLength > info.st_size) {
        std::fclose(stream);
        return nullptr;
    }
    absoluteOffset = static_cast<int32_t>(start);
    return stream;
}

PFILE* LumoFileTablePak::FOpen(const char* path, const char* mode, bool archiveOnly) {
    if (!path || !mode)
        return nullptr;
    if (!HasReadMode(mode))
        return archiveOnly ? nullptr : StdioFile::New(path, mode);

    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (entry && entry->present) {
        if (entry->unpackedSize != 0)
            return OpenCompressed(*entry, mode);
        return OpenStored(*entry, mode);
    }
    return archiveOnly ? nullptr : StdioFile::New(path, mode);
}

MemFile* LumoFileTablePak::OpenCompressed(const LumoFileTableInfo& entry, const char* mode) {
    if (entry.unpackedSize <= 0 || entry.storedLength <= 0 ||
        entry.unpackedSize > kMaxInflateRatio * entry.storedLength)
        return nullptr;
    Located located = Locate(entry);
    // Without a mapping the stored bytes are read through a stream of their own first.
    std::unique_ptr<uint8_t[]> stored;
    if (!located.mapped) {
        int32_t start = 0;
        FILE* stream = OpenEntryStream(entry, start);
        if (!stream)
            return nullptr;
        stored.reset(new uint8_t[size_t(entry.storedLength)]);
        const bool read = std::fseek(stream, start, SEEK_SET) == 0 &&
                          std::fread(stored.get(), 1, size_t(entry.storedLength), stream) == size_t(entry.storedLength);
        std::fclose(stream);
        if (!read)
            return nullptr;
        located.bytes = stored.get();
    } else if (!located.mapping) {
        return nullptr;
    }

    std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(entry.unpackedSize)]);
    bool inflated = false, faulted = false;
    std::unique_lock<std::mutex> held(mInflater->mutex, std::try_to_lock);
    if (held.owns_lock() && (mInflater->ready || ::inflateInit2(&mInflater->stream, -MAX_WBITS) == Z_OK)) {
        mInflater->ready = true;
        ::inflateReset(&mInflater->stream);
        inflated = InflateMember(mInflater->stream, located.bytes, entry.storedLength, block.get(), entry.unpackedSize,
                                 !stored, faulted);
    } else {
        // Another thread inflates with the kept state: a state of its own for this member.
        z_stream stream = {};
        if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return nullptr;
        inflated =
            InflateMember(stream, located.bytes, entry.storedLength, block.get(), entry.unpackedSize, !stored, faulted);
        ::inflateEnd(&stream);
    }
    if (!inflated) {
        if (faulted)
            located.mapping->failed.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    return MemFile::New(block.release(), entry.unpackedSize, mode, true);
}

int32_t LumoFileTablePak::GetFileDate(const char* path) {
    if (!path)
        return 0;
    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (entry && entry->present)
        return entry->fileTime != 0 ? entry->fileTime : 1;
    return GetFileTime(path);
}

bool LumoFileTablePak::FindFileLocation(const char* path, std::string& archivePath, int32_t& offset, int32_t& length) {
    if (!path)
        return false;
    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (!entry || !entry->present)
        return false;
    int32_t start = 0;
    FILE* stream = OpenEntryStream(*entry, start);
    if (!stream)
        return false;
    std::fclose(stream);
    archivePath = mArchivePath;
    offset = start;
    length = entry->storedLength;
    return true;
}

bool MountPackFile(const std::string& archivePath, int32_t offset) {
    if (!MountFileTable(archivePath, offset))
        return false;
    LumoFileTable* table = GetFileTable();
    if (!table->IsPakMode())
        return false;
    // The table was read from inside the file, so offset + table length cannot pass the 32-bit file size.
    InstallPakInterface(new LumoFileTablePak(table, archivePath, offset + table->GetTableLength()));
    return true;
}

} // namespace Lumo
