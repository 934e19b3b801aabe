/*
 * Builds the exception from a message, keeping a UTF-8 copy for what(), and formats printf-style
 * messages to throw.
 */
#include "base/KivException.h"
#include "base/StringUtils.h"
#include <cstdarg>

namespace Lumo {

KivException::KivException(const UniString& message) : mMessage(message), mWhat(message.ToUtf8()) {}

void ThrowKivException(const char* format, ...) {
    va_list args;
    va_start(args, format);
    UniString message = FormatArgs(format, args);
    va_end(args);
    throw KivException(message);
}

} // namespace Lumo
