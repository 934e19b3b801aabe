#include "MemoryImage.h"

namespace Lumo {

// Placeholders until software drawing is built: fills, lines and blits draw nothing yet.
void MemoryImage::FillRect(const Rect&, const Color&, int) {}
void MemoryImage::ClearRect(const Rect&) {}
void MemoryImage::DrawLine(double, double, double, double, const Color&, int) {}
void MemoryImage::DrawLineAA(double, double, double, double, const Color&, int) {}
void MemoryImage::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void MemoryImage::DrawImage(Image*, int, int, const Rect&, const Color&, int) {}

} // namespace Lumo
