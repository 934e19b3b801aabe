/*
 * Reads values one after another from a zero-terminated byte text, moving mPosition forward. Each
 * reader skips white space first and leaves the position just past what it consumed. The Field
 * readers add SkipDelimiter, so delimiter-separated values can be read in sequence. Number readers
 * that find no digit put the position back and return the caller's default. The scanner keeps only
 * a pointer to the text, so the string passed in must outlive it and stay unchanged.
 */
#include "base/TextScanner.h"
#include "base/StringUtils.h"
#include <cstdio>
#include <cstring>

namespace Lumo {

TextScanner::TextScanner(const char* text, char delimiter)
    : mText(text != nullptr ? text : ""), mDelimiter(delimiter) {}

TextScanner::TextScanner(const std::string& text, char delimiter) : mText(text.c_str()), mDelimiter(delimiter) {}

TextScanner::TextScanner(const UniString& text, char delimiter) : mText(text.Bytes().c_str()), mDelimiter(delimiter) {}

void TextScanner::SkipWhitespace() {
    while (Current() != 0 && AsciiIsSpace(Current()))
        ++mPosition;
}

void TextScanner::SkipWord() {
    while (Current() != 0 && !AsciiIsSpace(Current()))
        ++mPosition;
}

void TextScanner::SkipChars(const char* set) {
    if (set == nullptr)
        return;
    // Current() != 0 is tested first because strchr also finds the terminating zero of set, which
    // would step past the end of the text.
    while (Current() != 0 && std::strchr(set, Current()) != nullptr)
        ++mPosition;
}

void TextScanner::SkipLine() {
    while (Current() != 0) {
        // The '\n' itself is consumed, so the position ends at the start of the next line.
        unsigned char c = Current();
        ++mPosition;
        if (c == '\n')
            break;
    }
}

void TextScanner::SkipDelimiter() {
    SkipWhitespace();
    if (Current() != 0 && Current() == static_cast<unsigned char>(mDelimiter))
        ++mPosition;
}

int TextScanner::ReadInt(int defaultValue) {
    SkipWhitespace();
    int start = mPosition;
    bool negative = false;
    if (Current() == '-') {
        negative = true;
        ++mPosition;
    }
    int base = 10;
    // Only a lower-case "0x" switches to base 16. Reading mText[mPosition + 1] stays in range
    // because Current() is '0' here, not the terminator.
    if (Current() == '0' && mText[mPosition + 1] == 'x') {
        base = 16;
        mPosition += 2;
    }
    // With no digit after the sign or prefix, the position returns to where the number began, so
    // "-" or "0xg" consume nothing and give the default.
    if (!IsDigit(static_cast<char>(Current()), base)) {
        mPosition = start;
        return defaultValue;
    }
    // Unsigned arithmetic: overflow wraps around without undefined behaviour.
    uint32_t value = 0;
    // Example "-0x1F": sign, then base 16, and digits 1 and F give 31, negated to -31. Reading
    // stops at the first character that is not a digit in the base.
    while (IsDigit(static_cast<char>(Current()), base)) {
        value =
            value * static_cast<uint32_t>(base) + static_cast<uint32_t>(HexDigitValue(static_cast<char>(Current())));
        ++mPosition;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

float TextScanner::ReadFloat(float defaultValue) {
    SkipWhitespace();
    int start = mPosition;
    std::string collected;
    bool digit = false;
    for (;;) {
        unsigned char c = Current();
        if (AsciiIsDigit(c)) {
            digit = true;
        } else if (!(c == '.' || (c == '-' && mPosition == start))) {
            break;
        }
        collected.push_back(static_cast<char>(c));
        ++mPosition;
    }
    if (!digit) {
        mPosition = start;
        return defaultValue;
    }
    float value = 0;
    // If sscanf rejects the collected text, such as "..5", the default is returned but the
    // position stays after that text.
    if (std::sscanf(collected.c_str(), "%f", &value) != 1)
        return defaultValue;
    return value;
}

int TextScanner::ReadIntField(int defaultValue) {
    int value = ReadInt(defaultValue);
    // The delimiter after the value is optional; white space before it is skipped.
    SkipDelimiter();
    return value;
}

float TextScanner::ReadFloatField(float defaultValue) {
    float value = ReadFloat(defaultValue);
    SkipDelimiter();
    return value;
}

std::string TextScanner::ReadToken(const char* stopChars, bool skipStopsFirst) {
    if (stopChars == nullptr)
        stopChars = "";
    // With skipStopsFirst, leading stop characters are skipped, otherwise only white space. The
    // stop character that ends the token is not consumed. A null stopChars reads to the end of the
    // text.
    if (skipStopsFirst)
        SkipChars(stopChars);
    else
        SkipWhitespace();
    int start = mPosition;
    while (Current() != 0 && std::strchr(stopChars, Current()) == nullptr)
        ++mPosition;
    return std::string(mText + start, static_cast<size_t>(mPosition - start));
}

std::string TextScanner::ReadField() {
    SkipWhitespace();
    int start = mPosition;
    // Stops before the delimiter without consuming it and keeps any trailing spaces; SkipDelimiter
    // moves past it.
    while (Current() != 0 && Current() != static_cast<unsigned char>(mDelimiter))
        ++mPosition;
    return std::string(mText + start, static_cast<size_t>(mPosition - start));
}

bool TextScanner::FindWord(const std::string& keyword) {
    if (Current() == 0)
        return false;
    do {
        SkipWhitespace();
        // A match needs the keyword at a word start followed by white space, so "key" does not
        // match "keyword", and a keyword at the very end of the text is not found. The strlen
        // check rejects keywords that contain a zero byte. On success the position is just after
        // the keyword.
        if (std::strncmp(mText + mPosition, keyword.c_str(), keyword.size()) == 0 &&
            std::strlen(keyword.c_str()) == keyword.size()) {
            mPosition += static_cast<int>(keyword.size());
            if (AsciiIsSpace(Current()))
                return true;
        }
        SkipWord();
    } while (Current() != 0);
    return false;
}

int TextScanner::HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Non-hex characters give 0; ReadInt checks IsDigit before calling this.
    return 0;
}

bool TextScanner::IsDigit(char c, int base) {
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

} // namespace Lumo
