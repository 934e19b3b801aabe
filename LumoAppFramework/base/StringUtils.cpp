/*
 * Implements the helpers declared in StringUtils.h, mostly in pairs: a byte-string form and a
 * UniString form that call one template through the ByteUnits or TextUnits view, so parsing,
 * trimming and case-insensitive matching follow the same rules on either kind of text. Formatting
 * always builds a byte string with vsnprintf first, and the UniString forms wrap that result. XML
 * entity decoding has two paths: a byte path that rebuilds the text's own storage, and a
 * unit-by-unit path for wide texts. The one mutable value shared between calls is the atomic
 * thousands separator read by GroupThousands.
 */
#include "base/StringUtils.h"
#include "base/Utf8.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace Lumo {

namespace {

// Read and written only through Get/SetThousandsSeparator; being atomic, a value stored on one
// thread is read whole by GroupThousands on another.
std::atomic<uint16_t> gThousandsSeparator{','};

// The steps of the formatting buffer: a first attempt on the stack, then doubling heap blocks until the text
// fits or the block has reached this size.
constexpr size_t kFormatStackSize = 160;
// From 160 the block doubles 13 times to 1,310,720 bytes, the first size not below this limit, so
// the longest text kept is 1,310,719 bytes.
constexpr size_t kFormatSizeLimit = 1000000;

// A view of a text as a run of code units, so that the byte-string and UniString forms share one rule.
struct ByteUnits {
    // Holds a reference, so a view must not outlive the string it was made from.
    const std::string& s;
    size_t Length() const { return s.size(); }
    // Bytes are read unsigned, so values 128 to 255 stay positive and match none of the ASCII
    // classes.
    uint32_t At(size_t i) const { return static_cast<unsigned char>(s[i]); }
};

struct TextUnits {
    const UniString& s;
    size_t Length() const { return static_cast<size_t>(s.Length()); }
    // Units come through CharAt, so a wide text can yield values above 255, which the ASCII
    // helpers neither match nor change.
    uint32_t At(size_t i) const { return static_cast<uint32_t>(s.CharAt(static_cast<int>(i))); }
};

// The start of a number's text: false for an empty text; otherwise whether a minus sign leads it and where the
// digits begin.
template <class Units> bool NumberStart(const Units& text, bool& negative, size_t& digits) {
    if (text.Length() == 0)
        return false;
    negative = text.At(0) == '-';
    digits = negative ? 1 : 0;
    return true;
}

// Accepts an optional '-', then decimal digits, or hex digits when an 'x' or 'X' sits at index 1
// with nothing accumulated before it. Example "-x1F": i starts at 1, the 'x' switches to hex, 1 *
// 16 + 15 gives 31, and negation gives -31. "x1F" fails because its 'x' is at index 0; a text of
// just "-" or "0x" passes as 0.
template <class Units> bool ParseIntUnits(const Units& text, int& value) {
    value = 0;
    const size_t n = text.Length();
    bool negative = false;
    size_t i = 0;
    if (!NumberStart(text, negative, i))
        return false;
    // Unsigned arithmetic: the value wraps around at 32 bits without undefined behaviour.
    uint32_t result = 0;
    bool hex = false;
    for (; i < n; ++i) {
        uint32_t c = text.At(i);
        // The result == 0 test lets only a leading '0' or the sign come before the 'x', so "5x" is
        // rejected.
        if (!hex && i == 1 && (c == 'x' || c == 'X') && result == 0) {
            hex = true;
        } else if (hex) {
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            result = result * 16 + digit;
        } else if (AsciiIsDigit(c)) {
            // Overflow wraps modulo 2^32: "4294967296" ends as 0.
            result = result * 10 + (c - '0');
        } else {
            return false;
        }
    }
    if (negative)
        result = 0u - result;
    value = static_cast<int>(result);
    return true;
}

// Reads digits, then an optional '.' and fraction digits; anything left over fails. Example
// "2.25": the integer loop gives 2, then the weights 0.1 and 0.01 add 0.2 and 0.05. "12." and ".5"
// are both accepted.
template <class Units> bool ParseDoubleUnits(const Units& text, double& value) {
    value = 0;
    const size_t n = text.Length();
    bool negative = false;
    size_t i = 0;
    if (!NumberStart(text, negative, i))
        return false;
    double result = 0;
    for (; i < n && AsciiIsDigit(text.At(i)); ++i)
        result = result * 10 + (text.At(i) - '0');
    if (i < n && text.At(i) == '.') {
        double weight = 1;
        for (++i; i < n && AsciiIsDigit(text.At(i)); ++i) {
            weight /= 10;
            result += (text.At(i) - '0') * weight;
        }
    }
    // i stops short of n when a second '.', an exponent or any other unit follows the digits, and
    // that makes the parse fail.
    if (i != n)
        return false;
    value = negative ? -result : result;
    return true;
}

// Only the text side is lower-cased, so word must be written in lower case. The length check comes
// first, which keeps "y" from matching "yes".
template <class Units> bool EqualsNoCase(const Units& text, const char* word) {
    size_t n = text.Length();
    if (std::strlen(word) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiToLower(text.At(i)) != static_cast<unsigned char>(word[i]))
            return false;
    return true;
}

// Words are tried before numbers, so "on" is true and "0" or "0x0" false. value stays false on
// every failure, including a failed integer parse, because number is copied only after success.
template <class Units> bool ParseBoolUnits(const Units& text, bool& value) {
    value = false;
    for (const char* word : {"true", "yes", "on"}) {
        if (EqualsNoCase(text, word)) {
            value = true;
            return true;
        }
    }
    for (const char* word : {"false", "no", "off"})
        if (EqualsNoCase(text, word))
            return true;
    int number = 0;
    if (!ParseIntUnits(text, number))
        return false;
    value = number != 0;
    return true;
}

// The first and one-past-last positions of a text without its surrounding white space.
template <class Units> void TrimRange(const Units& text, size_t& begin, size_t& end) {
    begin = 0;
    end = text.Length();
    // Example "  ab \n": begin moves to 2 and end back to 4, leaving "ab". An all-space text ends
    // with begin == end.
    while (begin < end && AsciiIsSpace(text.At(begin)))
        ++begin;
    while (end > begin && AsciiIsSpace(text.At(end - 1)))
        --end;
}

// Formats into a byte string following the growth steps above; false when the C library rejects the format.
bool FormatInto(std::string& out, const char* format, va_list args) {
    out.clear();
    // A null format gives an empty text and still counts as success.
    if (format == nullptr)
        return true;
    char stackBuffer[kFormatStackSize];
    va_list attempt;
    // Each vsnprintf call consumes the va_list it is given, so every attempt works on a fresh copy
    // and args stays usable for the next one.
    va_copy(attempt, args);
    int length = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, attempt);
    va_end(attempt);
    // A negative length, or one that reached the buffer size, means the stack attempt failed or
    // was cut short. Short texts finish here without touching the heap.
    if (length >= 0 && static_cast<size_t>(length) < kFormatStackSize) {
        out.assign(stackBuffer, static_cast<size_t>(length));
        return true;
    }
    size_t size = kFormatStackSize;
    std::unique_ptr<char[]> block;
    do {
        // The block is allocated at twice the old size plus one before size doubles, so vsnprintf
        // is told the new size and the block is one byte larger than that.
        block.reset(new char[2 * size + 1]);
        size *= 2;
        va_copy(attempt, args);
        length = std::vsnprintf(block.get(), size, format, attempt);
        va_end(attempt);
    } while (!(length >= 0 && static_cast<size_t>(length) < size) && size < kFormatSizeLimit);
    if (length < 0)
        return false;
    // A text that did not fit even the last block is the part that did.
    size_t kept = static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
    out.assign(block.get(), kept);
    return true;
}

} // namespace

// Never destroyed, so that lookups made by destructors at exit can still return them.
const std::string& EmptyStdString() {
    static const std::string* empty = new std::string();
    return *empty;
}

const UniString& EmptyUniString() {
    static const UniString* empty = new UniString();
    return *empty;
}

std::string ToUpperStd(const std::string& text) {
    std::string result(text);
    // Only 'a' to 'z' change; bytes above 127, such as UTF-8 sequences, are copied unchanged.
    for (char& c : result)
        c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(c)));
    return result;
}

std::string ToLowerStd(const std::string& text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    return result;
}

UniString ToUpper(const UniString& text) {
    UniString result(text);
    result.MakeUpper();
    return result;
}

UniString ToLower(const UniString& text) {
    UniString result(text);
    result.MakeLower();
    return result;
}

// Null pointers read as "", so CompareNoCase(nullptr, "") is 0. Example "Abc" against "abD": the
// first two positions agree after lowering, then 'c' - 'd' gives -1.
int CompareNoCase(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    for (;; ++p, ++q) {
        int x = static_cast<int>(AsciiToLower(*p));
        int y = static_cast<int>(AsciiToLower(*q));
        // x == 0 together with x == y means both strings ended at once. If one ends earlier, its 0
        // differs from the other byte and the x != y branch returns.
        if (x != y || x == 0)
            return x - y;
    }
}

// Tries each start i while the pattern still fits in the remaining n - i bytes, which keeps text[i
// + k] in range. An empty pattern gives 0 on a non-empty text and -1 on an empty one.
int FindNoCase(const std::string& text, const std::string& pattern) {
    size_t n = text.size();
    size_t m = pattern.size();
    for (size_t i = 0; i < n && m <= n - i; ++i) {
        size_t k = 0;
        while (k < m && AsciiToLower(static_cast<unsigned char>(text[i + k])) ==
                            AsciiToLower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (k == m)
            return static_cast<int>(i);
    }
    return -1;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix, int maximum) {
    size_t count = prefix.size();
    // A negative maximum counts as 0, and a count of 0 matches every text.
    if (maximum < 0)
        maximum = 0;
    if (static_cast<size_t>(maximum) < count)
        count = static_cast<size_t>(maximum);
    if (text.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (AsciiToLower(static_cast<unsigned char>(text[i])) != AsciiToLower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string TrimSpacesStd(const std::string& text) {
    size_t begin, end;
    TrimRange(ByteUnits{text}, begin, end);
    return text.substr(begin, end - begin);
}

UniString TrimSpaces(const UniString& text) {
    size_t begin, end;
    TrimRange(TextUnits{text}, begin, end);
    // Nothing to trim returns the original without building a substring; an all-space text becomes
    // an empty UniString.
    if (begin == 0 && end == static_cast<size_t>(text.Length()))
        return text;
    if (begin == end)
        return UniString();
    return text.Substr(static_cast<int>(begin), static_cast<int>(end - begin));
}

// Each pair below wraps its text in the matching view and uses one shared template, so the byte
// and UniString forms accept the same ASCII inputs.
bool ParseIntStd(const std::string& text, int& value) {
    return ParseIntUnits(ByteUnits{text}, value);
}
bool ParseInt(const UniString& text, int& value) {
    return ParseIntUnits(TextUnits{text}, value);
}
bool ParseDoubleStd(const std::string& text, double& value) {
    return ParseDoubleUnits(ByteUnits{text}, value);
}
bool ParseDouble(const UniString& text, double& value) {
    return ParseDoubleUnits(TextUnits{text}, value);
}
bool ParseBoolStd(const std::string& text, bool& value) {
    return ParseBoolUnits(ByteUnits{text}, value);
}
bool ParseBool(const UniString& text, bool& value) {
    return ParseBoolUnits(TextUnits{text}, value);
}

std::string FormatArgsStd(const char* format, va_list args) {
    std::string out;
    if (!FormatInto(out, format, args))
        out.clear();
    return out;
}

// Formats as bytes and then converts, so the UniString result holds the same 8-bit text.
UniString FormatArgs(const char* format, va_list args) {
    return UniString(FormatArgsStd(format, args));
}

// The va_list is started and ended here; FormatInto only reads it through copies.
UniString Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    UniString result = FormatArgs(format, args);
    va_end(args);
    return result;
}

std::string FormatStd(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatArgsStd(format, args);
    va_end(args);
    return result;
}

UniString IntToString(int value) {
    return Format("%d", value);
}

UniString UIntToString(unsigned value) {
    return Format("%u", value);
}

void SetThousandsSeparator(uint16_t separator) {
    gThousandsSeparator.store(separator);
}

uint16_t GetThousandsSeparator() {
    return gThousandsSeparator.load();
}

// Builds the text backwards and then reverses it. Example 1234567: pushes 7, 6, 5, then the
// separator before the fourth digit, then 4, 3, 2, the separator again, and 1. That gives
// "765,432,1", which reverses to "1,234,567". A separator of 0 leaves the digits ungrouped.
UniString GroupThousands(int value) {
    UniString result;
    // Negative values, INT_MIN included, return the empty text before any digit is built.
    if (value < 0)
        return result;
    // Zero needs its own case, because the digit loop would not run for it.
    if (value == 0)
        return UniString("0");
    uint16_t separator = GetThousandsSeparator();
    int digits = 0;
    while (value > 0) {
        if (digits > 0 && digits % 3 == 0 && separator != 0)
            result.PushBack(static_cast<uint32_t>(separator));
        result.PushBack(static_cast<uint32_t>('0' + value % 10));
        value /= 10;
        ++digits;
    }
    result.Reverse();
    return result;
}

std::string GroupThousandsStd(int value) {
    return GroupThousands(value).ToStdString();
}

// Each pass finds the first '%' and the next one after it, then replaces both signs and the name
// between them; "%%" looks up the empty name. Example with a = "x": "<%a%|%b%>" becomes "<x|%b%>",
// then, b being unknown, "<x|>". A single '%' left over ends the loop and stays in the text.
std::string ExpandPercentVars(const std::string& text, const std::map<std::string, std::string>& vars) {
    std::string result(text);
    for (;;) {
        size_t open = result.find('%');
        if (open == std::string::npos)
            break;
        size_t close = result.find('%', open + 1);
        if (close == std::string::npos)
            break;
        std::string name = result.substr(open + 1, close - open - 1);
        auto found = vars.find(name);
        // An unknown name is replaced by nothing, which removes both '%' signs along with it.
        result.replace(open, close - open + 1, found != vars.end() ? found->second : std::string());
    }
    return result;
}

namespace {

struct XmlEntity {
    const char* name;
    uint32_t code;
};

// Evaluated at compile time by the static_assert in DecodeXmlEntities, so a code too large for a
// byte cannot be added to the table.
template <size_t N> constexpr bool AllBelow256(const XmlEntity (&entities)[N]) {
    for (const XmlEntity& entity : entities)
        if (entity.code >= 256)
            return false;
    return true;
}

// Decoding of a byte text, whose entities all stand for codes below 256, so the result stays a byte text: the
// stretches between '&' are copied whole and the result takes the text's storage without a further copy.
template <size_t N> void DecodeXmlEntityBytes(UniString& text, size_t ampersand, const XmlEntity (&entities)[N]) {
    const std::string& in = text.Bytes();
    const size_t length = in.size();
    // An '&' after the last ';' has none to close it, so a long run of them does not search the rest each time.
    const size_t lastSemicolon = in.rfind(';');
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (ampersand != std::string::npos) {
        out.append(in, i, ampersand - i);
        // find runs only while a ';' is known to lie beyond this '&'.
        const size_t semicolon = lastSemicolon != std::string::npos && ampersand < lastSemicolon
                                     ? in.find(';', ampersand + 1)
                                     : std::string::npos;
        // No closing ';': the '&' is kept as a plain byte and scanning resumes just after it.
        if (semicolon == std::string::npos) {
            out.push_back('&');
            i = ampersand + 1;
        } else {
            const char* name = in.data() + ampersand + 1;
            const size_t nameLength = semicolon - ampersand - 1;
            uint32_t decoded = '&';
            for (const XmlEntity& entity : entities) {
                size_t k = 0;
                // Compares the bytes between '&' and ';' with each entity name without building a
                // string; k stops at the first mismatch or at the end of either.
                while (k < nameLength && entity.name[k] != '\0' && entity.name[k] == name[k])
                    ++k;
                // Both must end together, so the name "amp" matches neither "ampx" nor "am".
                if (k == nameLength && entity.name[k] == '\0') {
                    decoded = entity.code;
                    break;
                }
            }
            // An unknown name leaves decoded at '&' while i still moves past the ';', so the
            // output holds only '&' for that whole "&name;". Codes are below 256 by the
            // static_assert, so the cast keeps 160 as the byte 0xA0.
            out.push_back(static_cast<char>(decoded));
            i = semicolon + 1;
        }
        // At the end of the input the search is skipped; the loop then ends and the tail is
        // appended.
        ampersand = i < length ? in.find('&', i) : std::string::npos;
    }
    out.append(in, i, std::string::npos);
    // The swap hands out's buffer to the string returned by AsStdString and moves the old bytes
    // into out, which frees them on return.
    text.AsStdString().swap(out);
}

} // namespace

void DecodeXmlEntities(UniString& text) {
    // A text without '&' is left untouched and nothing is copied.
    int ampersand = text.FindChar('&');
    if (ampersand < 0)
        return;
    using Entity = XmlEntity;
    static constexpr Entity kEntities[] = {{"lt", '<'}, {"amp", '&'}, {"gt", '>'},    {"quot", '"'},  {"apos", '\''},
                                           {"sp", ' '}, {"cr", '\n'}, {"crlf", '\n'}, {"nbsp", 160u}, {"ndash", 1u}};
    static_assert(AllBelow256(kEntities), "a byte text decodes into a byte text");
    // Narrow texts take the byte path, which stays narrow because every entity code is below 256.
    if (!text.IsWide()) {
        DecodeXmlEntityBytes(text, static_cast<size_t>(ampersand), kEntities);
        return;
    }
    int length = text.Length();
    // An '&' after the last ';' has none to close it; knowing where that is keeps a long run of them from making
    // every '&' search the rest of the text.
    int lastSemicolon = text.FindLastChar(';');
    // The result keeps the text's width: a 16-bit text stays 16-bit, as with every other edit.
    UniString result(static_cast<const void*>(nullptr), 0, text.Width());
    // Decoding never lengthens the text: one block of its length holds the result, however long the text is.
    result.Reserve(length);
    // The part before the first '&' is copied in one piece; the loop then goes unit by unit.
    result += text.Substr(0, ampersand);
    int i = ampersand;
    while (i < length) {
        int c = text.CharAt(i);
        if (c != '&') {
            result.PushBack(static_cast<uint32_t>(c));
            ++i;
            continue;
        }
        int semicolon = i < lastSemicolon ? text.FindChar(';', i + 1) : -1;
        if (semicolon < 0) {
            result.PushBack('&');
            ++i;
            continue;
        }
        // The search runs to the next ';', so the name can contain other '&' signs; such names
        // match no entity.
        UniString name = text.Substr(i + 1, semicolon - i - 1);
        uint32_t decoded = '&';
        for (const Entity& entity : kEntities) {
            if (name == entity.name) {
                decoded = entity.code;
                break;
            }
        }
        result.PushBack(decoded);
        i = semicolon + 1;
    }
    // The text is replaced only after the whole scan, because the loop reads from text.
    text = std::move(result);
}

UniString EncodeXmlEntities(const UniString& text) {
    UniString result;
    int length = text.Length();
    // Runs of spaces survive decoding and re-display: the first space stays ' ' and each one after
    // it becomes "&nbsp;", so three spaces give " &nbsp;&nbsp;".
    bool previousSpace = false;
    for (int i = 0; i < length; ++i) {
        int c = text.CharAt(i);
        bool space = c == ' ';
        switch (c) {
        // '\n' is written as &cr;, which DecodeXmlEntities turns back into '\n'.
        case '\n':
            result += "&cr;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '\'':
            result += "&apos;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case ' ':
            if (previousSpace)
                result += "&nbsp;";
            else
                result.PushBack(' ');
            break;
        default:
            result.PushBack(static_cast<uint32_t>(c));
            break;
        }
        previousSpace = space;
    }
    return result;
}

UniString Utf8ToUniString(const char* text) {
    // Null and empty input return before the decoder is called. The length comes from strlen, so
    // the text ends at its first zero byte.
    if (text == nullptr || *text == 0)
        return UniString();
    return DecodeUtf8Text(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

std::string EscapeQueryText(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            // Spaces become '+', so a literal '+' must itself be escaped, as the next branch does.
            result.push_back('+');
        } else if (c == '%' || c == '&' || c == '+' || c == '?' || c == '\t' || c == '\n' || c == '\r') {
            // Each listed byte becomes '%' followed by upper-case hex digits for its high and low
            // nibble: '&' (0x26) gives "%26". Unlisted bytes, non-ASCII ones included, pass
            // through unchanged.
            result.push_back('%');
            result.push_back(kHex[c >> 4]);
            result.push_back(kHex[c & 15]);
        } else {
            result.push_back(ch);
        }
    }
    return result;
}

// Both arguments are ignored.
bool ComposeEmail(const UniString&, const UniString&) {
    return false;
}

} // namespace Lumo
