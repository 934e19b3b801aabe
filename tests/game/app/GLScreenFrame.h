// The game's screen drawn through OpenGL, read back, and compared with a picture drawn by software: for the tests
// that check the 3-D drawing of a screen against its golden picture within the bound that the two ways of
// blending can differ by.
#pragma once

#include "base/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Mervale {
class MyApp;
}

namespace GameTest {

// The screen as the widget manager draws it (every visible top-level widget, bottom to top), drawn through the
// display's 3-D device into its screen image and read back from the frame buffer before anything presents it:
// opaque ARGB pixels of the game's size, rows top down. Empty when the display does not draw in 3-D.
std::vector<uint32_t> DrawScreenByGL(Mervale::MyApp& app);

// The largest difference of one colour channel between two opaque pictures of the same size, over an area.
int WorstChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                           const Lumo::Rect& area);

// How far a frame drawn through OpenGL is from the golden picture drawn by software: each pixel's largest channel
// difference is at most blendBound, or at most textBound inside one of the text areas.
struct GLComparison {
    bool within = false;
    int worst = 0;
    int worstOutsideText = 0;
    int pixelsOverBlendBound = 0;
    std::string message;
};
GLComparison CompareWithGolden(const std::vector<uint32_t>& frame, int width, int height, const std::string& name,
                               const std::vector<Lumo::Rect>& textAreas, int blendBound, int textBound);

} // namespace GameTest
