// The fast blit row routes against the straightforward per-pixel routes they replace, over many seeded random rows:
// every pixel class in the source (transparent, opaque, translucent), opaque and translucent destination pixels,
// colour and grey tints of every alpha, and row lengths that leave every tail length after the four- and eight-pixel
// steps. Each route runs with the 128-bit lanes and, where the processor has them, the 256-bit ones.
#include "graphics/blit/BlitRoutes.h"
#include "graphics/PixelBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kCases = 4000;

// A pixel of a random class: 0 transparent, 1 opaque, 2 translucent, with extreme alphas now and then.
uint32_t RandomPixel(std::mt19937& rng, int cls) {
    const uint32_t rgb = rng() & 0xFFFFFF;
    switch (cls) {
    case 0:
        return rgb;
    case 1:
        return 0xFF000000 | rgb;
    default: {
        const uint32_t pick = rng() % 8;
        const uint32_t a = pick == 0 ? 1 : pick == 1 ? 254 : 1 + rng() % 254;
        return a << 24 | rgb;
    }
    }
}

// A row of source pixels in runs of one class, the way sprites hold them.
std::vector<uint32_t> RandomRow(std::mt19937& rng, int count) {
    std::vector<uint32_t> row;
    while (int(row.size()) < count) {
        const int cls = int(rng() % 3);
        const int run = 1 + int(rng() % 9);
        for (int k = 0; k < run && int(row.size()) < count; ++k)
            row.push_back(RandomPixel(rng, cls));
    }
    return row;
}

// Destination pixels: all opaque, or with some translucent and transparent ones among them.
std::vector<uint32_t> RandomDest(std::mt19937& rng, int count, bool allOpaque) {
    std::vector<uint32_t> row(static_cast<size_t>(count));
    for (uint32_t& p : row)
        p = allOpaque || rng() % 4 != 0 ? RandomPixel(rng, 1) : RandomPixel(rng, int(rng() % 3));
    return row;
}

std::string Describe(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual,
                     const std::vector<uint32_t>& source, const std::vector<uint32_t>& before) {
    std::ostringstream out;
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i]) {
            out << std::hex << "pixel " << std::dec << i << std::hex << ": source " << source[i] << " dest "
                << before[i] << " expected " << expected[i] << " got " << actual[i];
            break;
        }
    return out.str();
}

// Runs body with the narrow lanes, then with the wide ones where the processor has them.
void ForEachLaneWidth(const std::function<void()>& body) {
    const bool saved = gWideLanes;
    for (const bool wide : {false, true}) {
        if (wide && !WideLanesAvailable())
            continue;
        SCOPED_TRACE(wide ? "256-bit lanes" : "128-bit lanes");
        gWideLanes = wide;
        body();
    }
    gWideLanes = saved;
}

uint32_t RandomChannel(std::mt19937& rng) {
    const uint32_t pick = rng() % 6;
    return pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256;
}

TEST(BlitRoutesTest, AdditiveRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(101);
        uint8_t sat[512];
        for (int i = 0; i < 512; ++i)
            sat[i] = uint8_t(i < 256 ? i : 255);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            const std::vector<uint32_t> source = RandomRow(rng, count);
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 2 == 0);
            BlitRoutes::AdditiveParams p;
            p.tinted = rng() % 2 == 0;
            p.sourceHasAlpha = rng() % 2 == 0;
            const uint32_t a = RandomChannel(rng);
            p.tr = a * RandomChannel(rng) / 255;
            p.tg = a * RandomChannel(rng) / 255;
            p.tb = a * RandomChannel(rng) / 255;
            p.sat = sat;
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::AdditiveRowPlain(expected.data(), source.data(), count, p);
            BlitRoutes::AdditiveRow(actual.data(), source.data(), count, p);
            ASSERT_EQ(expected, actual) << "case " << c << " tinted " << p.tinted << " alpha " << p.sourceHasAlpha
                                        << " " << Describe(expected, actual, source, dest);
        }
    });
}

TEST(BlitRoutesTest, OverOpaqueRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(202);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            std::vector<uint32_t> source(static_cast<size_t>(count));
            for (uint32_t& p : source)
                p = RandomPixel(rng, int(rng() % 3));
            const std::vector<uint32_t> dest = RandomDest(rng, count, true);
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::OverOpaqueRowPlain(expected.data(), source.data(), count);
            BlitRoutes::OverOpaqueRow(actual.data(), source.data(), count);
            ASSERT_EQ(expected, actual) << "case " << c << " " << Describe(expected, actual, source, dest);
        }
    });
}

// Whole sprite rows over an opaque destination: runs of each class, so that steps are all opaque, all transparent
// or mixed.
TEST(BlitRoutesTest, SpriteOverOpaqueRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(606);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            const std::vector<uint32_t> source = RandomRow(rng, count);
            const std::vector<uint32_t> dest = RandomDest(rng, count, true);
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::SpriteOverOpaqueRowPlain(expected.data(), source.data(), count);
            BlitRoutes::SpriteOverOpaqueRow(actual.data(), source.data(), count);
            ASSERT_EQ(expected, actual) << "case " << c << " " << Describe(expected, actual, source, dest);
        }
    });
}

// Whole sprite rows over a destination of any alpha: opaque throughout, mostly opaque, or without an opaque pixel
// (a picture made empty, or drawn with translucent pixels only), under rows in runs of each class or of one class.
TEST(BlitRoutesTest, SpriteOverRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(707);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            std::vector<uint32_t> source = RandomRow(rng, count);
            const uint32_t rowClass = rng() % 5;
            if (rowClass < 3)
                for (uint32_t& p : source)
                    p = RandomPixel(rng, int(rowClass));
            const uint32_t destKind = rng() % 3;
            std::vector<uint32_t> dest = RandomDest(rng, count, destKind == 0);
            if (destKind == 2)
                for (uint32_t& p : dest)
                    p = RandomPixel(rng, rng() % 2 == 0 ? 0 : 2);
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::SpriteOverRowPlain(expected.data(), source.data(), count);
            BlitRoutes::SpriteOverRow(actual.data(), source.data(), count);
            ASSERT_EQ(expected, actual) << "case " << c << " " << Describe(expected, actual, source, dest);
        }
    });
}

TEST(BlitRoutesTest, TintedRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(303);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            const std::vector<uint32_t> source = RandomRow(rng, count);
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 3 != 0);
            BlitRoutes::TintParams t{RandomChannel(rng), RandomChannel(rng), RandomChannel(rng), RandomChannel(rng)};
            if (rng() % 3 == 0)
                t.g = t.b = t.r; // a grey tint takes its own rounding
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::TintedRowPlain(expected.data(), source.data(), count, t);
            BlitRoutes::TintedRow(actual.data(), source.data(), count, t);
            ASSERT_EQ(expected, actual) << "case " << c << " tint " << t.r << "," << t.g << "," << t.b << " alpha "
                                        << t.a << " " << Describe(expected, actual, source, dest);
        }
    });
}

// Columns as a stretch makes them: stepping forward irregularly (growing or shrinking by up to four), or exactly one
// or two at a time (a copy's and a halving's, loaded whole), from any first column, up to the row's end.
TEST(BlitRoutesTest, NearestRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(404);
        for (int c = 0; c < kCases; ++c) {
            const int width = 1 + int(rng() % 60);
            int count = int(rng() % 40);
            std::vector<uint32_t> source = RandomRow(rng, width);
            // Rows of one class now and then, so that whole steps are opaque or transparent.
            const uint32_t rowClass = rng() % 5;
            if (rowClass < 2)
                for (uint32_t& p : source)
                    p = RandomPixel(rng, int(rowClass));
            const int kind = int(rng() % 3);
            int column = int(rng() % uint32_t(kind > 0 ? 1 + width / 3 : width));
            if (kind > 0)
                count = std::min(count, (width - 1 - column) / kind + 1);
            std::vector<int> columns(static_cast<size_t>(count));
            const int reach = 2 + int(rng() % 4);
            for (int& col : columns) {
                col = column;
                column = kind > 0 ? column + kind : std::min(width - 1, column + int(rng() % uint32_t(reach)));
            }
            const int stride = BlitRoutes::UniformStride(columns.data(), count);
            if (kind > 0 && count > 1) {
                ASSERT_EQ(stride, kind) << "case " << c;
            }
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 3 != 0);
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::NearestRowPlain(expected.data(), source.data(), columns.data(), count);
            BlitRoutes::NearestRow(actual.data(), source.data(), width, columns.data(), count, stride);
            std::vector<uint32_t> sampled(static_cast<size_t>(count));
            for (int j = 0; j < count; ++j)
                sampled[size_t(j)] = source[size_t(columns[size_t(j)])];
            ASSERT_EQ(expected, actual) << "case " << c << " stride " << stride << " "
                                        << Describe(expected, actual, sampled, dest);
        }
    });
}

TEST(BlitRoutesTest, TranslatedBilinearRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(505);
        for (int c = 0; c < kCases; ++c) {
            const int count = int(rng() % 40);
            std::vector<uint32_t> top = RandomRow(rng, count + 1), bottom = RandomRow(rng, count + 1);
            // Rows of one class now and then, so that whole steps are opaque or transparent.
            const uint32_t rowClass = rng() % 4;
            if (rowClass < 2)
                for (std::vector<uint32_t>* row : {&top, &bottom})
                    for (uint32_t& p : *row)
                        p = RandomPixel(rng, int(rowClass));
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 3 != 0);
            // Fractions as the rotation makes them (odd), now and then at their ends.
            const auto fraction = [&]() {
                const uint32_t pick = rng() % 6;
                return pick == 0 ? 1u : pick == 1 ? 0xFFFFu : (rng() & 0xFFFE) | 1;
            };
            const uint32_t fx = fraction(), fy = fraction();
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::TranslatedBilinearRowPlain(expected.data(), top.data(), bottom.data(), count, fx, fy);
            BlitRoutes::TranslatedBilinearRow(actual.data(), top.data(), bottom.data(), count, fx, fy);
            ASSERT_EQ(expected, actual) << "case " << c << " fx " << fx << " fy " << fy << " "
                                        << Describe(expected, actual, top, dest);
        }
    });
}

// Rotated rows: walks in every direction (and the unrotated and upright ones) from fractional positions over an area
// of a wider buffer, as long as the samples stay inside it; opaque, transparent and mixed areas; untinted and tinted
// (colour and grey, every alpha).
TEST(BlitRoutesTest, RotatedBilinearRowMatchesTheStraightforwardRoute) {
    ForEachLaneWidth([] {
        std::mt19937 rng(707);
        for (int c = 0; c < kCases; ++c) {
            const int w = 2 + int(rng() % 30), h = 2 + int(rng() % 30), pitch = w + int(rng() % 5);
            std::vector<uint32_t> area(size_t(pitch) * size_t(h));
            const uint32_t areaClass = rng() % 4;
            for (int y = 0; y < h; ++y) {
                const std::vector<uint32_t> line = RandomRow(rng, pitch);
                for (int x = 0; x < pitch; ++x)
                    area[size_t(y) * size_t(pitch) + size_t(x)] =
                        areaClass < 2 ? RandomPixel(rng, int(areaClass)) : line[size_t(x)];
            }
            BlitRoutes::RotationRow row{};
            row.origin = area.data();
            row.pitch = pitch;
            const uint32_t pick = rng() % 6;
            const double angle = pick == 0 ? 0.0 : pick == 1 ? 1.5707963 : double(rng() % 6284) / 1000.0;
            row.stepU = int64_t(std::cos(angle) * 65536);
            row.stepV = int64_t(std::sin(angle) * 65536);
            row.u = int64_t(rng() % uint32_t((w - 1) * 65536));
            row.v = int64_t(rng() % uint32_t((h - 1) * 65536));
            // The walk's length while its samples and their neighbours lie inside the area.
            int count = 0;
            for (int64_t u = row.u, v = row.v; count < 40 && u >= 0 && v >= 0 && (u >> 16) < w - 1 && (v >> 16) < h - 1;
                 u += row.stepU, v += row.stepV)
                ++count;
            row.tinted = rng() % 2 == 0;
            row.ta = RandomChannel(rng);
            row.tr = RandomChannel(rng);
            row.tg = rng() % 3 == 0 ? row.tr : RandomChannel(rng);
            row.tb = rng() % 3 == 0 ? row.tg : RandomChannel(rng);
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 3 != 0);
            std::vector<uint32_t> expected = dest, actual = dest;
            BlitRoutes::RotatedBilinearRowPlain(expected.data(), count, row);
            BlitRoutes::RotatedBilinearRow(actual.data(), count, row);
            ASSERT_EQ(expected, actual) << "case " << c << " angle " << angle << " at " << row.u << "," << row.v
                                        << (row.tinted ? " tinted" : "") << " "
                                        << Describe(expected, actual, dest, dest);
        }
    });
}

// The smooth stretch's passes: taps grouped by entry over random rows (weights of both stretch directions and,
// now and then, beyond the fast route's range), weighted sums added or stored, and blends of sums that cover
// every alpha case (nothing, below and from 250, beyond 16 bits, negative) and colours outside 0-255.
TEST(BlitRoutesTest, SmoothStretchPassesMatchTheStraightforwardRoutes) {
    ForEachLaneWidth([] {
        std::mt19937 rng(707);
        for (int c = 0; c < kCases / 4; ++c) {
            const int width = 1 + int(rng() % 30);
            const std::vector<uint32_t> row = RandomRow(rng, width);
            std::vector<BlitRoutes::StretchTap> taps;
            const int entries = 1 + int(rng() % 20);
            const bool wide = rng() % 3 == 0;
            for (int e = 0; e < entries; ++e)
                for (int k = int(rng() % 4); k > 0; --k) {
                    const uint32_t pick = rng() % 10;
                    const int32_t w = wide && pick == 0 ? int32_t(rng() % 100000) - 20000
                                      : pick == 1       ? 0x7FFF
                                                        : int32_t(rng() % 258);
                    taps.push_back({e, int32_t(rng() % uint32_t(width)), w});
                }
            std::vector<int32_t> expected(size_t(entries) * 4, 7), actual = expected;
            BlitRoutes::ApplyTapsPlain(expected.data(), row.data(), taps.data(), int(taps.size()));
            BlitRoutes::ApplyTaps(actual.data(), row.data(), taps.data(), int(taps.size()));
            ASSERT_EQ(expected, actual) << "taps, case " << c;
            std::vector<BlitRoutes::TapPair> pairs;
            const bool usable = std::all_of(taps.begin(), taps.end(), [](const BlitRoutes::StretchTap& t) {
                return t.weight >= 0 && t.weight <= 0x7FFF;
            });
            ASSERT_EQ(BlitRoutes::PairTaps(taps.data(), int(taps.size()), pairs), usable) << "case " << c;
            if (usable) {
                std::vector<int32_t> paired(expected.size(), 7);
                BlitRoutes::ApplyTapPairs(paired.data(), row.data(), pairs.data(), int(pairs.size()));
                ASSERT_EQ(expected, paired) << "paired taps, case " << c;
            }

            const int count = int(rng() % 40);
            std::vector<int32_t> from(static_cast<size_t>(count)), acc(static_cast<size_t>(count));
            for (int32_t& v : from)
                v = int32_t(rng());
            for (int32_t& v : acc)
                v = int32_t(rng());
            const int32_t weight = rng() % 5 == 0 ? int32_t(rng() % 0x10000) : int32_t(rng() % 258);
            const bool add = rng() % 2 == 0;
            std::vector<int32_t> expectedAcc = acc, actualAcc = acc;
            BlitRoutes::AccumulateSumsPlain(expectedAcc.data(), from.data(), count, weight, add);
            BlitRoutes::AccumulateSums(actualAcc.data(), from.data(), count, weight, add);
            ASSERT_EQ(expectedAcc, actualAcc) << "sums, case " << c << " weight " << weight << " add " << add;

            std::vector<int32_t> sums(size_t(count) * 4);
            for (int32_t& v : sums) {
                const uint32_t pick = rng() % 8;
                v = pick == 0   ? int32_t(rng())
                    : pick == 1 ? -int32_t(rng() % 0x200000)
                    : pick == 2 ? 0xF9FFFF + int32_t(rng() % 3) - 1
                                : int32_t(rng() % 0x1000000);
            }
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 2 == 0);
            std::vector<uint32_t> expectedRow = dest, actualRow = dest;
            BlitRoutes::StretchBlendRowPlain(expectedRow.data(), sums.data(), count);
            BlitRoutes::StretchBlendRow(actualRow.data(), sums.data(), count);
            ASSERT_EQ(expectedRow, actualRow)
                << "blend, case " << c << " " << Describe(expectedRow, actualRow, dest, dest);
        }
    });
}

// The narrow stretch against the straightforward passes it stands for (taps into zeroed sums, weighted row sums,
// blend): a few source rows, columns whose taps (none to six, some of weight 0) add up to 257 at most, stray taps to
// the entries no column reads, columns anywhere in the row, near their entry's place or a halving's, and destination
// rows that sum one to five source rows (repeated too) with weights up to the route's limit. Taps or weights beyond its
// range must be refused.
TEST(BlitRoutesTest, NarrowStretchMatchesTheStraightforwardPasses) {
    ForEachLaneWidth([] {
        std::mt19937 rng(909);
        for (int c = 0; c < kCases / 2; ++c) {
            // Columns anywhere in the row, near where the entry lies, as a stretch's are (their steps' pixels lie
            // close together), or a halving's: two neighbours per entry, one pair after the other.
            const int layout = int(rng() % 3);
            const int columns = 1 + int(rng() % 40), skip = int(rng() % 8);
            const int width = layout == 2 ? 2 * columns + skip + int(rng() % 8) : 1 + int(rng() % 40);
            std::vector<std::vector<uint32_t>> rows(1 + rng() % 5);
            for (auto& row : rows)
                row = RandomRow(rng, width);
            const bool tooHeavy = rng() % 10 == 0;
            const int heavy = 1 + int(rng() % uint32_t(columns));
            std::vector<BlitRoutes::StretchTap> taps;
            for (int e = 0; e <= columns + 1; ++e) {
                const bool read = e >= 1 && e <= columns;
                if (tooHeavy && e == heavy)
                    taps.push_back({e, 0, 258});
                int32_t left = read ? (rng() % 3 == 0 ? 257 : int32_t(rng() % 258)) : 100000;
                if (layout == 2 && read) {
                    const int32_t w = int32_t(rng() % uint32_t(left + 1));
                    taps.push_back({e, skip + 2 * (e - 1), w});
                    taps.push_back({e, skip + 2 * (e - 1) + 1, left - w});
                    continue;
                }
                for (int k = int(rng() % 7); k > 0; --k) {
                    const int32_t w = k == 1 && rng() % 2 == 0 ? left : int32_t(rng() % uint32_t(left + 1));
                    left -= w;
                    const int32_t near = std::clamp(e * width / columns + int(rng() % 4) - 1, 0, width - 1);
                    taps.push_back({e, layout == 1 ? near : int32_t(rng() % uint32_t(width)), w});
                }
            }
            BlitRoutes::NarrowStretchPlan plan;
            const bool prepared = BlitRoutes::PrepareNarrowStretch(taps.data(), int(taps.size()), columns, width, plan);
            ASSERT_EQ(prepared, !tooHeavy) << "case " << c;
            if (!prepared)
                continue;

            const int count = 1 + int(rng() % 5);
            std::vector<int32_t> weights(static_cast<size_t>(count));
            std::vector<size_t> picks(static_cast<size_t>(count));
            const int32_t limit = rng() % 4 == 0 ? 0x7FFF : 256;
            int32_t left = limit;
            for (int k = 0; k < count; ++k) {
                weights[size_t(k)] = k == count - 1 && rng() % 2 == 0 ? left : int32_t(rng() % uint32_t(left + 1));
                left -= weights[size_t(k)];
                picks[size_t(k)] = rng() % rows.size();
            }
            const bool overweight = rng() % 10 == 0;
            // One more than the limit in all.
            if (overweight)
                weights[0] += 0x8000 - (limit - left);
            ASSERT_EQ(BlitRoutes::NarrowRowWeightsFit(weights.data(), count), !overweight) << "case " << c;

            const size_t stride = size_t(columns) + 2;
            std::vector<int32_t> acc(size_t(columns) * 4);
            for (int k = 0; k < count; ++k) {
                std::vector<int32_t> sums(stride * 4, 0);
                BlitRoutes::ApplyTapsPlain(sums.data(), rows[picks[size_t(k)]].data(), taps.data(), int(taps.size()));
                BlitRoutes::AccumulateSumsPlain(acc.data(), sums.data() + 4, columns * 4, weights[size_t(k)], k > 0);
            }
            const std::vector<uint32_t> dest = RandomDest(rng, columns, rng() % 2 == 0);
            std::vector<uint32_t> expected = dest, actual = dest;
            if (!overweight)
                BlitRoutes::StretchBlendRowPlain(expected.data(), acc.data(), columns);

            std::vector<std::vector<int16_t>> narrow(rows.size());
            for (size_t r = 0; r < rows.size(); ++r) {
                narrow[r].resize(BlitRoutes::NarrowRowLength(plan));
                BlitRoutes::NarrowRowSums(narrow[r].data(), rows[r].data(), plan);
            }
            std::vector<const int16_t*> sources;
            for (size_t pick : picks)
                sources.push_back(narrow[pick].data());
            ASSERT_EQ(BlitRoutes::NarrowBlendRow(actual.data(), plan, sources.data(), weights.data(), count),
                      !overweight);
            ASSERT_EQ(expected, actual) << "case " << c << " " << Describe(expected, actual, dest, dest);
        }
    });
}

// The exact halving against the straightforward passes it stands for (two taps of 128 per column over neighbouring
// source pixels, two source rows at 128 each, blend): source rows exactly as long as the route may read, of mixed
// runs, all opaque, all transparent, or translucent around the alpha the blend takes as whole (250); every tail
// length after the four- and eight-pixel steps; opaque and mixed destinations.
TEST(BlitRoutesTest, HalvingRowMatchesTheStraightforwardPasses) {
    ForEachLaneWidth([] {
        std::mt19937 rng(1111);
        for (int c = 0; c < kCases / 2; ++c) {
            const int count = int(rng() % 40);
            const int kind = int(rng() % 4);
            const auto sourceRow = [&] {
                std::vector<uint32_t> row = RandomRow(rng, 2 * count);
                for (uint32_t& p : row)
                    if (kind == 1)
                        p |= 0xFF000000;
                    else if (kind == 2)
                        p &= 0xFFFFFF;
                    else if (kind == 3)
                        p = (244 + rng() % 12) << 24 | (p & 0xFFFFFF);
                return row;
            };
            const std::vector<uint32_t> upper = sourceRow(), lower = sourceRow();
            std::vector<BlitRoutes::StretchTap> taps;
            for (int e = 1; e <= count; ++e) {
                taps.push_back({e, 2 * (e - 1), 128});
                taps.push_back({e, 2 * (e - 1) + 1, 128});
            }
            std::vector<int32_t> acc(size_t(count) * 4);
            for (const std::vector<uint32_t>* row : {&upper, &lower}) {
                std::vector<int32_t> sums((size_t(count) + 2) * 4, 0);
                BlitRoutes::ApplyTapsPlain(sums.data(), row->data(), taps.data(), int(taps.size()));
                BlitRoutes::AccumulateSumsPlain(acc.data(), sums.data() + 4, count * 4, 128, row == &lower);
            }
            const std::vector<uint32_t> dest = RandomDest(rng, count, rng() % 2 == 0);
            std::vector<uint32_t> expected = dest, actual = dest, plain = dest;
            BlitRoutes::StretchBlendRowPlain(expected.data(), acc.data(), count);
            BlitRoutes::HalvingBlendRow(actual.data(), upper.data(), lower.data(), count);
            BlitRoutes::HalvingBlendRowPlain(plain.data(), upper.data(), lower.data(), count);
            ASSERT_EQ(expected, actual) << "case " << c << " kind " << kind << " "
                                        << Describe(expected, actual, dest, dest);
            ASSERT_EQ(expected, plain) << "straightforward, case " << c << " kind " << kind;
        }
    });
}

// The division the tinted route replaces: e / 255 as (e * 0x8081) >> 23 for every product of two channels.
TEST(BlitRoutesTest, WeightDivisionIsExactForEveryAlphaProduct) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t e = a * b;
            ASSERT_EQ((e * 0x8081u) >> 23, e / 255) << a << " * " << b;
        }
}

} // namespace
