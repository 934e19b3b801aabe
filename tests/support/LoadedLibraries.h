// Keeps every shared library loaded so far in the process until it ends. Tests that start OpenGL call it once a
// context exists: SDL unloads the EGL and Mesa driver libraries when video stops, and LeakSanitizer then reports
// the driver's own allocations from an "<unknown module>" it cannot name or suppress; a library marked to stay
// loaded keeps its frames readable.
#pragma once

namespace TestSupport {

void KeepLoadedLibrariesLoaded();

} // namespace TestSupport
