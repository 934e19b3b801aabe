// Whole-file reads and writes, the one atomic file writer every saved file goes through, and plain
// file-system operations (folders, removal, renaming, sizes, times, listing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer;
class DataSync;

// Reads a whole file through PFileOpen ("rb": the packed archive first when one is mounted) into the buffer,
// which is cleared first. False only when the file cannot be opened.
bool ReadFileToBuffer(const std::string& path, Buffer& buffer);
// Opens the DataSync for loading over the whole file; an archive member already read into memory is handed
// over without a copy. False only when the file cannot be opened.
bool ReadFileToDataSync(const std::string& path, DataSync& sync);

// The application's own file reads and writes, which take part in demo recording and playback. The application
// object installs itself while it exists, so that readers of this layer (spline files) load and save through it;
// with nothing installed those readers fail.
class AppFileAccess {
public:
    virtual ~AppFileAccess();
    // bypass: the read stays out of the demo stream.
    virtual bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypass) = 0;
    // synchronise: the write takes part in the demo stream.
    virtual bool WriteBytesToFile(const std::string& path, const void* bytes, int length, bool synchronise) = 0;
};
// Null when no application is running. Installed and removed on the main thread.
AppFileAccess* GetAppFileAccess();
void SetAppFileAccess(AppFileAccess* access);

// Writes a whole file so that a reader never sees it half written: missing folders are created, the bytes go to
// a uniquely named temporary file in the same folder, which is flushed, synced and renamed over the target, and
// the folder is synced. On any failure the old file (if any) is left as it was, false is returned and errno
// tells why.
bool AtomicWriteFile(const std::string& path, const void* bytes, size_t length);
// The process id in the name of a temporary file AtomicWriteFile made ("." + target name + ".tmp-" + process id
// + "-" + counter); -1 for any other name.
long TemporaryFileOwner(const std::string& fileName);
// Removes the temporary files that writes of processes no longer running left in the folder (a program killed
// while it saved); no other file is touched. The number removed.
int RemoveLeftoverTemporaryFiles(const std::string& folder);

// Creates the file's folders and writes the bytes through AtomicWriteFile (never into the packed archive).
// True only when every byte reached the file.
bool WriteBytesToFile(const std::string& path, const void* bytes, int32_t length);

// WriteBytesToFile with the buffer's bytes.
bool WriteBufferToFile(const std::string& path, const Buffer& buffer);

// Creates every folder along the path (one final separator ignored; '/' and '\\' both separate).
// True when the last folder was created by this call, false when it already existed or could not be made.
bool CreateFolders(const std::string& path);

bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// True for an existing file or folder.
bool PathExists(const std::string& path);
// 0 when the file does not exist; sizes beyond the 32-bit range read as INT32_MAX.
int32_t GetFileSize(const std::string& path);
// Modification time in seconds since 1970; 0 when there is no file, 1 when the stored time is 0, so that 0
// always means "no file".
int32_t GetFileTime(const std::string& path);
// Sets access and modification time.
bool SetFileTime(const std::string& path, int64_t seconds);
// Changes the process's current folder.
bool ChangeFolder(const std::string& path);
// Appends the folder's entry names in directory order; sub-folders only with withFolders, as name + "/".
void ListFolder(const std::string& folder, std::vector<std::string>& names, bool withFolders);
// Removes every file below the folder, keeping the folders; symbolic links are removed, never followed.
// False when the folder cannot be opened.
bool DeleteFilesRecursive(const std::string& folder);

} // namespace Lumo
