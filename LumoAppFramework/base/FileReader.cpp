/*
 * Reads characters one at a time from a file or from a text in memory. OpenFile looks at the first
 * three bytes to choose a decoder member pointer: bytes, UTF-8, or UTF-16 little or big endian.
 * For bytes and UTF-8 it also turns on the block fast path used by the inline GetChar.
 * GetCharGeneral serves the push-back stack first, whose back holds the next character, and only
 * then calls the decoder. ReadByteChar and ReadRawByte share mBlock with that fast path, so
 * CloseFile resets the block state before any new source is set.
 */
#include "base/FileReader.h"
#include "base/ByteOrder.h"

#include "base/PFile.h"

namespace Lumo {

FileReader::FileReader() : mFile(nullptr), mError(false), mLine(1), mDecoder(&FileReader::ReadByteChar) {}

FileReader::~FileReader() {
    FileReader::CloseFile();
}

void FileReader::Reset() {
    mError = false;
    mLine = 1;
}

void FileReader::CloseFile() {
    mPushBack.clear();
    mByteBlock = false;
    // 256 lets every byte value pass the fast-path test in GetChar, which is right for plain
    // bytes; UTF-8 lowers it to 0x80.
    mBlockCharEnd = 256;
    mBlockPos = mBlockEnd = 0;
    if (mFile) {
        PFileClose(mFile);
        mFile = nullptr;
    }
}

bool FileReader::OpenFile(const std::string& path) {
    CloseFile();
    mFileName = path;
    Reset();
    mDecoder = &FileReader::ReadByteChar;

    mFile = PFileOpen(path.c_str(), "r");
    if (!mFile)
        return false;
    // A missing byte reads as -1, so a file shorter than three bytes matches no mark; the loop
    // below drops those -1 values.
    int32_t a = mFile->GetChar();
    int32_t b = mFile->GetChar();
    int32_t c = mFile->GetChar();

    if (a == 0xEF && b == 0xBB && c == 0xBF) {
        // The decoder takes every byte from the block as Read gives it; the ASCII ones are taken straight.
        mDecoder = &FileReader::ReadUtf8Char;
        // With block reads off, the decoder reads byte by byte and GetChar always takes the
        // general way.
        mByteBlock = mBlockReads;
        // In UTF-8 only bytes below 0x80 stand alone; a lead byte such as 0xC3 goes to
        // ReadUtf8Char, which takes its continuation bytes from the same block.
        mBlockCharEnd = 0x80;
        return true;
    }
    bool little = a == 0xFF && b == 0xFE;
    bool big = a == 0xFE && b == 0xFF;
    if (little || big) {
        // UTF-16 is read again from the start in binary mode, past the two bytes of the mark.
        PFileClose(mFile);
        mFile = PFileOpen(path.c_str(), "rb");
        if (!mFile)
            return false;
        // Skips only the mark, so the third byte read earlier comes back as the first byte of the
        // first unit.
        mFile->GetChar();
        mFile->GetChar();
        mDecoder = little ? &FileReader::ReadUtf16LeChar : &FileReader::ReadUtf16BeChar;
        return true;
    }
    // The bytes go on the stack in reverse so that a comes out first; for a file holding "ab", c
    // is -1 and the stack becomes ['b', 'a'].
    for (int32_t ch : {c, b, a})
        if (ch != -1)
            mPushBack.push_back(static_cast<uint16_t>(ch));
    mByteBlock = mBlockReads;
    return true;
}

void FileReader::SetStringSource(const UniString& text) {
    CloseFile();
    Reset();
    mFileName.clear();
    int length = text.Length();
    mPushBack.reserve(static_cast<size_t>(length));
    // Pushing from the last character to the first leaves the first one at the back, where
    // GetCharGeneral takes it.
    for (int i = length - 1; i >= 0; --i)
        mPushBack.push_back(static_cast<uint16_t>(text.CharAt(i)));
}

void FileReader::SetStringSource(const std::string& bytes) {
    CloseFile();
    Reset();
    mFileName.clear();
    mPushBack.reserve(bytes.size());
    for (size_t i = bytes.size(); i-- > 0;)
        mPushBack.push_back(static_cast<unsigned char>(bytes[i]));
}

int32_t FileReader::GetCharGeneral() {
    int32_t ch;
    if (!mPushBack.empty()) {
        ch = mPushBack.back();
        mPushBack.pop_back();
    } else if (!mFile) {
        return -1;
    } else {
        ch = (this->*mDecoder)();
    }
    // Pushed-back characters count too, so a '\n' that is put back and read again counts a second
    // time.
    if (ch == '\n')
        ++mLine;
    return ch;
}

void FileReader::PutBackChar(int32_t ch) {
    // Only 16 bits are kept, so a -1 put back is read as 0xFFFF and not as the end.
    mPushBack.push_back(static_cast<uint16_t>(ch & 0xFFFF));
}

void FileReader::PushBackText(const UniString& text) {
    for (int i = text.Length() - 1; i >= 0; --i)
        mPushBack.push_back(static_cast<uint16_t>(text.CharAt(i)));
}

bool FileReader::AtEnd() const {
    // All three must hold: nothing pushed back, the block used up, and either no file or a file at
    // its end.
    return mPushBack.empty() && mBlockPos == mBlockEnd && (!mFile || mFile->AtEnd());
}

namespace {
constexpr size_t kBlockSize = 16 << 10;
}

bool FileReader::FillBlock(bool chars) {
    // The block is allocated on the first refill and keeps its 16 KiB from then on.
    if (mBlock.size() < kBlockSize)
        mBlock.resize(kBlockSize);
    const int32_t n = chars ? mFile->GetChars(mBlock.data(), int32_t(kBlockSize))
                            : mFile->Read(mBlock.data(), 1, int32_t(kBlockSize));
    mBlockPos = 0;
    // A zero or negative count leaves an empty block and reports the end.
    mBlockEnd = n > 0 ? size_t(n) : 0;
    return mBlockEnd > 0;
}

int32_t FileReader::ReadByteChar() {
    if (!mBlockReads)
        return mFile->GetChar();
    if (mBlockPos == mBlockEnd && !FillBlock(true))
        return -1;
    return mBlock[mBlockPos++];
}

int32_t FileReader::ReadRawByte() {
    if (!mBlockReads) {
        uint8_t byte;
        return mFile->Read(&byte, 1, 1) == 1 ? byte : -1;
    }
    if (mBlockPos == mBlockEnd && !FillBlock(false))
        return -1;
    return mBlock[mBlockPos++];
}

int32_t FileReader::ReadUtf8Char() {
    int32_t lead = ReadRawByte();
    if (lead < 0)
        return -1;
    if (lead < 0x80)
        return lead;

    // Number of continuation bytes from the lead byte's prefix: 110xxxxx 1, 1110xxxx 2, 11110xxx 3, 111110xx 4.
    static const int32_t kMasks[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    int continuation = -1;
    for (int n = 0; n < 5; ++n) {
        int32_t mask = kMasks[n];
        // mask & (mask << 1) is the prefix of ones followed by a zero. For lead 0xE2, n = 0 tests
        // 0xC0 against 0x80 and n = 1 tests 0xE0 against 0xC0; both fail. n = 2 tests 0xE0 against
        // 0xE0, so there are 2 continuation bytes.
        if ((lead & mask) == (mask & (mask << 1))) {
            continuation = n;
            break;
        }
    }
    // n = 0 is a continuation byte standing alone; no match is a lead byte 0xFC to 0xFF.
    if (continuation <= 0) {
        mError = true;
        return -1;
    }
    // The lead keeps 5, 4, 3 or 2 value bits. Example: 0xE2 0x82 0xAC gives 0x02, then
    // 0x02*64+0x02 = 0x82, then 0x82*64+0x2C = 0x20AC.
    int32_t value = lead & (0x3F >> continuation);
    int32_t first = 0;
    for (int i = 0; i < continuation; ++i) {
        int32_t next = ReadRawByte();
        if (next < 0 || (next & 0xC0) != 0x80) {
            mError = true;
            return -1;
        }
        if (i == 0)
            first = next;
        value = value * 64 + (next & 0x3F);
    }

    // A sequence is overlong when the lead's value bits and the top bits of the first continuation
    // byte are all zero, because the value would then fit in fewer bytes; for two bytes this means
    // the leads 0xC0 and 0xC1.
    bool overlong = false;
    switch (continuation) {
    case 1:
        overlong = lead == 0xC0 || lead == 0xC1;
        break;
    case 2:
        overlong = (lead & 0x0F) == 0 && (first & 0x20) == 0;
        break;
    case 3:
        overlong = (lead & 0x07) == 0 && (first & 0x30) == 0;
        break;
    case 4:
        overlong = (lead & 0x03) == 0 && (first & 0x38) == 0;
        break;
    }
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) {
        mError = true;
        return -1;
    }
    return value;
}

bool FileReader::ReadUnit(uint8_t* unit) {
    // With a size of 2 and a count of 1, Read returns 1 only when both bytes came.
    if (mFile->Read(unit, 2, 1) == 1)
        return true;
    // A memory or archive file does not move past a lone last byte when a whole unit cannot be read, so the
    // rest is skipped: otherwise the source would never report its end.
    if (!mFile->AtEnd())
        mFile->Seek(0, 2);
    return false;
}

int32_t FileReader::ReadUtf16LeChar() {
    uint8_t unit[2];
    if (!ReadUnit(unit))
        return -1;
    return LoadLE16(unit);
}

int32_t FileReader::ReadUtf16BeChar() {
    uint8_t unit[2];
    if (!ReadUnit(unit))
        return -1;
    return LoadBE16(unit);
}

} // namespace Lumo
