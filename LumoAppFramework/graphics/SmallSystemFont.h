// The shared small system font (8-point "Tahoma") that list boxes made without a dialog skin draw with.
#pragma once

namespace Lumo {

class Font;

// Made on first use (through the application's system-font factory when there is an application) and kept for
// the program's lifetime unless replaced. Main thread only.
Font* GetSmallSystemFont();
// Makes font the shared small font (null: a new one is made on the next use). With deleteOld the previous font
// is deleted, unless it is the new one. Whoever still holds the previous font must not use it after that.
// Main thread only.
void SetSmallSystemFont(Font* font, bool deleteOld);

} // namespace Lumo

namespace Lumo {

// A new system font from the application's factory, or the placeholder system font when there is no
// application or its platform makes none. Owned by the caller.
Font* NewSystemFont(const char* face, int pointSize, bool bold);

} // namespace Lumo
