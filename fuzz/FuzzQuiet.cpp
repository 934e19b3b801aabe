// Linked into every harness: on fuzzed input nearly every run is a damaged file, and the messages about it would
// fill the logs (the framework's log, which also goes to syslog, and libpng's and libjpeg's own messages). They
// are dropped; crashes and sanitizer reports still print.
#include "base/DebugTrace.h"

#include <cstdio>
#include <dlfcn.h>
#include <png.h>
#include <string>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

namespace {

void DropMessage(const std::string&) {}

[[maybe_unused]] const bool kQuietLog = (Lumo::SetLogSink(DropMessage), true);

[[noreturn]] void QuietPngError(png_structp png, png_const_charp) {
    // What libpng's default handler does after printing: back to the reader's recovery point.
    png_longjmp(png, 1);
}

void QuietPngWarning(png_structp, png_const_charp) {}

void QuietJpegMessage(j_common_ptr) {}

} // namespace

// The image reader asks for libpng's default handlers. This definition, linked into the harness, takes the place of
// the library's, so the reader's requests come here and get handlers that say nothing.
extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorPointer, png_error_ptr,
                                              png_error_ptr) {
    return png_create_read_struct_2(version, errorPointer, QuietPngError, QuietPngWarning, nullptr, nullptr, nullptr);
}

// The reader sets up libjpeg's standard error manager and keeps its message printer. This definition takes the
// place of the library's: it asks the library for its manager and then silences the printer.
extern "C" struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* manager) {
    using StdError = struct jpeg_error_mgr* (*)(struct jpeg_error_mgr*);
    static const StdError library = reinterpret_cast<StdError>(dlsym(RTLD_NEXT, "jpeg_std_error"));
    library(manager);
    manager->output_message = QuietJpegMessage;
    return manager;
}
