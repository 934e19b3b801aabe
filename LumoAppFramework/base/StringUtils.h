// Free functions on byte strings and UniStrings: case, case-insensitive comparison, trimming, strict number
// parsing, printf-style formatting, grouped numbers, XML entities and the shared empty values.
// Functions ending in "Std" work on byte strings; their partners without it on UniStrings.
#pragma once
#include "base/UniString.h"
#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

// Character classes of the C locale, on unsigned byte values (and UniString units: above 127 nothing matches).
inline bool AsciiIsSpace(uint32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool AsciiIsDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}
inline uint32_t AsciiToLower(uint32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
inline uint32_t AsciiToUpper(uint32_t c) {
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// Shared empty values, returned by reference by lookups that find nothing. They exist from first use to the
// end of the process.
const std::string& EmptyStdString();
const UniString& EmptyUniString();

// Case.
std::string ToUpperStd(const std::string& text);
std::string ToLowerStd(const std::string& text);
UniString ToUpper(const UniString& text);
UniString ToLower(const UniString& text);

// Compares the lower-cased bytes as unsigned values up to the first difference or the end of either string;
// the difference of the lower-cased bytes there (0 when equal). A null pointer reads as an empty string.
int CompareNoCase(const char* a, const char* b);

// Ordering of every case-insensitive map and set of byte strings.
struct LessNoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareNoCase(a.c_str(), b.c_str()) < 0;
    }
};

// Index of the first case-insensitive occurrence of pattern in text, or -1.
int FindNoCase(const std::string& text, const std::string& pattern);
// True when the first min(maximum, prefix length) bytes of prefix begin text, without regard to case.
// Callers pass 10000000 to compare the whole prefix.
bool StartsWithNoCase(const std::string& text, const std::string& prefix, int maximum);

// Copies without leading and trailing white space.
std::string TrimSpacesStd(const std::string& text);
UniString TrimSpaces(const UniString& text);

// Strict parsing: the whole text must match. On failure the result is false and value is 0.
// Integers: optional '-', decimal digits, or hexadecimal after an 'x'/'X' at index 1 ("0x1F", "-x1F");
// no overflow check. Doubles: optional '-', digits, optional '.' and digits; no exponent. Booleans:
// true/yes/on, false/no/off in any case, else an integer (non-zero is true).
bool ParseIntStd(const std::string& text, int& value);
bool ParseInt(const UniString& text, int& value);
bool ParseDoubleStd(const std::string& text, double& value);
bool ParseDouble(const UniString& text, double& value);
bool ParseBoolStd(const std::string& text, bool& value);
bool ParseBool(const UniString& text, bool& value);

// printf-style formatting into an 8-bit text. Results longer than 1,310,719 bytes are cut to that length;
// a format the C library rejects gives an empty text.
UniString FormatArgs(const char* format, va_list args);
UniString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatArgsStd(const char* format, va_list args);
std::string FormatStd(const char* format, ...) __attribute__((format(printf, 1, 2)));
UniString IntToString(int value);
UniString UIntToString(unsigned value);

// The process-wide thousands separator of GroupThousands: ',' at start, 0 for none.
void SetThousandsSeparator(uint16_t separator);
uint16_t GetThousandsSeparator();
// Decimal digits grouped by three with the separator; negative numbers give an empty text.
UniString GroupThousands(int value);
std::string GroupThousandsStd(int value);

// Replaces each "%name%" by its value (names case-sensitive; unknown names give nothing), restarting from the
// beginning after each replacement, so inserted values are expanded too. Values must not lead back to
// themselves through such names, or the expansion does not end.
std::string ExpandPercentVars(const std::string& text, const std::map<std::string, std::string>& vars);

// Decodes the named entities lt, amp, gt, quot, apos, sp, cr, crlf, nbsp and ndash in place; any other name
// between '&' and ';' leaves the '&' alone. An '&' without a later ';' stays as it is.
void DecodeXmlEntities(UniString& text);
UniString EncodeXmlEntities(const UniString& text);

// Text from the operating system: UTF-8 decoded as Buffer::DecodeUtf8 does. A null pointer gives an empty text.
UniString Utf8ToUniString(const char* text);

// ' ' becomes '+'; '%', '&', '+', '?', tab, line feed and carriage return become %XX; other bytes stay.
std::string EscapeQueryText(const std::string& text);

// Sending mail is not supported on this platform: nothing is opened and the result is false.
bool ComposeEmail(const UniString& subject, const UniString& body);

} // namespace Lumo
