/*
 * Implements both storage forms of UniString over one std::string, with mWidth used as a shift so
 * that Length is the byte count shifted right by it. Reads go through UnitAt and writes through
 * StoreUnit. Storing a code of 256 or more first calls Widen, which expands the bytes in place,
 * and Narrow compacts them back, turning units of 256 or more into '?'. Clear, Resize(0), Erase(0,
 * -1) and a Substr without such codes give the 8-bit form. Searches and comparisons work on unit
 * values, so an 8-bit text and a 16-bit text holding the same codes compare equal.
 */
#include "base/UniString.h"
#include "base/ByteOrder.h"
#include "base/StringUtils.h"
#include "base/Utf8.h"
#include <algorithm>
#include <cstring>

namespace Lumo {

namespace {

const unsigned char* UBytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

// The unit at index i of a text of the given width.
inline uint32_t UnitAt(const std::string& bytes, int width, size_t i) {
    const unsigned char* p = UBytes(bytes.data());
    if (width == 0)
        return p[i];
    return LoadLE16(p + 2 * i);
}

// Unit-by-unit comparison of two sequences given as accessors; a common prefix orders by length.
template <class A, class B> int CompareUnits(size_t lengthA, A unitA, size_t lengthB, B unitB) {
    // The result is the difference of the first unequal units, so 'a' (97) against 'c' (99) gives
    // -2, while "ab" against "abc" gives -1.
    size_t common = std::min(lengthA, lengthB);
    for (size_t i = 0; i < common; ++i) {
        uint32_t a = unitA(i);
        uint32_t b = unitB(i);
        if (a != b)
            return static_cast<int>(a) - static_cast<int>(b);
    }
    if (lengthA == lengthB)
        return 0;
    return lengthA < lengthB ? -1 : 1;
}

} // namespace

UniString::UniString(const std::string& bytes) : mBytes(bytes) {}

UniString::UniString(const char* text) {
    if (text != nullptr)
        mBytes = text;
}

// A bytePos at or past the end leaves the text empty, and assign clamps byteCount to the bytes
// that remain. For example, 5 bytes at width 1 keep 4 bytes, which is 2 units.
UniString::UniString(const std::string& bytes, size_t bytePos, size_t byteCount, int width)
    : mWidth(width != 0 ? 1 : 0) {
    if (bytePos < bytes.size())
        mBytes.assign(bytes, bytePos, byteCount);
    if (mWidth != 0 && (mBytes.size() & 1) != 0)
        mBytes.pop_back();
}

// A null pointer gives an empty text whatever byteCount is.
UniString::UniString(const void* bytes, size_t byteCount, int width) : mWidth(width != 0 ? 1 : 0) {
    if (bytes != nullptr)
        mBytes.assign(static_cast<const char*>(bytes), byteCount);
    if (mWidth != 0 && (mBytes.size() & 1) != 0)
        mBytes.pop_back();
}

UniString::UniString(const wchar_t* text) {
    *this = text;
}

// A code of 256 or more makes a 16-bit text, sized to 2*count bytes and filled unit by unit; a
// smaller code becomes a plain byte fill.
UniString::UniString(int count, uint32_t code) {
    if (count <= 0)
        return;
    if (code >= 256) {
        mWidth = 1;
        mBytes.resize(2 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            StoreUnit(i, code);
    } else {
        mBytes.assign(static_cast<size_t>(count), static_cast<char>(code));
    }
}

// The bytes are taken as codes 0-255, and any earlier 16-bit form is dropped.
UniString& UniString::operator=(const std::string& bytes) {
    mBytes = bytes;
    mWidth = 0;
    return *this;
}

UniString& UniString::operator=(const char* text) {
    if (text != nullptr)
        mBytes = text;
    else
        mBytes.clear();
    mWidth = 0;
    return *this;
}

// The first pass finds both the length and whether any value is 256 or more, so the width is fixed
// before the storage is sized and filled; StoreUnit keeps only the low 16 bits of larger values.
UniString& UniString::operator=(const wchar_t* text) {
    mBytes.clear();
    mWidth = 0;
    if (text == nullptr)
        return *this;
    size_t n = 0;
    bool wide = false;
    for (; text[n] != 0; ++n)
        wide = wide || static_cast<uint32_t>(text[n]) >= 256;
    mWidth = wide ? 1 : 0;
    mBytes.resize(n << mWidth);
    for (size_t i = 0; i < n; ++i)
        StoreUnit(i, static_cast<uint32_t>(text[i]));
    return *this;
}

// PushBack chooses the width from the code, so a code below 256 gives a one-byte text.
UniString& UniString::operator=(uint32_t code) {
    mBytes.clear();
    mWidth = 0;
    PushBack(code);
    return *this;
}

// extraUnits only enlarges the reservation, so that a following append of that many units does not
// reallocate.
void UniString::Widen(int extraUnits) {
    if (mWidth != 0)
        return;
    // Example: "ab" stored as 61 62 is resized to four bytes, then unit 1 moves to bytes 2-3 and
    // unit 0 to bytes 0-1, giving 61 00 62 00.
    size_t n = mBytes.size();
    mWidth = 1;
    mBytes.reserve(2 * (n + static_cast<size_t>(std::max(extraUnits, 0))));
    mBytes.resize(2 * n);
    // From the last unit down, so no byte is overwritten before it has moved.
    for (size_t i = n; i-- > 0;) {
        mBytes[2 * i] = mBytes[i];
        mBytes[2 * i + 1] = 0;
    }
}

// The caller must already have sized mBytes. The 8-bit form keeps only the low byte of code, and
// the 16-bit form keeps bits 0-15 with the low byte first.
void UniString::StoreUnit(size_t index, uint32_t code) {
    if (mWidth == 0) {
        mBytes[index] = static_cast<char>(code);
    } else {
        mBytes[2 * index] = static_cast<char>(code & 0xFF);
        mBytes[2 * index + 1] = static_cast<char>((code >> 8) & 0xFF);
    }
}

// Each byte is one code 0-255. In the 16-bit form it gets a zero high byte, written after the
// storage grows past the start units already present.
void UniString::AppendUnits(const unsigned char* bytes, size_t count) {
    if (mWidth == 0) {
        mBytes.append(reinterpret_cast<const char*>(bytes), count);
        return;
    }
    size_t start = mBytes.size() / 2;
    mBytes.resize(mBytes.size() + 2 * count);
    for (size_t i = 0; i < count; ++i)
        StoreUnit(start + i, bytes[i]);
}

UniString& UniString::operator+=(const UniString& other) {
    // Appending the text to itself goes through a copy, because Widen and the growth of mBytes
    // would change the source while it is still being read.
    if (&other == this) {
        UniString copy(other);
        return *this += copy;
    }
    // A 16-bit source makes this text 16-bit first, so the raw bytes can be joined directly; Widen
    // reserves room for the source's units as well.
    if (other.mWidth != 0) {
        Widen(other.Length());
        mBytes += other.mBytes;
    } else {
        // An 8-bit source is appended byte by byte, and each byte gains a zero high byte when this
        // text is 16-bit.
        mBytes.reserve(mBytes.size() + (other.mBytes.size() << mWidth));
        AppendUnits(UBytes(other.mBytes.data()), other.mBytes.size());
    }
    return *this;
}

UniString& UniString::operator+=(const std::string& bytes) {
    // The source may be this text's own storage, for example the reference that AsStdString
    // returns, and AppendUnits resizes that storage, so a copy is taken first.
    if (&bytes == &mBytes) {
        std::string copy(bytes);
        return *this += copy;
    }
    mBytes.reserve(mBytes.size() + (bytes.size() << mWidth));
    AppendUnits(UBytes(bytes.data()), bytes.size());
    return *this;
}

UniString& UniString::operator+=(const char* text) {
    if (text == nullptr)
        return *this;
    return *this += std::string(text);
}

// Each character goes through PushBack, so the text widens at the first value of 256 or more.
UniString& UniString::operator+=(const wchar_t* text) {
    if (text == nullptr)
        return *this;
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    mBytes.reserve(mBytes.size() + (n << mWidth));
    for (size_t i = 0; i < n; ++i)
        PushBack(static_cast<uint32_t>(text[i]));
    return *this;
}

// A stored unit 0 and an index outside the text both give 0.
int UniString::CharAt(int i) const {
    if (i < 0 || i >= Length())
        return 0;
    return static_cast<int>(UnitAt(mBytes, mWidth, static_cast<size_t>(i)));
}

// A code of 256 or more widens the whole text before the store, while storing a smaller code never
// narrows it.
void UniString::SetCharAt(int i, uint32_t code) {
    if (i < 0 || i >= Length())
        return;
    if (code >= 256)
        Widen();
    StoreUnit(static_cast<size_t>(i), code);
}

// This is reached for a code of 256 or more or when the text is already 16-bit. Length is read
// after Widen, so n counts units in the current width.
void UniString::PushBackWide(uint32_t code) {
    if (code >= 256)
        Widen(1);
    size_t n = static_cast<size_t>(Length());
    mBytes.resize((n + 1) << mWidth);
    StoreUnit(n, code);
}

// New units are zero bytes; the width is kept unless n is 0 or less.
void UniString::Resize(int n) {
    if (n <= 0) {
        Clear();
        return;
    }
    mBytes.resize(static_cast<size_t>(n) << mWidth, '\0');
}

void UniString::Reserve(int n) {
    if (n > 0)
        mBytes.reserve(static_cast<size_t>(n) << mWidth);
}

void UniString::Clear() {
    mBytes.clear();
    mWidth = 0;
}

// The count is clamped to the end. For example, Erase(3, 10) on 5 units removes units 3 and 4, and
// a pos equal to the length removes nothing. Only (0, -1) also resets the width.
void UniString::Erase(int pos, int count) {
    int length = Length();
    if (pos < 0 || pos > length)
        return;
    if (pos == 0 && count < 0) {
        Clear();
        return;
    }
    int end = (count < 0 || count > length - pos) ? length : pos + count;
    mBytes.erase(static_cast<size_t>(pos) << mWidth, static_cast<size_t>(end - pos) << mWidth);
}

// A negative pos is taken as 0.
UniString UniString::Substr(int pos, int count) const {
    UniString result;
    int length = Length();
    if (pos < 0)
        pos = 0;
    if (pos >= length)
        return result;
    int end = (count < 0 || count > length - pos) ? length : pos + count;
    result.mBytes.assign(mBytes, static_cast<size_t>(pos) << mWidth, static_cast<size_t>(end - pos) << mWidth);
    // A range cut from a 16-bit text is narrowed when none of its units is 256 or more, so nothing
    // turns into '?'.
    if (mWidth != 0) {
        result.mWidth = 1;
        bool wide = false;
        for (int i = 0; i < end - pos && !wide; ++i)
            wide = UnitAt(result.mBytes, 1, static_cast<size_t>(i)) >= 256;
        if (!wide)
            result.Narrow();
    }
    return result;
}

// Units are swapped pairwise from both ends in place, and the width is unchanged.
void UniString::Reverse() {
    int length = Length();
    for (int i = 0, j = length - 1; i < j; ++i, --j) {
        uint32_t a = UnitAt(mBytes, mWidth, static_cast<size_t>(i));
        uint32_t b = UnitAt(mBytes, mWidth, static_cast<size_t>(j));
        StoreUnit(static_cast<size_t>(i), b);
        StoreUnit(static_cast<size_t>(j), a);
    }
}

// The text is widened even when it holds only codes below 256, so the pointer always addresses
// 16-bit units.
const uint16_t* UniString::WideData() {
    Widen();
    // std::string keeps one zero byte after the text; the second byte of the zero unit is put into the
    // reserved room by a push and a pop, which leave the capacity and that byte in place.
    size_t n = mBytes.size();
    mBytes.reserve(n + 2);
    mBytes.push_back('\0');
    mBytes.push_back('\0');
    mBytes.resize(n);
    return reinterpret_cast<const uint16_t*>(mBytes.data());
}

bool UniString::HasNonAscii() const {
    if (mWidth != 0)
        return true;
    for (unsigned char c : mBytes)
        if (c >= 128)
            return true;
    return false;
}

// Pattern bytes are compared with unit values, so in a 16-bit text only units below 256 can match.
// An empty or null pattern matches at from, clamped to 0, when from is at most the length;
// otherwise the result is -1. Example: "abcab" with Find("ab", 1) returns 3.
int UniString::Find(const char* text, int from) const {
    int length = Length();
    if (from < 0)
        from = 0;
    if (text == nullptr || *text == 0)
        return from <= length ? from : -1;
    size_t n = std::strlen(text);
    const unsigned char* t = UBytes(text);
    // The bound is computed in 64 bits, so a very long pattern cannot overflow int.
    for (int i = from; i + static_cast<int64_t>(n) <= length; ++i) {
        size_t k = 0;
        while (k < n && UnitAt(mBytes, mWidth, static_cast<size_t>(i) + k) == t[k])
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

int UniString::FindChar(uint32_t code, int from) const {
    int length = Length();
    if (mWidth == 0) {
        // A byte text is searched a block at a time; it cannot hold a code of 256 or more.
        if (code >= 256 || from >= length)
            return -1;
        // In the 8-bit form a byte offset equals a unit index, so the memchr result converts
        // directly; a negative from starts at 0.
        const size_t start = static_cast<size_t>(std::max(from, 0));
        const void* found = std::memchr(mBytes.data() + start, static_cast<int>(code), mBytes.size() - start);
        return found ? static_cast<int>(static_cast<const char*>(found) - mBytes.data()) : -1;
    }
    for (int i = std::max(from, 0); i < length; ++i)
        if (UnitAt(mBytes, mWidth, static_cast<size_t>(i)) == code)
            return i;
    return -1;
}

// An empty text or a negative from leaves the loop unrun and gives -1.
int UniString::FindLastChar(uint32_t code, int from) const {
    int length = Length();
    if (from >= length)
        from = length - 1;
    for (int i = from; i >= 0; --i)
        if (UnitAt(mBytes, mWidth, static_cast<size_t>(i)) == code)
            return i;
    return -1;
}

std::string UniString::ToStdString() const {
    if (mWidth == 0)
        return mBytes;
    // The copy is narrowed, so this text keeps its 16-bit form.
    UniString copy(*this);
    copy.Narrow();
    return copy.mBytes;
}

// The returned reference addresses the storage itself, so bytes written through it are read back
// as 8-bit codes.
std::string& UniString::AsStdString() {
    Narrow();
    return mBytes;
}

// The compaction runs front to back: byte i is written only after unit i has been read from bytes
// 2i and 2i+1, and i never exceeds 2i. Example: 41 00 01 01 becomes 'A', '?'.
void UniString::Narrow() {
    if (mWidth == 0)
        return;
    size_t n = mBytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        uint32_t unit = UnitAt(mBytes, 1, i);
        mBytes[i] = static_cast<char>(unit < 256 ? unit : '?');
    }
    mBytes.resize(n);
    mWidth = 0;
}

// Each unit is encoded on its own in 1 to 3 bytes; for example, unit 0xE9 becomes C3 A9.
std::string UniString::ToUtf8() const {
    std::string out;
    size_t n = static_cast<size_t>(Length());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        AppendUtf8(out, UnitAt(mBytes, mWidth, i));
    return out;
}

// from is a byte offset into the UTF-8 form, not a unit index. Bytes other than A-Z, a-z, 0-9 and
// "-._~" become %XX with uppercase hex, so a space becomes %20 and unit 0xE9 becomes %C3%A9.
UniString UniString::UrlEncode(int from) const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string utf8 = ToUtf8();
    std::string out;
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return UniString(out);
}

void UniString::MakeLower() {
    size_t n = static_cast<size_t>(Length());
    for (size_t i = 0; i < n; ++i)
        StoreUnit(i, AsciiToLower(UnitAt(mBytes, mWidth, i)));
}

void UniString::MakeUpper() {
    size_t n = static_cast<size_t>(Length());
    for (size_t i = 0; i < n; ++i)
        StoreUnit(i, AsciiToUpper(UnitAt(mBytes, mWidth, i)));
}

// When both texts are 8-bit, the byte comparison applies. memcmp compares unsigned bytes, so its
// sign agrees with the unit order.
int UniString::Compare(const UniString& other) const {
    if (mWidth == 0 && other.mWidth == 0)
        return Compare(other.mBytes);
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return UnitAt(mBytes, mWidth, i); },
        static_cast<size_t>(other.Length()), [&other](size_t i) { return UnitAt(other.mBytes, other.mWidth, i); });
}

int UniString::Compare(const std::string& other) const {
    if (mWidth == 0) {
        size_t common = std::min(mBytes.size(), other.size());
        int r = common == 0 ? 0 : std::memcmp(mBytes.data(), other.data(), common);
        if (r != 0)
            return r;
        if (mBytes.size() == other.size())
            return 0;
        return mBytes.size() < other.size() ? -1 : 1;
    }
    const unsigned char* o = UBytes(other.data());
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return UnitAt(mBytes, mWidth, i); }, other.size(),
        [o](size_t i) { return static_cast<uint32_t>(o[i]); });
}

int UniString::Compare(const char* other) const {
    if (other == nullptr)
        other = "";
    const unsigned char* o = UBytes(other);
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return UnitAt(mBytes, mWidth, i); }, std::strlen(other),
        [o](size_t i) { return static_cast<uint32_t>(o[i]); });
}

// Example with "hello": (0, -1, "he") returns 0 because "he" ends inside the window, while (0, 2,
// "help") returns -1 because the window ends first. A pos equal to the length gives 0 only for an
// empty C string.
int UniString::Compare(int pos, int count, const char* other) const {
    int length = Length();
    if (pos < 0 || pos > length)
        return -1;
    if (other == nullptr)
        other = "";
    int end = (count < 0 || count > length - pos) ? length : pos + count;
    const unsigned char* o = UBytes(other);
    int k = 0;
    for (int i = pos; i < end; ++i, ++k) {
        if (o[k] == 0)
            return 0;
        uint32_t unit = UnitAt(mBytes, mWidth, static_cast<size_t>(i));
        if (unit != o[k])
            return static_cast<int>(unit) - static_cast<int>(o[k]);
    }
    return o[k] == 0 ? 0 : -1;
}

// When both texts are 8-bit, Lumo::CompareNoCase compares them; otherwise each unit is folded with
// AsciiToLower and compared by CompareUnits.
int UniString::CompareNoCase(const UniString& other) const {
    if (mWidth == 0 && other.mWidth == 0)
        return Lumo::CompareNoCase(mBytes.c_str(), other.mBytes.c_str());
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return AsciiToLower(UnitAt(mBytes, mWidth, i)); },
        static_cast<size_t>(other.Length()),
        [&other](size_t i) { return AsciiToLower(UnitAt(other.mBytes, other.mWidth, i)); });
}

int UniString::CompareNoCase(const std::string& other) const {
    if (mWidth == 0)
        return Lumo::CompareNoCase(mBytes.c_str(), other.c_str());
    const unsigned char* o = UBytes(other.data());
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return AsciiToLower(UnitAt(mBytes, mWidth, i)); },
        other.size(), [o](size_t i) { return AsciiToLower(o[i]); });
}

int UniString::CompareNoCase(const char* other) const {
    if (other == nullptr)
        other = "";
    if (mWidth == 0)
        return Lumo::CompareNoCase(mBytes.c_str(), other);
    const unsigned char* o = UBytes(other);
    return CompareUnits(
        static_cast<size_t>(Length()), [this](size_t i) { return AsciiToLower(UnitAt(mBytes, mWidth, i)); },
        std::strlen(other), [o](size_t i) { return AsciiToLower(o[i]); });
}

// The result starts in a's width and becomes 16-bit when b is 16-bit.
UniString ConcatStrings(const UniString& a, const UniString& b) {
    UniString result(a);
    result += b;
    return result;
}

} // namespace Lumo
