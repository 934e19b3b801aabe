// The abstract file through which every data file is read, so that it may come from disk or from the packed
// archive: PFILE and its memory, stdio and stdio-window forms, the archive opener hook and PFileOpen / PFileClose.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Lumo {
class MemFile;
}

// Reading past the end is never an error: Read gives fewer items, GetChar -1 and GetLine null.
class PFILE {
public:
    virtual ~PFILE();
    // origin 0 from the start, 1 from the current position, 2 from the end; 0 on success.
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t Tell() = 0;
    // Transfers whole items only; returns the number of items read.
    virtual int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) = 0;
    // Next byte 0-255, or -1 at the end.
    virtual int32_t GetChar() = 0;
    virtual int32_t UngetChar(int32_t ch) = 0;
    // One line like fgets: stops after a stored '\n' or when bufferSize - 1 bytes are stored.
    virtual char* GetLine(char* buffer, int32_t bufferSize) = 0;
    virtual int32_t AtEnd() = 0;
    // 0 on success, -1 when the file was already closed.
    virtual int32_t Close() = 0;
    virtual Lumo::MemFile* AsMemFile();
    virtual int32_t GetSize();
    // Up to count bytes as that many GetChar calls would give them, stopping at the end; the number stored. Forms
    // that can copy in bulk do.
    virtual int32_t GetChars(uint8_t* destination, int32_t count);
};

// Decides where the bytes of a path come from while a packed archive is mounted.
class PakInterface {
public:
    // Opens a file from the archive or, unless archiveOnly, from disk.
    virtual PFILE* FOpen(const char* path, const char* mode, bool archiveOnly) = 0;
    // Modification time of a file in the archive or on disk; 0 when there is none.
    virtual int32_t GetFileDate(const char* path) = 0;
    // A query that nothing calls; the archive implementation answers 0.
    virtual int64_t ReservedQuery();
    // Where an archive member's stored bytes lie; outputs are untouched when the path is not an archive member.
    virtual bool FindFileLocation(const char* path, std::string& archivePath, int32_t& offset, int32_t& length) = 0;
    virtual ~PakInterface();
};

// The process-wide archive opener: null until an archive is mounted.
PakInterface* GetPakInterface();
// Installs an opener, which the process then owns; an opener installed before is deleted. Null removes it.
void InstallPakInterface(PakInterface* opener);
// Deletes the installed opener (if any) and resets the pointer to null.
void RemovePakInterface();

// Opens through the installed archive opener when there is one, else from disk with stdio. Null on failure.
PFILE* PFileOpen(const char* path, const char* mode);
// Closes and deletes a file returned by PFileOpen; returns the result of Close.
int32_t PFileClose(PFILE* file);

namespace Lumo {

// A file over a block of memory. An owned block must have been allocated with new uint8_t[]; Close and the
// destructor free it with delete[].
class MemFile : public PFILE {
public:
    // Not owning, position 0.
    MemFile(const uint8_t* data, int32_t size);
    ~MemFile() override;
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    // A MemFile when the mode contains 'b' or 'B', else the text form MemFileAscii.
    static MemFile* New(uint8_t* data, int32_t size, const char* mode, bool ownsData);

    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override;
    int32_t GetChar() override;
    int32_t GetChars(uint8_t* destination, int32_t count) override;
    int32_t UngetChar(int32_t ch) override;
    char* GetLine(char* buffer, int32_t bufferSize) override;
    int32_t AtEnd() override;
    int32_t Close() override;
    MemFile* AsMemFile() override;
    int32_t GetSize() override;

    // Taking over the block: when OwnsData() and GetData() is not null, a caller may clear the flag, keep the
    // block and size, and then close the file; the block then belongs to the caller.
    uint8_t* GetData() const { return mData; }
    bool OwnsData() const { return mOwnsData; }
    void SetOwnsData(bool owns) { mOwnsData = owns; }

protected:
    uint8_t* mData;
    bool mOwnsData;
    int32_t mPosition;
    int32_t mSize;
};

// Text form: GetChar and GetLine drop carriage returns (byte 13); Seek, Tell, Read and UngetChar see every byte.
class MemFileAscii : public MemFile {
public:
    using MemFile::MemFile;
    int32_t GetChar() override;
    int32_t GetChars(uint8_t* destination, int32_t count) override;
};

// An archive member's bytes read into memory in one piece (an owned block), answering every call as the stdio
// window over the same bytes (StdioFilePiece, text form included) does: pushed-back characters are read next and
// dropped by a seek, nothing can be stepped back over at the start, an unknown seek origin fails, and the block
// cannot be taken over (AsMemFile is null).
class MemFilePiece : public MemFile {
public:
    // Takes the block (allocated with new uint8_t[]); the text form when the mode has no 'b' or 'B'.
    MemFilePiece(uint8_t* data, int32_t size, const char* mode);

    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override;
    int32_t GetChar() override;
    int32_t GetChars(uint8_t* destination, int32_t count) override;
    int32_t UngetChar(int32_t ch) override;
    int32_t Tell() override;
    int32_t AtEnd() override;
    MemFile* AsMemFile() override;
    int32_t GetSize() override;

private:
    int32_t RawChar();

    bool mText;
    // Pushed-back characters, the last one read first; each stands for the byte before the position.
    std::string mPushed;
};

// An archive member read straight out of a shared mapping of the archive, answering every call as MemFilePiece
// does (and so as the stdio window over the same bytes does). Read copies into the caller's buffer in one step;
// single characters come through a small window copied out of the mapping. When a page of the member is no longer
// backed by the file (the archive was cut short in place since the mapping was made), the member reads as ended
// from there on and failed (below) is set.
class MappedFilePiece : public PFILE {
public:
    // bytes: the member's first byte inside a mapping that mapping keeps alive; the text form when the mode has no
    // 'b' or 'B'. failed, when given, lives in what mapping keeps alive and is set on such a failure.
    MappedFilePiece(std::shared_ptr<const void> mapping, const uint8_t* bytes, int32_t size, const char* mode,
                    std::atomic<bool>* failed);

    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override;
    int32_t GetChar() override;
    int32_t GetChars(uint8_t* destination, int32_t count) override;
    int32_t UngetChar(int32_t ch) override;
    char* GetLine(char* buffer, int32_t bufferSize) override;
    int32_t AtEnd() override;
    int32_t Close() override;
    int32_t GetSize() override;

private:
    // Copies [position, position + length) of the member; false (and the member failed) when the mapping faults.
    bool Copy(uint8_t* destination, int32_t position, int32_t length);
    int32_t RawChar();

    std::shared_ptr<const void> mMapping;
    std::atomic<bool>* mFailed;
    const uint8_t* mBytes;
    int32_t mSize;
    int32_t mPosition = 0;
    bool mOpen = true;
    bool mText;
    bool mBroken = false;
    // Pushed-back characters, the last one read first; each stands for the byte before the position.
    std::string mPushed;
    static constexpr int32_t kWindowSize = 512;
    int32_t mWindowStart = 0;
    int32_t mWindowLength = 0;
    uint8_t mWindow[kWindowSize];
};

// A file over a stdio stream. A plain disk file is never filtered, whatever the mode it was opened with.
class StdioFile : public PFILE {
public:
    StdioFile(FILE* stream, bool ownsStream);
    ~StdioFile() override;
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    // fopen(path, mode); null when that fails.
    static StdioFile* New(const char* path, const char* mode);

    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override;
    int32_t GetChar() override;
    int32_t UngetChar(int32_t ch) override;
    char* GetLine(char* buffer, int32_t bufferSize) override;
    int32_t AtEnd() override;
    int32_t Close() override;

protected:
    FILE* mStream;
    bool mOwnsStream;
};

// A window [offset, offset + length) of a stdio stream that it owns: one member of the packed archive.
// Positions seen by its users run from 0 to length.
class StdioFilePiece : public StdioFile {
public:
    StdioFilePiece(FILE* stream, int32_t offset, int32_t length);

    // Seeks the stream to offset; when that fails (or offset or length is negative) the stream is closed and
    // null returned. A StdioFilePiece when the mode contains 'b' or 'B', else a StdioFilePieceAscii.
    static StdioFilePiece* New(FILE* stream, int32_t offset, int32_t length, const char* mode);
    // Opens a stream of its own on the file ("rb") and hands it to New.
    static StdioFilePiece* Open(const char* filePath, int32_t offset, int32_t length, const char* mode);

    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t itemSize, int32_t itemCount) override;
    int32_t GetChar() override;
    // Nothing can be stepped back over at the start of the window (the byte before it is not ours).
    int32_t UngetChar(int32_t ch) override;
    char* GetLine(char* buffer, int32_t bufferSize) override;
    int32_t AtEnd() override;

protected:
    int32_t mLength;
    int32_t mOffset;
};

// Text form of a window: GetChar and GetLine drop carriage returns, which still count against the window.
class StdioFilePieceAscii : public StdioFilePiece {
public:
    using StdioFilePiece::StdioFilePiece;
    int32_t GetChar() override;
};

} // namespace Lumo
