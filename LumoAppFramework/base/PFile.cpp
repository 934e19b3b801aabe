/*
 * Gives the program one file interface, PFILE, with several sources behind it: a memory block, an
 * owned buffer with pushed-back characters, a shared mapping read through bus-error guards, and a
 * stdio stream or a window of one. PFileOpen passes each open that has a path and a mode to the
 * installed PakInterface when there is one, and otherwise opens the path from disk with stdio.
 * InstallPakInterface owns the opener and deletes the one it replaces. The text forms are chosen
 * when the mode has no 'b' or 'B'; they drop carriage returns as they read, while positions and
 * sizes still count raw bytes. PFileClose closes a file and deletes it.
 */
#include "base/PFile.h"

#include "base/MappedRead.h"

#include <algorithm>
#include <cstring>

namespace {

PakInterface* gPakInterface = nullptr;

bool ModeIsBinary(const char* mode) {
    return mode && (std::strchr(mode, 'b') || std::strchr(mode, 'B'));
}

// Items that fit into the bytes left, as the memory and window reads count them. Sizes are taken in 64 bits so
// that item size times count cannot overflow.
int32_t FittingItems(int64_t bytesLeft, int32_t itemSize, int32_t itemCount) {
    // Non-positive sizes or nothing left give 0. Partial items are not counted: with 10 bytes left
    // and items of 4, a request for 5 items is cut to 2.
    if (itemSize <= 0 || itemCount <= 0 || bytesLeft <= 0)
        return 0;
    if (static_cast<int64_t>(itemSize) * itemCount > bytesLeft)
        return static_cast<int32_t>(bytesLeft / itemSize);
    return itemCount;
}

// fgets-like line reading over any GetChar; a GetChar of a text form skips carriage returns by itself.
char* ReadLineByChars(PFILE* file, char* buffer, int32_t bufferSize) {
    if (!buffer || bufferSize <= 0)
        return nullptr;
    int32_t stored = 0;
    bool endReached = false;
    // Stops one short of the buffer to keep room for the terminator. It also stops after a
    // newline, which is kept, or at the end.
    while (stored < bufferSize - 1) {
        int32_t ch = file->GetChar();
        if (ch < 0) {
            endReached = true;
            break;
        }
        buffer[stored++] = static_cast<char>(ch);
        if (ch == '\n')
            break;
    }
    buffer[stored] = 0;
    // As with fgets, the result is null only when the end came before any character; a last line
    // without a newline is still returned.
    if (endReached && stored == 0)
        return nullptr;
    return buffer;
}

} // namespace

PFILE::~PFILE() = default;

Lumo::MemFile* PFILE::AsMemFile() {
    return nullptr;
}

int32_t PFILE::GetChars(uint8_t* destination, int32_t count) {
    int32_t n = 0;
    // Goes one character at a time through the virtual GetChar, so a subclass that skips
    // characters skips them here too. A null destination reads nothing.
    for (; destination && n < count; ++n) {
        const int32_t ch = GetChar();
        if (ch < 0)
            break;
        destination[n] = static_cast<uint8_t>(ch);
    }
    return n;
}

int32_t PFILE::GetSize() {
    // Measures by seeking to the end and back, so the result depends on the subclass's Seek and
    // Tell.
    int32_t remembered = Tell();
    Seek(0, 2);
    int32_t size = Tell();
    Seek(remembered, 0);
    return size;
}

int64_t PakInterface::ReservedQuery() {
    return 0;
}

PakInterface::~PakInterface() = default;

PakInterface* GetPakInterface() {
    return gPakInterface;
}

void InstallPakInterface(PakInterface* opener) {
    // Reinstalling the current opener must not delete it. Any other call deletes the previous
    // opener, so an opener belongs to this module once installed.
    if (opener == gPakInterface)
        return;
    delete gPakInterface;
    gPakInterface = opener;
}

void RemovePakInterface() {
    InstallPakInterface(nullptr);
}

PFILE* PFileOpen(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    if (gPakInterface)
        return gPakInterface->FOpen(path, mode, false);
    return Lumo::StdioFile::New(path, mode);
}

int32_t PFileClose(PFILE* file) {
    if (!file)
        return -1;
    // The file is deleted even when Close fails, so the pointer is dead after this call either
    // way.
    int32_t result = file->Close();
    delete file;
    return result;
}

namespace Lumo {

// ---- MemFile ----

// The file never writes into its block, so a const block can be read without being owned.
MemFile::MemFile(const uint8_t* data, int32_t size)
    : mData(const_cast<uint8_t*>(data)), mOwnsData(false), mPosition(0), mSize(size < 0 ? 0 : size) {}

MemFile::~MemFile() {
    if (mData && mOwnsData)
        delete[] mData;
}

MemFile* MemFile::New(uint8_t* data, int32_t size, const char* mode, bool ownsData) {
    // Binary modes get the plain form. Any other mode, including a null one, gets the form that
    // drops carriage returns.
    MemFile* file = ModeIsBinary(mode) ? new MemFile(data, size) : new MemFileAscii(data, size);
    file->mOwnsData = ownsData;
    return file;
}

int32_t MemFile::Seek(int32_t offset, int32_t origin) {
    // Origins other than 0, 1 and 2 leave the position as it is. The 64-bit target is clamped into
    // [0, size], and 0 is returned every time.
    int64_t target = mPosition;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = static_cast<int64_t>(mPosition) + offset;
    else if (origin == 2)
        target = static_cast<int64_t>(mSize) + offset;
    if (target < 0)
        target = 0;
    if (target > mSize)
        target = mSize;
    mPosition = static_cast<int32_t>(target);
    return 0;
}

int32_t MemFile::Tell() {
    return mPosition;
}

int32_t MemFile::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (!mData || !destination)
        return 0;
    // Copies whole items only: with 7 bytes left and items of 2, three items are copied and the
    // position moves by 6.
    int32_t count = FittingItems(static_cast<int64_t>(mSize) - mPosition, itemSize, itemCount);
    int64_t bytes = static_cast<int64_t>(itemSize) * count;
    if (bytes > 0) {
        std::memcpy(destination, mData + mPosition, static_cast<size_t>(bytes));
        mPosition += static_cast<int32_t>(bytes);
    }
    return count;
}

int32_t MemFile::GetChar() {
    if (!mData || mPosition >= mSize)
        return -1;
    return mData[mPosition++];
}

int32_t MemFile::GetChars(uint8_t* destination, int32_t count) {
    if (!mData || !destination || count <= 0 || mPosition >= mSize)
        return 0;
    const int32_t n = std::min(count, mSize - mPosition);
    std::memcpy(destination, mData + mPosition, static_cast<size_t>(n));
    mPosition += n;
    return n;
}

int32_t MemFileAscii::GetChars(uint8_t* destination, int32_t count) {
    if (!mData || !destination)
        return 0;
    // Stretches without a carriage return are copied whole.
    int32_t n = 0;
    // Each pass copies up to the next carriage return and steps over it, so n counts delivered
    // bytes while mPosition counts raw ones. For a, CR, b with count 2, n ends at 2 and the
    // position at 3.
    while (n < count && mPosition < mSize) {
        const int32_t span = std::min(count - n, mSize - mPosition);
        const void* cr = std::memchr(mData + mPosition, 13, static_cast<size_t>(span));
        const int32_t plain = cr ? int32_t(static_cast<const uint8_t*>(cr) - (mData + mPosition)) : span;
        std::memcpy(destination + n, mData + mPosition, static_cast<size_t>(plain));
        n += plain;
        mPosition += plain;
        if (cr)
            ++mPosition;
    }
    return n;
}

int32_t MemFileAscii::GetChar() {
    int32_t ch;
    do {
        ch = MemFile::GetChar();
    } while (ch == 13);
    return ch;
}

// Only steps back: the byte read next is whatever the block holds there, not ch.
int32_t MemFile::UngetChar(int32_t ch) {
    if (mPosition > 0)
        --mPosition;
    return ch;
}

char* MemFile::GetLine(char* buffer, int32_t bufferSize) {
    return ReadLineByChars(this, buffer, bufferSize);
}

int32_t MemFile::AtEnd() {
    return mPosition >= mSize;
}

int32_t MemFile::Close() {
    // A second Close finds mData null and returns -1, and later reads return nothing.
    if (!mData)
        return -1;
    if (mOwnsData)
        delete[] mData;
    mData = nullptr;
    return 0;
}

MemFile* MemFile::AsMemFile() {
    return this;
}

int32_t MemFile::GetSize() {
    return mSize;
}

// ---- MemFilePiece ----

MemFilePiece::MemFilePiece(uint8_t* data, int32_t size, const char* mode)
    : MemFile(data, size), mText(!ModeIsBinary(mode)) {
    // A piece always owns its buffer, which MemFile's destructor frees with delete[], so the
    // buffer must come from new[].
    mOwnsData = true;
}

int32_t MemFilePiece::Seek(int32_t offset, int32_t origin) {
    if (!mData || origin < 0 || origin > 2)
        return -1;
    // Seeking forgets pushed-back characters, so reading resumes from the buffer's own bytes.
    mPushed.clear();
    return MemFile::Seek(offset, origin);
}

int32_t MemFilePiece::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (!mData || !destination || itemSize <= 0 || itemCount <= 0)
        return 0;
    int32_t count = FittingItems(static_cast<int64_t>(mSize) - mPosition, itemSize, itemCount);
    int64_t bytes = static_cast<int64_t>(itemSize) * count;
    auto* out = static_cast<uint8_t*>(destination);
    // Pushed-back characters come first, newest first. Each one advances the position past the
    // buffer byte it stands in for, and the rest is copied from the buffer at the new position.
    for (; bytes > 0 && !mPushed.empty(); --bytes) {
        *out++ = static_cast<uint8_t>(mPushed.back());
        mPushed.pop_back();
        ++mPosition;
    }
    if (bytes > 0) {
        std::memcpy(out, mData + mPosition, static_cast<size_t>(bytes));
        mPosition += static_cast<int32_t>(bytes);
    }
    return count;
}

int32_t MemFilePiece::RawChar() {
    if (!mData || mPosition >= mSize)
        return -1;
    // The position moves on before a pushed character is returned, balancing the step back made by
    // UngetChar.
    ++mPosition;
    if (!mPushed.empty()) {
        const int32_t ch = static_cast<uint8_t>(mPushed.back());
        mPushed.pop_back();
        return ch;
    }
    return mData[mPosition - 1];
}

int32_t MemFilePiece::GetChar() {
    int32_t ch;
    do {
        ch = RawChar();
    } while (mText && ch == 13);
    return ch;
}

int32_t MemFilePiece::GetChars(uint8_t* destination, int32_t count) {
    // With characters pushed back, the one-by-one base path is used so that they come out first.
    if (!mPushed.empty())
        return PFILE::GetChars(destination, count);
    if (!mData || !destination)
        return 0;
    int32_t n = 0;
    while (n < count && mPosition < mSize) {
        const uint8_t ch = mData[mPosition++];
        if (!mText || ch != 13)
            destination[n++] = ch;
    }
    return n;
}

int32_t MemFilePiece::UngetChar(int32_t ch) {
    // Unlike MemFile, the character given here is the one read next. EOF and a push before the
    // start are refused.
    if (!mData || mPosition <= 0 || ch == EOF)
        return -1;
    mPushed.push_back(static_cast<char>(ch));
    --mPosition;
    return static_cast<uint8_t>(ch);
}

int32_t MemFilePiece::Tell() {
    return mData ? mPosition : -1;
}

int32_t MemFilePiece::AtEnd() {
    return mData ? mPosition >= mSize : 1;
}

MemFile* MemFilePiece::AsMemFile() {
    return nullptr;
}

int32_t MemFilePiece::GetSize() {
    return PFILE::GetSize();
}

// ---- MappedFilePiece ----

MappedFilePiece::MappedFilePiece(std::shared_ptr<const void> mapping, const uint8_t* bytes, int32_t size,
                                 const char* mode, std::atomic<bool>* failed)
    : mMapping(std::move(mapping)), mFailed(failed), mBytes(bytes), mSize(size < 0 ? 0 : size),
      mText(!ModeIsBinary(mode)) {}

bool MappedFilePiece::Copy(uint8_t* destination, int32_t position, int32_t length) {
    // After one failed copy, every later copy fails at once. The first failure also sets the flag
    // given at construction, where there is one, so its holder learns that the mapping lost pages.
    if (mBroken)
        return false;
    // A zero-length copy succeeds without touching the mapping.
    if (length <= 0 || CopyFromMapping(destination, mBytes + position, static_cast<size_t>(length)))
        return true;
    mBroken = true;
    if (mFailed)
        mFailed->store(true, std::memory_order_relaxed);
    return false;
}

int32_t MappedFilePiece::Seek(int32_t offset, int32_t origin) {
    if (!mOpen || origin < 0 || origin > 2)
        return -1;
    mPushed.clear();
    // The target is computed in 64 bits so offset plus position cannot overflow, then clamped into
    // [0, size].
    int64_t target = origin == 0 ? offset : static_cast<int64_t>(origin == 1 ? mPosition : mSize) + offset;
    mPosition = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(target, 0), mSize));
    return 0;
}

int32_t MappedFilePiece::Tell() {
    return mOpen ? mPosition : -1;
}

int32_t MappedFilePiece::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (!mOpen || mBroken || !destination || itemSize <= 0 || itemCount <= 0)
        return 0;
    int32_t count = FittingItems(static_cast<int64_t>(mSize) - mPosition, itemSize, itemCount);
    int64_t bytes = static_cast<int64_t>(itemSize) * count;
    auto* out = static_cast<uint8_t*>(destination);
    for (; bytes > 0 && !mPushed.empty(); --bytes) {
        *out++ = static_cast<uint8_t>(mPushed.back());
        mPushed.pop_back();
        ++mPosition;
    }
    if (bytes > 0) {
        // A bus error during the copy breaks the piece, and from then on reads return nothing.
        if (!Copy(out, mPosition, static_cast<int32_t>(bytes)))
            return 0;
        mPosition += static_cast<int32_t>(bytes);
    }
    return count;
}

int32_t MappedFilePiece::RawChar() {
    if (!mOpen || mBroken || mPosition >= mSize)
        return -1;
    if (!mPushed.empty()) {
        ++mPosition;
        const int32_t ch = static_cast<uint8_t>(mPushed.back());
        mPushed.pop_back();
        return ch;
    }
    // Single characters are served from a small window copied out of the mapping, so a byte does
    // not need a guarded copy of its own. When the position leaves the window, it is refilled from
    // the position with up to kWindowSize bytes.
    if (mPosition < mWindowStart || mPosition >= mWindowStart + mWindowLength) {
        const int32_t length = std::min(kWindowSize, mSize - mPosition);
        if (!Copy(mWindow, mPosition, length))
            return -1;
        mWindowStart = mPosition;
        mWindowLength = length;
    }
    return mWindow[mPosition++ - mWindowStart];
}

int32_t MappedFilePiece::GetChar() {
    int32_t ch;
    do {
        ch = RawChar();
    } while (mText && ch == 13);
    return ch;
}

int32_t MappedFilePiece::GetChars(uint8_t* destination, int32_t count) {
    if (!mPushed.empty())
        return PFILE::GetChars(destination, count);
    if (!mOpen || mBroken || !destination || count <= 0)
        return 0;
    // Copied in one step; the text form then closes up the carriage returns in place, and copies again while
    // they left room and bytes remain.
    int32_t n = 0;
    while (n < count && mPosition < mSize) {
        const int32_t span = std::min(count - n, mSize - mPosition);
        if (!Copy(destination + n, mPosition, span))
            break;
        mPosition += span;
        if (!mText) {
            n += span;
            continue;
        }
        uint8_t* from = destination + n;
        uint8_t* const end = from + span;
        uint8_t* to = from;
        // Closes up the carriage returns inside the span just copied: to trails from, and each run
        // without a CR moves down over the gaps. For a, CR, b, c the span of 4 keeps 3 bytes, so n
        // grows by 3 while the position grows by 4.
        while (from < end) {
            auto* cr = static_cast<uint8_t*>(std::memchr(from, 13, static_cast<size_t>(end - from)));
            const size_t plain = static_cast<size_t>((cr ? cr : end) - from);
            if (to != from)
                std::memmove(to, from, plain);
            to += plain;
            from += plain + (cr ? 1 : 0);
        }
        n = static_cast<int32_t>(to - destination);
    }
    return n;
}

int32_t MappedFilePiece::UngetChar(int32_t ch) {
    if (!mOpen || mPosition <= 0 || ch == EOF)
        return -1;
    mPushed.push_back(static_cast<char>(ch));
    --mPosition;
    return static_cast<uint8_t>(ch);
}

char* MappedFilePiece::GetLine(char* buffer, int32_t bufferSize) {
    return ReadLineByChars(this, buffer, bufferSize);
}

int32_t MappedFilePiece::AtEnd() {
    return mOpen ? mPosition >= mSize : 1;
}

int32_t MappedFilePiece::Close() {
    if (!mOpen)
        return -1;
    // Releases this piece's share of the mapping; the mapping itself ends when its last holder
    // lets go.
    mOpen = false;
    mPushed.clear();
    mMapping.reset();
    return 0;
}

int32_t MappedFilePiece::GetSize() {
    return PFILE::GetSize();
}

// ---- StdioFile ----

StdioFile::StdioFile(FILE* stream, bool ownsStream) : mStream(stream), mOwnsStream(ownsStream) {}

StdioFile::~StdioFile() {
    if (mStream && mOwnsStream)
        std::fclose(mStream);
}

StdioFile* StdioFile::New(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    FILE* stream = std::fopen(path, mode);
    if (!stream)
        return nullptr;
    return new StdioFile(stream, true);
}

int32_t StdioFile::Seek(int32_t offset, int32_t origin) {
    if (!mStream)
        return -1;
    // Only origins 0, 1 and 2 map to stdio; any other gives -1 without touching the stream.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0)
        return -1;
    return std::fseek(mStream, offset, whence);
}

int32_t StdioFile::Tell() {
    return mStream ? static_cast<int32_t>(std::ftell(mStream)) : -1;
}

int32_t StdioFile::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (!mStream || !destination || itemSize <= 0 || itemCount <= 0)
        return 0;
    return static_cast<int32_t>(
        std::fread(destination, static_cast<size_t>(itemSize), static_cast<size_t>(itemCount), mStream));
}

int32_t StdioFile::GetChar() {
    return mStream ? std::fgetc(mStream) : -1;
}

int32_t StdioFile::UngetChar(int32_t ch) {
    return mStream ? std::ungetc(ch, mStream) : -1;
}

char* StdioFile::GetLine(char* buffer, int32_t bufferSize) {
    if (!mStream || !buffer || bufferSize <= 0)
        return nullptr;
    return std::fgets(buffer, bufferSize, mStream);
}

int32_t StdioFile::AtEnd() {
    return mStream ? std::feof(mStream) : 1;
}

int32_t StdioFile::Close() {
    if (!mStream)
        return -1;
    FILE* stream = mStream;
    mStream = nullptr;
    // A borrowed stream is left open for its owner.
    return mOwnsStream ? std::fclose(stream) : 0;
}

// ---- StdioFilePiece ----

StdioFilePiece::StdioFilePiece(FILE* stream, int32_t offset, int32_t length)
    : StdioFile(stream, true), mLength(length), mOffset(offset) {}

StdioFilePiece* StdioFilePiece::New(FILE* stream, int32_t offset, int32_t length, const char* mode) {
    if (!stream)
        return nullptr;
    // The piece takes the stream over from here, so on a bad offset or a failed seek the stream is
    // closed rather than handed back.
    if (offset < 0 || length < 0 || std::fseek(stream, offset, SEEK_SET) != 0) {
        std::fclose(stream);
        return nullptr;
    }
    if (ModeIsBinary(mode))
        return new StdioFilePiece(stream, offset, length);
    return new StdioFilePieceAscii(stream, offset, length);
}

StdioFilePiece* StdioFilePiece::Open(const char* filePath, int32_t offset, int32_t length, const char* mode) {
    if (!filePath)
        return nullptr;
    // Opened in binary so the window offsets are byte offsets; New picks the text form from mode.
    FILE* stream = std::fopen(filePath, "rb");
    if (!stream)
        return nullptr;
    return New(stream, offset, length, mode);
}

int32_t StdioFilePiece::Seek(int32_t offset, int32_t origin) {
    if (!mStream)
        return -1;
    int64_t target;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = static_cast<int64_t>(Tell()) + offset;
    else if (origin == 2)
        target = static_cast<int64_t>(mLength) + offset;
    else
        return -1;
    if (target < 0)
        target = 0;
    if (target > mLength)
        target = mLength;
    // Positions are relative to the window: the target is clamped to [0, length] and then shifted
    // by mOffset into the file.
    return std::fseek(mStream, static_cast<long>(mOffset + target), SEEK_SET);
}

int32_t StdioFilePiece::Tell() {
    return mStream ? static_cast<int32_t>(std::ftell(mStream) - mOffset) : -1;
}

int32_t StdioFilePiece::Read(void* destination, int32_t itemSize, int32_t itemCount) {
    if (!mStream)
        return 0;
    // Items are cut to the bytes left in the window, so a read never runs into the bytes after it.
    int32_t count = FittingItems(static_cast<int64_t>(mLength) - Tell(), itemSize, itemCount);
    if (count <= 0)
        return 0;
    return StdioFile::Read(destination, itemSize, count);
}

int32_t StdioFilePiece::GetChar() {
    // The end of the window acts as end of file even where the underlying file goes on.
    if (!mStream || Tell() >= mLength)
        return -1;
    return std::fgetc(mStream);
}

int32_t StdioFilePiece::UngetChar(int32_t ch) {
    if (!mStream || Tell() <= 0)
        return -1;
    return StdioFile::UngetChar(ch);
}

int32_t StdioFilePieceAscii::GetChar() {
    int32_t ch;
    do {
        ch = StdioFilePiece::GetChar();
    } while (ch == 13);
    return ch;
}

char* StdioFilePiece::GetLine(char* buffer, int32_t bufferSize) {
    return ReadLineByChars(this, buffer, bufferSize);
}

int32_t StdioFilePiece::AtEnd() {
    // Reports the end of the window, not the stream's feof.
    return mStream ? Tell() >= mLength : 1;
}

} // namespace Lumo
