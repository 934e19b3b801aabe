// KivException: the one exception type of the framework's parsers and serialisers, carrying a message text.
#pragma once
#include "base/UniString.h"
#include <exception>
#include <string>

namespace Lumo {

class KivException : public std::exception {
public:
    explicit KivException(const UniString& message);

    const UniString& GetMessage() const { return mMessage; }
    // The message as UTF-8, for logs and test output.
    const char* what() const noexcept override { return mWhat.c_str(); }

private:
    UniString mMessage;
    std::string mWhat;
};

// Formats the message printf-style and throws a KivException with it.
[[noreturn]] void ThrowKivException(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Lumo
