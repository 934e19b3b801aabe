// UTF-8 encoding and decoding of 16-bit code units, shared by the text value, the bit buffer and the
// conversion of text from the operating system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo {

class UniString;

// Decodes one UTF-8 sequence from cursor, with available bytes readable there. Returns the number of bytes
// used and moves the cursor past them, or returns 0 and leaves cursor and unit alone when the sequence is
// rejected: a stray continuation byte, a lead 0xFC-0xFF, a missing or malformed continuation, an overlong
// form, or a unit that is a surrogate or 0xFFFE/0xFFFF. Sequences of up to five bytes are read; a value above
// 0xFFFF keeps only its low 16 bits, and the unit so kept is the one checked.
int DecodeUtf8Char(int available, const uint8_t*& cursor, uint16_t& unit);

// A whole block decoded one unit per sequence; a U+FEFF at the very start is dropped and decoding stops at
// the first sequence that does not decode. This is the decoding behind Buffer::DecodeUtf8.
UniString DecodeUtf8Text(const uint8_t* bytes, size_t count);

// Appends one 16-bit unit as one, two or three UTF-8 bytes (values above 0xFFFF keep their low 16 bits).
void AppendUtf8(std::string& out, uint32_t unit);

} // namespace Lumo
