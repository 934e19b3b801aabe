// For harnesses that read PNG files: libpng's default handlers print every warning and error, which on fuzzed
// input is nearly every run, so the read structures the reader creates get handlers that say nothing.
#pragma once

#include <png.h>

namespace FuzzPng {

[[noreturn]] inline void QuietError(png_structp png, png_const_charp) {
    // What the default handler does after printing: back to the reader's recovery point.
    png_longjmp(png, 1);
}

inline void QuietWarning(png_structp, png_const_charp) {}

} // namespace FuzzPng

// The reader asks for libpng's default handlers. A harness that includes this header (one source file per
// harness) links this definition in place of the library's, so the reader's requests come here.
extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorPointer, png_error_ptr,
                                              png_error_ptr) {
    return png_create_read_struct_2(version, errorPointer, FuzzPng::QuietError, FuzzPng::QuietWarning, nullptr, nullptr,
                                    nullptr);
}
