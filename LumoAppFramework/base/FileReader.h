// The character source of the text readers: a file (through PFileOpen, so it may come from the packed archive)
// or a text in memory, read one character at a time with a push-back stack and a line counter. Files with a
// byte-order mark are decoded as UTF-8 or UTF-16; files without one are read as bytes. Bytes and UTF-8 are taken
// from the file a block at a time; in a UTF-8 file the ASCII bytes of the block are characters as they stand, so
// that readers may take runs of them from the block at once.
#pragma once

#include "base/UniString.h"

#include <cstdint>
#include <string>
#include <vector>

class PFILE;

namespace Lumo {

class FileReader {
public:
    FileReader();
    virtual ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Error flag false, line 1; the stack and the file stay.
    virtual void Reset();
    // Empties the push-back stack and closes the file.
    virtual void CloseFile();
    // Opens a file and recognises its byte-order mark; false when it cannot be opened. An empty file opens.
    virtual bool OpenFile(const std::string& path);

    // Makes the text the whole input (no file, empty file name).
    void SetStringSource(const UniString& text);
    // Each byte becomes one character 0-255.
    void SetStringSource(const std::string& bytes);

    // The next character (pushed-back units first), or -1 at the end or on a decoding error. Every '\n' returned
    // counts one more line, also one taken from the stack.
    int32_t GetChar() {
        // Bytes waiting in the block that are characters as they stand are handed out here; the rest (pushed-back
        // characters, the lead bytes of UTF-8 sequences, refills) goes the general way.
        if (mByteBlock && mBlockPos < mBlockEnd && mPushBack.empty() && mBlock[mBlockPos] < mBlockCharEnd) {
            const int32_t ch = mBlock[mBlockPos++];
            if (ch == '\n')
                ++mLine;
            return ch;
        }
        return GetCharGeneral();
    }
    // Pushes the low 16 bits of ch; it is read next.
    void PutBackChar(int32_t ch);
    // The whole text is read next, in its own order, before anything already pushed back.
    void PushBackText(const UniString& text);
    bool AtEnd() const;

    // Off, bytes and UTF-8 are taken from the file one call at a time (the straightforward route, the same
    // characters); on by default. Set before OpenFile.
    void SetBlockReads(bool on) { mBlockReads = on; }

    bool HasError() const { return mError; }
    int32_t GetLineNumber() const { return mLine; }
    const std::string& GetFileName() const { return mFileName; }

protected:
    using Decoder = int32_t (FileReader::*)();

    int32_t ReadByteChar();
    int32_t ReadUtf8Char();
    int32_t ReadUtf16LeChar();
    int32_t ReadUtf16BeChar();
    int32_t GetCharGeneral();
    // -1 at the end, else the byte (as Read gives it).
    int32_t ReadRawByte();
    // Refills the block from the file: as GetChar gives the bytes (chars) or as Read does; false at the end.
    bool FillBlock(bool chars);
    // One 16-bit unit's two bytes; false (and the file at its end) when fewer than two are left.
    bool ReadUnit(uint8_t* unit);

    std::vector<uint16_t> mPushBack;
    PFILE* mFile;
    std::string mFileName;
    // Set when a character could not be decoded.
    bool mError;
    int32_t mLine;
    Decoder mDecoder;
    // Bytes taken from the file and not yet decoded: mBlock[mBlockPos, mBlockEnd).
    std::vector<uint8_t> mBlock;
    size_t mBlockPos = 0;
    size_t mBlockEnd = 0;
    bool mBlockReads = true;
    // Set while the file is read through the block (bytes or UTF-8 with block reads on); then every byte of the
    // block below mBlockCharEnd is one character as it stands: all of them for bytes, the ASCII range for UTF-8.
    bool mByteBlock = false;
    int32_t mBlockCharEnd = 256;
};

} // namespace Lumo
