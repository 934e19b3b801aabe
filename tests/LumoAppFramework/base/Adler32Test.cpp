// The checksum against zlib's over seeded random bytes, in the 128-bit and (where the processor has them) the
// 256-bit lanes: every length around the runs and the block boundaries, long runs of 0xFF (the largest sums), odd
// starts in memory and checksums carried on from earlier parts.
#include "base/Adler32.h"
#include "base/Avx2Region.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

using namespace Lumo;

namespace {

TEST(Adler32Test, GivesZlibsChecksum) {
    std::mt19937 rng(3232);
    std::vector<uint8_t> bytes(200000);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n < 80; ++n)
        lengths.push_back(n);
    for (size_t n : {4095u, 4096u, 4097u, 4111u, 4112u, 4127u, 4128u, 4129u, 5552u, 5553u, 8192u, 65537u, 199990u})
        lengths.push_back(n);
    for (int i = 0; i < 60; ++i)
        lengths.push_back(rng() % 150000);
    const bool wasWide = gWideLanes;
    for (int fill = 0; fill < 4; ++fill) {
        gWideLanes = fill % 2 == 1;
        if (fill == 2)
            std::fill(bytes.begin(), bytes.end(), uint8_t(0xFF));
        for (size_t length : lengths) {
            const size_t start = rng() % 7;
            const uint32_t carried =
                rng() % 3 == 0 ? 1u : static_cast<uint32_t>(::adler32(1, bytes.data(), rng() % 999));
            const uint32_t expected = static_cast<uint32_t>(::adler32(carried, bytes.data() + start, uInt(length)));
            ASSERT_EQ(Adler32(carried, bytes.data() + start, length), expected)
                << "length " << length << " start " << start << " fill " << fill;
        }
    }
    gWideLanes = wasWide;
}

} // namespace
