/*
 * Reads whole files through PFileOpen, so the data may come from an archive or from a memory file,
 * and writes files directly with POSIX calls. AtomicWriteFile does the writing: it creates
 * folders, makes an exclusive temporary file beside the target, then writes, fsyncs, closes,
 * renames it over the target and syncs the folder. WriteBytesToFile and WriteBufferToFile both end
 * in it. TemporaryFileOwner parses the names that CreateTemporaryFile builds, and
 * RemoveLeftoverTemporaryFiles uses it to delete the files whose process has gone. gAppFileAccess
 * is one process-wide pointer, reached only through the two accessors.
 */
#include "base/FileUtils.h"

#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/PFile.h"
#include "base/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace Lumo {

namespace {
// Not owned here: SetAppFileAccess replaces it without deleting the old object.
AppFileAccess* gAppFileAccess = nullptr;
}

AppFileAccess::~AppFileAccess() = default;

AppFileAccess* GetAppFileAccess() {
    return gAppFileAccess;
}

void SetAppFileAccess(AppFileAccess* access) {
    gAppFileAccess = access;
}

namespace {

bool WriteAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        // write may take fewer bytes than asked, so the loop moves on by the count taken; EINTR
        // retries and any other error stops the loop.
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

constexpr char kTemporaryMark[] = ".tmp-";

// Creates a new temporary file beside the target. The name holds the process id and a counter so that writers
// in other threads and processes never share one; O_EXCL makes sure an existing file is never reused.
// The mode 0666 lets the process's umask decide the permissions, as for any newly created file.
int CreateTemporaryFile(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::string folder = GetPathFolder(target, true);
    std::string name = GetPathFileName(target, false);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof(suffix), "%s%ld-%u", kTemporaryMark, static_cast<long>(::getpid()),
                      counter.fetch_add(1));
        // For process 4321 and counter 7 the suffix is ".tmp-4321-7", the form TemporaryFileOwner
        // parses back.
        tempPath = folder + "." + name + suffix;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash tries the next counter; success or any other error returns at once
        // with errno from open, and 100 clashes give -1.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the file itself is already on disk, so that is not a failure.
    ::fsync(fd);
    ::close(fd);
}

bool IsFolderEntry(const std::string& path, bool followLinks) {
    struct stat info;
    int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    // lstat is used when links are not followed, so a link to a folder counts as a file.
    return result == 0 && S_ISDIR(info.st_mode);
}

bool IsDotEntry(const char* name) {
    // Only "." and ".." match; other names that start with a dot, such as the temporary files, are
    // kept.
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Reads the rest of the file from its start into a new block of the measured size. A file that shrinks between
// measuring and reading gives only the bytes that were there.
std::unique_ptr<uint8_t[]> ReadWholeFile(PFILE* file, int32_t& size) {
    size = file->GetSize();
    if (size < 0)
        size = 0;
    // At least one byte is allocated, so an empty file still gives a valid block.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size > 0 ? size : 1]);
    file->Seek(0, 0);
    // size becomes the number of bytes actually read, and the caller uses that value.
    size = file->Read(block.get(), 1, size);
    return block;
}

} // namespace

bool ReadFileToBuffer(const std::string& path, Buffer& buffer) {
    PFILE* file = PFileOpen(path.c_str(), "rb");
    if (!file)
        return false;
    int32_t size = 0;
    std::unique_ptr<uint8_t[]> block = ReadWholeFile(file, size);
    PFileClose(file);
    buffer.Clear();
    buffer.Assign(block.get(), size);
    return true;
}

bool ReadFileToDataSync(const std::string& path, DataSync& sync) {
    PFILE* file = PFileOpen(path.c_str(), "rb");
    if (!file)
        return false;
    MemFile* memory = file->AsMemFile();
    std::unique_ptr<uint8_t[]> block;
    int32_t size = 0;
    // SetOwnsData(false) comes before PFileClose, so the data that block now holds outlives the
    // memory file.
    if (memory && memory->OwnsData() && memory->GetData()) {
        memory->SetOwnsData(false);
        block.reset(memory->GetData());
        size = memory->GetSize();
    } else {
        block = ReadWholeFile(file, size);
    }
    PFileClose(file);
    sync.OpenRead(block.release(), size, true);
    return true;
}

bool WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    return WriteBytesToFile(path, buffer.Data(), buffer.ByteLength());
}

bool AtomicWriteFile(const std::string& path, const void* bytes, size_t length) {
    // These checks fail with EINVAL before the disk is touched; a null pointer with length 0
    // passes and writes an empty file.
    if (path.empty() || (length > 0 && !bytes)) {
        errno = EINVAL;
        return false;
    }
    std::string folder = GetPathFolder(path, false);
    if (!folder.empty())
        CreateFolders(folder);

    std::string tempPath;
    int fd = CreateTemporaryFile(path, tempPath);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(bytes), length);
    // The data reaches the disk before the rename makes it visible under the target's name.
    ok = ok && ::fsync(fd) == 0;
    // failure keeps the first error, since close, rename and unlink below may change errno.
    int failure = ok ? 0 : errno;
    // A failed close only counts when every step before it succeeded; otherwise the earlier error
    // stays.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    // rename replaces the target in one step on the same file system, which is why the temporary
    // file is made in the target's folder.
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        // The caller reports why the write failed, not why the clean-up did.
        errno = failure;
        return false;
    }
    // Syncs the folder only after success, so the rename itself is recorded.
    SyncFolder(GetPathFolder(path, true));
    return true;
}

bool WriteBytesToFile(const std::string& path, const void* bytes, int32_t length) {
    // A negative length is refused before the size_t cast, which would turn it into a huge size.
    if (length < 0)
        return false;
    return AtomicWriteFile(path, bytes, static_cast<size_t>(length));
}

bool CreateFolders(const std::string& path) {
    std::string folder = StripTrailingSlash(path);
    // i > 0 skips a leading '/' so an absolute path never calls mkdir(""). For "a/b/c" this makes
    // "a" and "a/b", and the return line makes "a/b/c"; errors here are ignored because a folder
    // may already exist.
    for (size_t i = 0; i < folder.size(); ++i)
        if (i > 0 && (folder[i] == '/' || folder[i] == '\\'))
            ::mkdir(folder.substr(0, i).c_str(), 0777);
    return !folder.empty() && ::mkdir(folder.c_str(), 0777) == 0;
}

bool RemoveFile(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

int32_t GetFileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(info.st_size);
}

int32_t GetFileTime(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    // 0 is kept for "no file", so a real time of 0 reads as 1.
    if (info.st_mtime == 0)
        return 1;
    return static_cast<int32_t>(info.st_mtime);
}

bool SetFileTime(const std::string& path, int64_t seconds) {
    struct utimbuf times;
    times.actime = static_cast<time_t>(seconds);
    times.modtime = static_cast<time_t>(seconds);
    return ::utime(path.c_str(), &times) == 0;
}

bool ChangeFolder(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

void ListFolder(const std::string& folder, std::vector<std::string>& names, bool withFolders) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::string prefix = WithTrailingSlash(folder, false);
    while (dirent* entry = ::readdir(dir)) {
        if (IsDotEntry(entry->d_name))
            continue;
        struct stat info;
        // stat follows links, so a link to a folder is listed as a folder, and a broken link or a
        // vanished entry is skipped.
        if (::stat((prefix + entry->d_name).c_str(), &info) != 0)
            continue;
        if (!S_ISDIR(info.st_mode))
            names.push_back(entry->d_name);
        else if (withFolders)
            names.push_back(std::string(entry->d_name) + "/");
    }
    ::closedir(dir);
}

bool DeleteFilesRecursive(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    // Every name is collected and the stream closed before anything is removed, so the removals do
    // not run during the readdir walk.
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(dir))
        if (!IsDotEntry(entry->d_name))
            entries.push_back(entry->d_name);
    ::closedir(dir);

    std::string prefix = WithTrailingSlash(folder, false);
    std::vector<std::string> subFolders;
    for (const std::string& name : entries) {
        std::string path = prefix + name;
        // Links to folders are removed like files and never descended into; sub-folders are
        // entered only after the files of this folder are gone.
        if (IsFolderEntry(path, false))
            subFolders.push_back(path);
        else
            std::remove(path.c_str());
    }
    for (const std::string& sub : subFolders)
        DeleteFilesRecursive(sub);
    return true;
}

long TemporaryFileOwner(const std::string& fileName) {
    // "." + target + ".tmp-" + process id + "-" + counter, every part present.
    const size_t mark = fileName.rfind(kTemporaryMark);
    // mark < 2 rejects a name with no target name between the leading dot and the mark. For
    // ".game.dat.tmp-4321-7" the tail is "4321-7", which splits at the dash into "4321" and "7".
    if (fileName.size() < 2 || fileName[0] != '.' || mark == std::string::npos || mark < 2)
        return -1;
    const std::string tail = fileName.substr(mark + sizeof kTemporaryMark - 1);
    const size_t dash = tail.find('-');
    auto allDigits = [](const std::string& text) {
        // At most 10 digits keeps std::stoll within range.
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string::npos || !allDigits(tail.substr(0, dash)) || !allDigits(tail.substr(dash + 1)))
        return -1;
    const long long pid = std::stoll(tail.substr(0, dash));
    // A pid of 0 or one above INT_MAX gives -1.
    return pid > 0 && pid <= INT_MAX ? long(pid) : -1;
}

int RemoveLeftoverTemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    // Folders are left out, so only files are checked.
    ListFolder(folder, names, false);
    const std::string prefix = WithTrailingSlash(folder, false);
    int removed = 0;
    for (const std::string& name : names) {
        const long owner = TemporaryFileOwner(name);
        if (owner < 0)
            continue;
        // A writer that still runs (another copy of the program, or this one) may be about to rename its file.
        if (owner == long(::getpid()) || ::kill(pid_t(owner), 0) == 0 || errno == EPERM)
            continue;
        if (std::remove((prefix + name).c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace Lumo
