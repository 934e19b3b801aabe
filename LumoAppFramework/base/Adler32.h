// The Adler-32 checksum of zlib streams, sixteen bytes at a time: the same value as zlib's adler32, in a fraction of
// its time, so that checking an inflated member costs little beside inflating it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumo {

// Continues the checksum adler (1 for none yet) over length bytes.
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t length);

} // namespace Lumo
