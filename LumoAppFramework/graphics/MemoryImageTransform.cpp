#include "MemoryImage.h"

namespace Lumo {

// Placeholders until transformed drawing is built: rotated, stretched, matrix and triangle draws draw nothing yet.
void MemoryImage::DrawImageF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void MemoryImage::DrawImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                                   float) {}
void MemoryImage::DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void MemoryImage::DrawImageMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&,
                                  bool) {}
void MemoryImage::DrawTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float,
                                   bool) {}

} // namespace Lumo
