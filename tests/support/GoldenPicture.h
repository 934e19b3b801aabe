// Comparing a drawn picture with a committed one: golden pictures are PNG files under tests/fixtures that a person
// can open. MERVALE_UPDATE_GOLDENS=1 writes the picture first (then look at it before committing it).
#pragma once
#include <cstdint>
#include <string>

namespace TestUtil {

// Fails the current test unless the w x h ARGB pixels equal, pixel for pixel, the fixture picture called name.
void ExpectGoldenPicture(const uint32_t* bits, int w, int h, const std::string& name);

} // namespace TestUtil
