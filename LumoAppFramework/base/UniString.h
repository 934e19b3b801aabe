// UniString: the framework's text value. One byte per code until a code of 256 or more is stored, then one
// 16-bit unit per code (low byte first) in the same byte storage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo {

class UniString {
public:
    UniString() = default;
    UniString(const UniString&) = default;
    UniString(UniString&&) noexcept = default;
    UniString& operator=(const UniString&) = default;
    UniString& operator=(UniString&&) noexcept = default;

    // Each byte is one code 0-255; the text is 8-bit.
    UniString(const std::string& bytes);
    UniString(const char* text);
    // Rebuilds a stored text from raw bytes in the given width (0: 8-bit, 1: 16-bit units, low byte first).
    // An odd byte count of a 16-bit text loses its last byte.
    UniString(const std::string& bytes, size_t bytePos, size_t byteCount, int width);
    UniString(const void* bytes, size_t byteCount, int width);
    // Zero-terminated 32-bit characters; 16-bit exactly when some value is 256 or more (low 16 bits kept).
    UniString(const wchar_t* text);
    // count copies of one code. A char is taken as the unsigned byte it holds.
    UniString(int count, uint32_t code);
    UniString(int count, int code) : UniString(count, static_cast<uint32_t>(code)) {}
    UniString(int count, char code) : UniString(count, static_cast<uint32_t>(static_cast<unsigned char>(code))) {}

    UniString& operator=(const std::string& bytes);
    UniString& operator=(const char* text);
    UniString& operator=(const wchar_t* text);
    // A text of that one code: 16-bit when the code is 256 or more, else 8-bit.
    UniString& operator=(uint32_t code);
    UniString& operator=(int code) { return *this = static_cast<uint32_t>(code); }
    UniString& operator=(char code) { return *this = static_cast<uint32_t>(static_cast<unsigned char>(code)); }

    UniString& operator+=(const UniString& other);
    UniString& operator+=(const std::string& bytes);
    UniString& operator+=(const char* text);
    UniString& operator+=(const wchar_t* text);

    // Shape. Lengths and positions are in code units.
    int Length() const { return static_cast<int>(mBytes.size() >> mWidth); }
    int ByteLength() const { return static_cast<int>(mBytes.size()); }
    bool IsEmpty() const { return mBytes.empty(); }
    // 0 for the 8-bit form, 1 for the 16-bit form.
    int Width() const { return mWidth; }
    bool IsWide() const { return mWidth != 0; }
    const char* Data() const { return mBytes.data(); }
    const std::string& Bytes() const { return mBytes; }

    // Code at unit i; 0 outside the text.
    int CharAt(int i) const;
    // Stores a code at unit i (nothing happens when i is outside the text).
    void SetCharAt(int i, uint32_t code);
    void SetCharAt(int i, int code) { SetCharAt(i, static_cast<uint32_t>(code)); }
    void SetCharAt(int i, char code) { SetCharAt(i, static_cast<uint32_t>(static_cast<unsigned char>(code))); }
    // A byte onto a byte string is appended in place; anything else takes the general route.
    void PushBack(uint32_t code) {
        if (mWidth == 0 && code < 256)
            mBytes.push_back(static_cast<char>(code));
        else
            PushBackWide(code);
    }
    // Each byte becomes one character, appended in order.
    void AppendBytes(const uint8_t* bytes, size_t count) { AppendUnits(bytes, count); }
    void PushBack(int code) { PushBack(static_cast<uint32_t>(code)); }
    void PushBack(char code) { PushBack(static_cast<uint32_t>(static_cast<unsigned char>(code))); }
    // New units are 0; a length of 0 returns to the 8-bit form.
    void Resize(int n);
    void Reserve(int n);
    void Clear();
    // Removes count units from pos (count -1: to the end); (0, -1) returns to the 8-bit form.
    void Erase(int pos, int count = -1);
    // The units from pos (count -1 or past the end: to the end); 8-bit unless the range holds a code >= 256.
    UniString Substr(int pos, int count = -1) const;
    void Reverse();
    // Widens in place; the units are followed by a 16-bit zero. Valid until the text next changes.
    // The pointer is into the byte storage, which holds the units low byte first.
    const uint16_t* WideData();
    // True when the text is 16-bit or holds a code of 128 or more.
    bool HasNonAscii() const;

    // Search; each returns a position or -1.
    int Find(const char* text, int from = 0) const;
    int FindChar(uint32_t code, int from = 0) const;
    int FindChar(int code, int from = 0) const { return FindChar(static_cast<uint32_t>(code), from); }
    int FindChar(char code, int from = 0) const {
        return FindChar(static_cast<uint32_t>(static_cast<unsigned char>(code)), from);
    }
    // Last match at or before from; a from at or past the end starts at the last unit.
    int FindLastChar(uint32_t code, int from = 0x7FFFFFFF) const;
    int FindLastChar(int code, int from = 0x7FFFFFFF) const { return FindLastChar(static_cast<uint32_t>(code), from); }
    int FindLastChar(char code, int from = 0x7FFFFFFF) const {
        return FindLastChar(static_cast<uint32_t>(static_cast<unsigned char>(code)), from);
    }

    // Conversion.
    // Codes of 256 or more become '?'; the text itself is unchanged.
    std::string ToStdString() const;
    // Narrows the text in place and gives access to its bytes.
    std::string& AsStdString();
    // Every unit of 256 or more becomes '?'; the width becomes 0.
    void Narrow();
    std::string ToUtf8() const;
    // Percent-encoding of the UTF-8 form from a byte offset into that form; an 8-bit text.
    UniString UrlEncode(int from = 0) const;
    // Only A-Z and a-z change.
    void MakeLower();
    void MakeUpper();

    // Three-way comparisons; only the sign carries meaning.
    int Compare(const UniString& other) const;
    int Compare(const std::string& other) const;
    int Compare(const char* other) const;
    // The window of count units from pos (count -1: to the end) against a C string: 0 also when the C string
    // ends inside the window; -1 when pos lies past the end.
    int Compare(int pos, int count, const char* other) const;
    int CompareNoCase(const UniString& other) const;
    int CompareNoCase(const std::string& other) const;
    int CompareNoCase(const char* other) const;

    bool operator==(const UniString& other) const { return Compare(other) == 0; }
    bool operator==(const std::string& other) const { return Compare(other) == 0; }
    bool operator==(const char* other) const { return Compare(other) == 0; }
    bool operator!=(const UniString& other) const { return Compare(other) != 0; }
    bool operator!=(const std::string& other) const { return Compare(other) != 0; }
    bool operator!=(const char* other) const { return Compare(other) != 0; }
    bool operator<(const UniString& other) const { return Compare(other) < 0; }
    bool operator<(const std::string& other) const { return Compare(other) < 0; }
    bool operator<(const char* other) const { return Compare(other) < 0; }

private:
    void PushBackWide(uint32_t code);
    void Widen(int extraUnits = 0);
    void StoreUnit(size_t index, uint32_t code);
    void AppendUnits(const unsigned char* bytes, size_t count);

    std::string mBytes;
    uint8_t mWidth = 0;
};

// A copy of the first text with the second appended.
UniString ConcatStrings(const UniString& a, const UniString& b);
inline UniString operator+(const UniString& a, const UniString& b) {
    return ConcatStrings(a, b);
}

// Ordering of maps and sets of texts compared without regard to case.
struct UniStringLessNoCase {
    bool operator()(const UniString& a, const UniString& b) const { return a.CompareNoCase(b) < 0; }
};

} // namespace Lumo
