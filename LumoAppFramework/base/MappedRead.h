// Reads out of a shared mapping of a file that another process may cut short: touching a page beyond the file's
// new end raises SIGBUS, which these calls turn into a failure instead of the end of the process.
#pragma once

#include <cstddef>

namespace Lumo {

// Runs work(context) with SIGBUS in this thread turned into a return of false (true when work ran through). work
// is left by a jump when the fault comes, so it must hold nothing that needs cleaning up (no object with a
// destructor, no lock) and must leave what it writes in a state its caller can discard. Other threads' faults, and
// faults outside such work, go to the handler that was installed before (the default: the process ends).
bool RunGuardedAgainstBusErrors(void (*work)(void* context), void* context);

// memcpy under that guard: false when a page of source was no longer backed by the file.
bool CopyFromMapping(void* destination, const void* source, size_t length);

} // namespace Lumo
