// TextScanner: a cursor over a zero-terminated byte text that reads numbers, words, tokens and delimited
// fields out of attribute values. It never throws; a failed read returns the caller's default.
#pragma once
#include "base/UniString.h"
#include <string>

namespace Lumo {

class TextScanner {
public:
    // The text is not copied and must outlive the scanner unchanged. A null text reads as empty.
    TextScanner(const char* text, char delimiter = ',');
    TextScanner(const std::string& text, char delimiter = ',');
    // Scans the text's bytes as they are stored (a 16-bit text ends at its first zero byte).
    TextScanner(const UniString& text, char delimiter = ',');

    void SkipWhitespace();
    void SkipWord();
    void SkipChars(const char* set);
    void SkipLine();
    // White space, then one delimiter when it stands there.
    void SkipDelimiter();

    // Optional '-', "0x" for hexadecimal, digits. Without digits the position returns to the first byte
    // after the skipped white space and the default is returned.
    int ReadInt(int defaultValue);
    // Digits, '.' and a leading '-' converted with "%f"; without a digit the default.
    float ReadFloat(float defaultValue);
    int ReadIntField(int defaultValue);
    float ReadFloatField(float defaultValue);
    // Skips the stop characters (or white space), then collects bytes up to a stop character or the end.
    std::string ReadToken(const char* stopChars, bool skipStopsFirst);
    // Skips white space, then collects bytes up to the delimiter or the end.
    std::string ReadField();
    // Moves past the next whole word equal to keyword that is followed by white space.
    bool FindWord(const std::string& keyword);

    int GetPosition() const { return mPosition; }
    bool AtEnd() const { return Current() == 0; }

    // '0'-'9', 'a'-'f' and 'A'-'F' give their values, anything else 0.
    static int HexDigitValue(char c);
    // A decimal digit, or for base 16 also 'a'-'f' and 'A'-'F'.
    static bool IsDigit(char c, int base);

private:
    unsigned char Current() const { return static_cast<unsigned char>(mText[mPosition]); }

    int mPosition = 0;
    const char* mText;
    char mDelimiter;
};

} // namespace Lumo
