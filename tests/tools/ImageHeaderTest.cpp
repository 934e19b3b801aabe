/*
 * Tests ReadImageSize, which takes a picture's width and height from its PNG, GIF or JPEG header.
 * A table of hand-built headers pins which sizes are recorded and which are refused, and real
 * fixture files check the ordinary case. A second table runs each JPEG through the library's JPEG
 * reader in dimensions-only mode and requires ReadImageSize to report exactly the size that reader
 * reports, refusals included.
 */
#include "ImageHeader.h"

#include "TestUtil.h"
#include "imagelib/ImageJPEG.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Wxpak::ReadImageSize;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Lays out the eight-byte signature, the IHDR length 13, the chunk type and big-endian width and
// height, then five more IHDR bytes; no CRC follows, yet the well-formed cases expect a size, so
// none is needed.
Bytes PngHeader(uint32_t width, uint32_t height, const char* type = "IHDR") {
    Bytes b = Join({kPngSignature, {0, 0, 0, 13}, Bytes(type, type + 4)});
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    return Join({b, {8, 6, 0, 0, 0}});
}

// Six signature bytes, then width and height as little-endian 16-bit values, then three zero bytes
// and a ';'.
Bytes Gif(const char* signature, unsigned width, unsigned height) {
    Bytes b(signature, signature + 6);
    for (unsigned v : {width, height}) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    }
    return Join({b, {0, 0, 0, ';'}});
}

// A marker segment with its length and payload.
Bytes Segment(unsigned char marker, const Bytes& payload) {
    // The JPEG length field counts its own two bytes, so the nine-byte payload from Frame gives a
    // length of 11.
    size_t length = payload.size() + 2;
    return Join({{0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)}, payload});
}

// A one-component frame header with height before width, as JPEG stores them.
Bytes Frame(unsigned height, unsigned width) {
    return {8,
            static_cast<unsigned char>(height >> 8),
            static_cast<unsigned char>(height),
            static_cast<unsigned char>(width >> 8),
            static_cast<unsigned char>(width),
            1,
            1,
            0x11,
            0};
}

const Bytes kSoi = {0xFF, 0xD8};

// Keeps only the first n bytes, for headers that end too early.
Bytes Cut(Bytes bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

struct SizeCase {
    const char* name;
    Bytes bytes;
    int32_t width, height; // 0, 0: nothing recorded
};

TEST(ImageHeaderTest, SizesComeFromTheHeadersTheReadersUse) {
    // For the cut PNG, signature 8 plus length 4 plus type 4 puts the width at bytes 16 to 19 and
    // the height at 20 to 23, so a cut at 23 drops the last height byte; the cut GIF keeps 6
    // signature bytes, the width and one height byte. A width of 65535 is still recorded while
    // 65536 is not.
    const SizeCase cases[] = {
        {"png", PngHeader(640, 480), 640, 480},
        {"png of the largest recordable size", PngHeader(65535, 1), 65535, 1},
        {"png too wide for 16 bits", PngHeader(65536, 10), 0, 0},
        {"png of width 0", PngHeader(0, 10), 0, 0},
        {"png whose first chunk is not IHDR", PngHeader(4, 4, "IDAT"), 0, 0},
        {"png cut inside IHDR", Cut(PngHeader(4, 4), 23), 0, 0},
        {"gif89a", Gif("GIF89a", 320, 200), 320, 200},
        {"gif87a", Gif("GIF87a", 1, 2), 1, 2},
        {"gif with any sixth byte", Gif("GIF89x", 5, 6), 5, 6},
        {"gif too wide for its reader", Gif("GIF89a", 40000, 2), 0, 0},
        {"gif cut short", Cut(Gif("GIF89a", 5, 6), 9), 0, 0},
        {"not a gif", Gif("GIF90a", 5, 6), 0, 0},
        {"jpeg baseline", Join({kSoi, Segment(0xE0, Bytes(14, 0)), Segment(0xC0, Frame(7, 5)), {0xFF, 0xD9}}), 5, 7},
        {"jpeg progressive", Join({kSoi, Segment(0xC2, Frame(600, 800))}), 800, 600},
        {"jpeg tables before the frame",
         Join({kSoi, Segment(0xC4, Frame(1, 1)), Segment(0xCC, Frame(2, 2)), Segment(0xDB, Bytes(65, 1)),
               Segment(0xC1, Frame(9, 11))}),
         11, 9},
        {"jpeg fill byte pair FF 00 is not a segment",
         Join({kSoi, {0xFF, 0x00, 0x00, 0x06}, Segment(0xC0, Frame(3, 4)), Segment(0xC0, Frame(5, 6))}), 4, 3},
        {"jpeg frame kind the reader refuses", Join({kSoi, Segment(0xC3, Frame(3, 4))}), 0, 0},
        {"jpeg unknown marker", Join({kSoi, Segment(0xF0, Bytes(2, 0)), Segment(0xC0, Frame(3, 4))}), 0, 0},
        {"jpeg second start of image", Join({kSoi, kSoi, Segment(0xC0, Frame(3, 4))}), 0, 0},
        {"jpeg with fill bytes and restart markers",
         Join({kSoi, {0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01}, Segment(0xC0, Frame(3, 4))}), 4, 3},
        {"jpeg scan before any frame", Join({kSoi, Segment(0xDA, Bytes(10, 0)), Segment(0xC0, Frame(3, 4))}), 0, 0},
        {"jpeg end before any frame", Join({kSoi, {0xFF, 0xD9}, Segment(0xC0, Frame(3, 4))}), 0, 0},
        {"jpeg frame of height 0", Join({kSoi, Segment(0xC0, Frame(0, 4))}), 0, 0},
        {"jpeg frame cut short", Join({kSoi, {0xFF, 0xC0, 0, 17, 8, 0, 3}}), 0, 0},
        {"jpeg segment length below 2", Join({kSoi, {0xFF, 0xE0, 0, 1}, Segment(0xC0, Frame(3, 4))}), 0, 0},
        {"jpeg segment running past the end", Join({kSoi, {0xFF, 0xE0, 0xFF, 0xFF, 0}}), 0, 0},
        {"jpeg signature alone", kSoi, 0, 0},
        {"text", Bytes{'<', 'x', 'm', 'l', '>', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {"empty", Bytes{}, 0, 0},
    };
    for (const SizeCase& c : cases) {
        // Starting at -1 makes each refused case prove that ReadImageSize writes 0, 0 rather than
        // leaving its outputs alone.
        int32_t width = -1, height = -1;
        bool recorded = ReadImageSize(c.bytes.data(), c.bytes.size(), width, height);
        // A case is expected to be recorded exactly when its expected width is nonzero.
        EXPECT_EQ(recorded, c.width != 0) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(ImageHeaderTest, RealFilesGiveTheirSizes) {
    const struct {
        const char* file;
        int32_t width, height;
    } cases[] = {
        {"images/picture.png", 3, 2},
        {"images/baseline.jpg", 5, 7},
        {"images/progressive.jpg", 6, 4},
        {"images/picture.gif", 4, 3},
    };
    for (const auto& c : cases) {
        Bytes bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath(c.file));
        int32_t width = 0, height = 0;
        EXPECT_TRUE(ReadImageSize(bytes.data(), bytes.size(), width, height)) << c.file;
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
    }
}

// The size the JPEG reader reports for the bytes, or 0, 0 when it reads none.
std::pair<int32_t, int32_t> ReaderSize(const Bytes& bytes) {
    // The reader takes a path, so the bytes go through a temporary file that is removed with dir.
    TestUtil::TempDir dir;
    TestUtil::WriteFileBytes(dir / "picture.jpg", bytes);
    Lumo::ImageLoadRequest request(dir / "picture.jpg", false);
    // Asks only for the dimensions, which the cases below rely on since they carry no image data
    // to decode.
    request.mDimensionsOnly = true;
    std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::ReadJPEG(dir / "picture.jpg", request));
    return image ? std::make_pair(image->mWidth, image->mHeight) : std::make_pair(0, 0);
}

std::pair<int32_t, int32_t> RecordedSize(const Bytes& bytes) {
    // A refused case comes back as 0, 0, the same pair ReaderSize gives when the reader returns no
    // image, so refusals on both sides compare equal.
    int32_t width = -1, height = -1;
    ReadImageSize(bytes.data(), bytes.size(), width, height);
    return {width, height};
}

TEST(ImageHeaderTest, JpegSizeIsTheOneTheReaderReports) {
    // Taking FF 00 for a marker with a length skips this file's real frame and finds one inside its scan data.
    Bytes found = TestUtil::ReadFileBytes(TestUtil::FixturePath("images/jpeg_ff00_size.jpg"));
    // Pins the fixture's length, so a changed file fails here rather than at the size checks.
    ASSERT_EQ(found.size(), 61u);
    EXPECT_EQ(RecordedSize(found), std::make_pair(7184, 8));
    EXPECT_EQ(ReaderSize(found), RecordedSize(found));

    // Frame, scan and end: the least the reader takes for a size.
    const Bytes rest = Join({Segment(0xDA, {1, 1, 0, 0, 63, 0}), {0xFF, 0xD9}});
    const Bytes frame = Segment(0xC0, Frame(3, 4));
    // In the stray-bytes case the trailing FF meets the frame's own FF, so it becomes a fill byte
    // before the marker.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"plain", Join({kSoi, frame, rest})},
        {"fill bytes FF FF", Join({kSoi, {0xFF, 0xFF, 0xFF}, frame, rest})},
        // Read as a length, 00 0D would skip past the start of the frame that follows.
        {"fill pair FF 00 with a length-like tail", Join({kSoi, {0xFF, 0x00, 0x00, 0x0D}, frame, rest})},
        {"FF 00 inside a run of FF", Join({kSoi, {0xFF, 0xFF, 0x00, 0x12, 0x34}, frame, rest})},
        {"stray bytes before a marker", Join({kSoi, {0x12, 0x00, 0xFF}, frame, rest})},
        {"restart markers and TEM", Join({kSoi, {0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0x01}, frame, rest})},
        {"tables and a comment first",
         Join({kSoi, Segment(0xFE, {'h', 'i'}), Segment(0xE1, Bytes(20, 0xFF)), Segment(0xDD, {0, 4}), frame, rest})},
        {"segment cut short", Join({kSoi, {0xFF, 0xE0, 0x00, 0x40, 0x00}})},
        {"frame cut short", Cut(Join({kSoi, frame}), 9)},
        {"scan before the frame", Join({kSoi, rest, frame})},
        {"frame kind the reader refuses", Join({kSoi, Segment(0xC3, Frame(3, 4)), rest})},
        {"unknown marker", Join({kSoi, Segment(0x02, {}), frame, rest})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordedSize(c.bytes), ReaderSize(c.bytes)) << c.name;
    // The table must not be trivially satisfied by both sides refusing everything.
    EXPECT_EQ(ReaderSize(cases[0].bytes), std::make_pair(4, 3));
    // Case 2 is the FF 00 case, where the two sides must agree on 4 by 3 and not on a shared
    // refusal.
    EXPECT_EQ(ReaderSize(cases[2].bytes), std::make_pair(4, 3));
}

} // namespace
