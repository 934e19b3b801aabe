// Every picture of the built archive against the art table: it decodes through the image library at its size
// (a stand-in of the recorded size would not pass: it is indexed and wholly transparent), its cel layout suits
// the code that draws it, its alpha is of the kind the table gives, and pictures that must differ do: families
// picture by picture, the items a player mixes up by colour, the customers' cels by a margin of their own.
#include "DataSet.h"

#include "imagelib/ImageLib.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

using namespace Lumo;
using DataSet::Picture;

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB
};

class PicturesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (DataSet::TreeFolder().empty())
            return;
        pictures = new std::vector<Picture>(DataSet::ReadPictures());
        decoded = new std::map<std::string, Decoded>();
        errors = new std::map<std::string, std::string>();
        DataSet::MountedArchive archive;
        if (!archive.Mounted())
            return;
        for (const Picture& p : *pictures) {
            ImageLoadRequest request(p.Base(), false);
            std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImage(request));
            if (!image) {
                (*errors)[p.name] = "not found or not decoded (" + request.mErrorText + ")";
                continue;
            }
            if (image->IsIndexed()) {
                (*errors)[p.name] = "decoded as an indexed picture (the stand-in of a file that failed)";
                continue;
            }
            Decoded d;
            d.width = image->mWidth;
            d.height = image->mHeight;
            uint32_t* bits = image->GetBits();
            if (bits)
                d.pixels.assign(bits, bits + static_cast<size_t>(d.width) * d.height);
            (*decoded)[p.name] = std::move(d);
        }
    }
    static void TearDownTestSuite() {
        delete pictures;
        delete decoded;
        delete errors;
        pictures = nullptr;
        decoded = nullptr;
        errors = nullptr;
    }
    void SetUp() override {
        REQUIRE_DATA_SET();
        ASSERT_TRUE(pictures && !pictures->empty());
    }

    static const Picture& Find(const std::string& name) {
        for (const Picture& p : *pictures)
            if (p.name == name)
                return p;
        static Picture none{};
        ADD_FAILURE() << name << " is not in the art table";
        return none;
    }
    static int IdNumber(const std::string& name) {
        static std::map<std::string, int> numbers;
        if (numbers.empty())
            for (const DataSet::Id& id : DataSet::ReadIds())
                numbers[id.name] = id.number;
        auto it = numbers.find(name);
        return it == numbers.end() ? -1 : it->second;
    }

    static std::vector<Picture>* pictures;
    static std::map<std::string, Decoded>* decoded;
    static std::map<std::string, std::string>* errors;
};

std::vector<Picture>* PicturesTest::pictures = nullptr;
std::map<std::string, Decoded>* PicturesTest::decoded = nullptr;
std::map<std::string, std::string>* PicturesTest::errors = nullptr;

TEST_F(PicturesTest, EveryImageIdHasOneRowAndEveryRowNamesAnIdOrALoosePicture) {
    std::set<std::string> images;
    for (const DataSet::Id& id : DataSet::ReadIds())
        if (id.kind == "image")
            images.insert(id.name);
    EXPECT_EQ(images.size(), 608u);
    std::set<std::string> rows;
    for (const Picture& p : *pictures) {
        EXPECT_TRUE(rows.insert(p.name).second) << p.name << " has two rows";
        if (p.name[0] != '@') {
            EXPECT_EQ(images.count(p.name), 1u) << p.name << " is not an image id";
        }
    }
    for (const std::string& name : images)
        EXPECT_EQ(rows.count(name), 1u) << name << " has no row";
    // The eight restaurant looks, room and counter, loaded by name from images/diners/.
    for (const char* look : {"diner", "saloon", "city", "boardwalk", "sportsbar", "beachhut", "pagoda", "spaceship"}) {
        EXPECT_EQ(Find(std::string("@room_") + look).file, std::string("images/diners/room_") + look + ".png");
        EXPECT_EQ(Find(std::string("@counter_") + look).file, std::string("images/diners/counter_") + look + ".png");
    }
}

TEST_F(PicturesTest, EveryPictureDecodesAtItsTableSize) {
    for (const Picture& p : *pictures) {
        SCOPED_TRACE(p.name);
        auto error = errors->find(p.name);
        if (error != errors->end()) {
            ADD_FAILURE() << error->second;
            continue;
        }
        const Decoded& d = decoded->at(p.name);
        EXPECT_EQ(d.width, p.width);
        EXPECT_EQ(d.height, p.height);
        bool anyVisible = std::any_of(d.pixels.begin(), d.pixels.end(), [](uint32_t px) { return (px >> 24) != 0; });
        EXPECT_TRUE(anyVisible) << "wholly transparent";
    }
}

TEST_F(PicturesTest, CelLayoutsSuitTheCode) {
    for (const Picture& p : *pictures) {
        SCOPED_TRACE(p.name);
        ASSERT_GE(p.rows, 1);
        EXPECT_EQ(p.height % p.rows, 0) << "rows do not divide the height";
        // Every multi-cel picture is a vertical strip: one column, so the width is one cel.
        if (p.exact)
            EXPECT_EQ(p.rows, p.minCels) << "animated through ImageInfo: exactly its frame count";
        else
            EXPECT_GE(p.rows, p.minCels);
    }
    // Pictures animated through ImageInfo and their frame counts.
    const std::pair<const char*, int> kFrames[] = {
        {"IMAGE_PLATFORM_COLA", 3},         {"IMAGE_PLATFORM_VANILLA", 3},   {"IMAGE_PLATFORMLIGHT_COLA", 4},
        {"IMAGE_PLATFORMLIGHT_RANCH", 4},   {"IMAGE_ASSEMBLYBOT_METER", 11}, {"IMAGE_ASSEMBLYBOT_RISE", 6},
        {"IMAGE_ASSEMBLYBOTBLAST_RISE", 5}, {"IMAGE_COLA_ANIM", 7},          {"IMAGE_LIME_ANIM", 7},
        {"IMAGE_STREAM_VANILLA", 41},       {"IMAGE_KNOB_STRAWBERRY", 51},   {"IMAGE_HOTFUDGESTREAM", 61},
        {"IMAGE_SHAKEMIXERANIM", 45},       {"IMAGE_STREAM_RANCH", 61},      {"IMAGE_ASSEMBLYROBOTEYES", 5},
    };
    for (const auto& frames : kFrames) {
        const Picture& p = Find(frames.first);
        EXPECT_TRUE(p.exact) << frames.first;
        EXPECT_EQ(p.rows, frames.second) << frames.first;
    }
    // Skin buttons take three cels stacked (normal, hover, pressed), or two (normal and hover, pressed).
    for (const char* name : {"IMAGE_DIALOG_BUTTON", "IMAGE_DIALOG_BUTTON_LEFT", "IMAGE_DIALOG_BUTTON_RIGHT",
                             "IMAGE_DIALOG_BUTTON_LEFT_BLANK", "IMAGE_DIALOG_BUTTON_RIGHT_BLANK",
                             "IMAGE_DIALOG_BUTTON_BIG", "IMAGE_DIALOG_BUTTON_GIANT", "IMAGE_GAMEMENUBUTTON_BLANK",
                             "IMAGE_MAP_MENU_BUTTON_BLANK", "IMAGE_MAP_PLAY_BUTTON_BLANK", "IMAGE_LD_BUTTON"})
        EXPECT_EQ(Find(name).rows, 3) << name;
    for (const char* name : {"IMAGE_FACEBOOK_LOGIN", "IMAGE_FACEBOOK_LOGOUT"})
        EXPECT_EQ(Find(name).rows, 2) << name;
    // The flying robot and its flame share one row count, the number of flight directions; the story draws
    // cel 20 of both.
    const Picture& robot = Find("IMAGE_ASSEMBLYBOT_ROTATE");
    const Picture& flame = Find("IMAGE_ASSEMBLYBOTBLAST_ROTATE");
    EXPECT_GE(robot.rows, 21);
    EXPECT_EQ(robot.rows, flame.rows);
    EXPECT_EQ(IdNumber("IMAGE_ASSEMBLYBOT_ROTATE"), 161);
    EXPECT_EQ(IdNumber("IMAGE_ASSEMBLYBOTBLAST_ROTATE"), 164);
}

TEST_F(PicturesTest, WordedAndBlankPairsAreTheSameSize) {
    int pairs = 0;
    for (const Picture& p : *pictures) {
        for (const std::string& other : p.pairs) {
            const Picture& q = Find(other);
            EXPECT_EQ(p.width, q.width) << p.name << " / " << other;
            EXPECT_EQ(p.height, q.height) << p.name << " / " << other;
            EXPECT_EQ(p.rows, q.rows) << p.name << " / " << other;
            ++pairs;
        }
    }
    // Ribbons, page buttons, HUD panels, the board and map buttons, the mode panel and the results sheet.
    EXPECT_GE(pairs, 18);
}

TEST_F(PicturesTest, FileNamesCannotBeConfused) {
    std::map<std::string, std::string> bases;
    for (const Picture& p : *pictures) {
        std::string base = p.Base();
        std::string lower = base;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        // The loader tries every extension in turn, so two files of one base name would shadow each other.
        EXPECT_TRUE(bases.emplace(lower, p.name).second) << p.name << " shares its base name with " << bases[lower];
        // A trailing "_" marks an alpha companion to the loader.
        EXPECT_NE(base.back(), '_') << p.name;
        EXPECT_NE(p.name.back(), '_') << p.name;
    }
}

TEST_F(PicturesTest, AlphaIsOfTheKindTheTableGives) {
    for (const Picture& p : *pictures) {
        SCOPED_TRACE(p.name);
        auto it = decoded->find(p.name);
        if (it == decoded->end())
            continue;
        const std::vector<uint32_t>& px = it->second.pixels;
        size_t solid = 0, notWhite = 0;
        for (uint32_t v : px) {
            uint32_t a = v >> 24;
            solid += a == 255;
            if (a != 0 && ((v >> 16 & 255) < 250 || (v >> 8 & 255) < 250 || (v & 255) < 250))
                ++notWhite;
        }
        if (p.alpha == "opaque") {
            EXPECT_EQ(solid, px.size()) << "holes in an opaque picture";
        } else {
            EXPECT_LT(solid, px.size()) << "no transparency in a picture that needs it";
        }
        if (p.alpha == "silhouette") {
            EXPECT_EQ(notWhite, 0u) << "a shadow tinted by the level must be white";
        }
        if (p.alpha == "shape") {
            EXPECT_GT(solid, 0u) << "no solid pixel";
        }
    }
}

TEST_F(PicturesTest, PicturesOfAFamilyDiffer) {
    // Items (361-433), customers (218-232) and machine bodies and nozzles (79-94): each its own picture.
    const std::pair<int, int> kFamilies[] = {{361, 433}, {218, 232}, {79, 94}};
    for (const auto& family : kFamilies) {
        std::vector<std::string> names;
        for (const DataSet::Id& id : DataSet::ReadIds())
            if (id.number >= family.first && id.number <= family.second)
                names.push_back(id.name);
        ASSERT_EQ(names.size(), static_cast<size_t>(family.second - family.first + 1));
        for (size_t a = 0; a < names.size(); ++a) {
            for (size_t b = a + 1; b < names.size(); ++b) {
                auto da = decoded->find(names[a]);
                auto db = decoded->find(names[b]);
                if (da == decoded->end() || db == decoded->end())
                    continue;
                bool same = da->second.width == db->second.width && da->second.height == db->second.height &&
                            da->second.pixels == db->second.pixels;
                EXPECT_FALSE(same) << names[a] << " and " << names[b] << " are the same picture";
            }
        }
    }
}

TEST_F(PicturesTest, EveryCustomerCelKeepsAMarginAtItsTopAndSides) {
    // A bounce, raised arms or a tall hat must not be cut by the cel's edge; the bottom is hidden by the counter.
    const int kMargin = 2;
    int sheets = 0;
    for (const Picture& p : *pictures) {
        if (p.name.rfind("IMAGE_CUSTOMER_", 0) != 0)
            continue;
        auto it = decoded->find(p.name);
        ASSERT_NE(it, decoded->end()) << p.name;
        const Decoded& d = it->second;
        int celHeight = d.height / p.rows;
        for (int cel = 0; cel < p.rows; ++cel) {
            for (int y = 0; y < celHeight; ++y) {
                for (int x = 0; x < d.width; ++x) {
                    bool edge = y < kMargin || x < kMargin || x >= d.width - kMargin;
                    uint32_t alpha = d.pixels[static_cast<size_t>((cel * celHeight + y) * d.width + x)] >> 24;
                    if (edge && alpha != 0) {
                        ADD_FAILURE() << p.name << " cel " << cel << " reaches its edge at " << x << "," << y;
                        y = celHeight;
                        break;
                    }
                }
            }
        }
        ++sheets;
    }
    EXPECT_EQ(sheets, 15);
}

// The mean colour of a picture's opaque pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean MeanOfOpaque(const std::vector<uint32_t>& pixels) {
    Mean m;
    size_t n = 0;
    for (uint32_t v : pixels) {
        if ((v >> 24) < 128)
            continue;
        m.r += v >> 16 & 255;
        m.g += v >> 8 & 255;
        m.b += v & 255;
        ++n;
    }
    if (n > 0) {
        m.r /= double(n);
        m.g /= double(n);
        m.b /= double(n);
    }
    return m;
}

TEST_F(PicturesTest, ItemsAPlayerMustTellApartDifferInColour) {
    // At the game's own scale shape alone does not carry: the pairs a player mixes up differ in their mean colour
    // (0-255 per channel, the distance in RGB). Kinds wear different food and sizes different cup and box marks.
    struct Pair {
        const char* a;
        const char* b;
        double floor;
    };
    const Pair kPairs[] = {
        {"IMAGE_ONIONRINGS_SM", "IMAGE_CURLYFRIES_SM", 25},
        {"IMAGE_ONIONRINGS_LG", "IMAGE_CURLUFRIES_LG", 25},
        {"IMAGE_SODA_COLA_SM", "IMAGE_SHAKE_CHOCOLATE_SM", 25},
        {"IMAGE_SODA_COLA_LG", "IMAGE_SHAKE_CHOCOLATE_LG", 25},
        {"IMAGE_FRIES_SM", "IMAGE_FRIES_LG", 20},
        {"IMAGE_ONIONRINGS_SM", "IMAGE_ONIONRINGS_LG", 20},
        {"IMAGE_CURLYFRIES_SM", "IMAGE_CURLUFRIES_LG", 20},
        {"IMAGE_SODA_COLA_SM", "IMAGE_SODA_COLA_LG", 20},
        {"IMAGE_SODA_ORANGE_SM", "IMAGE_SODA_ORANGE_LG", 20},
        {"IMAGE_SODA_LEMONLIME_SM", "IMAGE_SODA_LEMONLIME_LG", 20},
        {"IMAGE_SHAKE_VANILLA_SM", "IMAGE_SHAKE_VANILLA_LG", 20},
        {"IMAGE_SHAKE_CHOCOLATE_SM", "IMAGE_SHAKE_CHOCOLATE_LG", 20},
        {"IMAGE_SHAKE_STRAWBERRY_SM", "IMAGE_SHAKE_STRAWBERRY_LG", 20},
    };
    for (const Pair& pair : kPairs) {
        auto a = decoded->find(pair.a);
        auto b = decoded->find(pair.b);
        ASSERT_NE(a, decoded->end()) << pair.a;
        ASSERT_NE(b, decoded->end()) << pair.b;
        Mean ma = MeanOfOpaque(a->second.pixels);
        Mean mb = MeanOfOpaque(b->second.pixels);
        double distance =
            std::sqrt((ma.r - mb.r) * (ma.r - mb.r) + (ma.g - mb.g) * (ma.g - mb.g) + (ma.b - mb.b) * (ma.b - mb.b));
        EXPECT_GT(distance, pair.floor) << pair.a << " and " << pair.b;
    }
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The mean luminance of the pixels of a picture whose alpha is at least half, in rows [top, bottom).
double MeanLuminance(const Decoded& d, int top, int bottom) {
    double sum = 0;
    size_t n = 0;
    for (int y = std::max(0, top); y < std::min(d.height, bottom); ++y) {
        for (int x = 0; x < d.width; ++x) {
            uint32_t v = d.pixels[static_cast<size_t>(y * d.width + x)];
            if ((v >> 24) < 128)
                continue;
            sum += Luminance(v >> 16 & 255, v >> 8 & 255, v & 255);
            ++n;
        }
    }
    return n > 0 ? sum / double(n) : 0.0;
}

// The contrast ratio of two luminances, 1 (none) to 21 (black on white).
double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(PicturesTest, CustomersAndItemsStandOutInEveryLook) {
    // The customers stand in front of the counter's front (its rows from 114 down), the plate and the orders on
    // its top (rows 10 to 104); both must stand apart from what customers and items look like on average.
    const double kFloor = 1.8;
    auto average = [&](int first, int last) {
        double sum = 0;
        int n = 0;
        for (const DataSet::Id& id : DataSet::ReadIds()) {
            if (id.number < first || id.number > last)
                continue;
            auto it = decoded->find(id.name);
            if (it == decoded->end())
                continue;
            sum += MeanLuminance(it->second, 0, it->second.height);
            ++n;
        }
        EXPECT_GT(n, 0);
        return n > 0 ? sum / n : 0.0;
    };
    double customers = average(218, 232);
    double items = average(361, 433);
    for (const char* look : {"diner", "saloon", "city", "boardwalk", "sportsbar", "beachhut", "pagoda", "spaceship"}) {
        auto it = decoded->find(std::string("@counter_") + look);
        ASSERT_NE(it, decoded->end()) << look;
        double front = MeanLuminance(it->second, 114, it->second.height);
        double top = MeanLuminance(it->second, 10, 104);
        EXPECT_GE(ContrastRatio(front, customers), kFloor)
            << look << ": front " << front << ", customers " << customers;
        EXPECT_GE(ContrastRatio(top, items), kFloor) << look << ": top " << top << ", items " << items;
    }
}

TEST_F(PicturesTest, TheEightLooksAreEightRooms) {
    // Not one room in eight colours: the rooms differ in their pattern, not only their average colour. With each
    // room's mean colour taken away, the rest of two rooms must still differ markedly, pixel by pixel.
    const char* const kLooks[] = {"diner",     "saloon",   "city",   "boardwalk",
                                  "sportsbar", "beachhut", "pagoda", "spaceship"};
    for (const char* kind : {"@room_", "@counter_"}) {
        std::vector<std::vector<double>> rests;
        for (const char* look : kLooks) {
            auto it = decoded->find(std::string(kind) + look);
            ASSERT_NE(it, decoded->end()) << kind << look;
            const std::vector<uint32_t>& px = it->second.pixels;
            std::vector<double> grey(px.size());
            double mean = 0;
            for (size_t i = 0; i < px.size(); ++i) {
                grey[i] = 255.0 * Luminance(px[i] >> 16 & 255, px[i] >> 8 & 255, px[i] & 255);
                mean += grey[i];
            }
            mean /= double(px.size());
            for (double& g : grey)
                g -= mean;
            rests.push_back(std::move(grey));
        }
        for (size_t a = 0; a < rests.size(); ++a) {
            for (size_t b = a + 1; b < rests.size(); ++b) {
                double sum = 0;
                for (size_t i = 0; i < rests[a].size(); ++i)
                    sum += std::fabs(rests[a][i] - rests[b][i]);
                EXPECT_GT(sum / double(rests[a].size()), 6.0) << kind << kLooks[a] << " and " << kLooks[b];
            }
        }
    }
}

TEST_F(PicturesTest, SpritePixelsTheDrawingPathsReadAreWhite) {
    // The 3-D path draws the bubbles from the pixel (1, 1) and the 2x2 block at (1, 3), additively.
    const Decoded& d = decoded->at("IMAGE_SIMPLEBUBBLES");
    for (auto xy :
         {std::make_pair(1, 1), std::make_pair(1, 3), std::make_pair(2, 3), std::make_pair(1, 4), std::make_pair(2, 4)})
        EXPECT_EQ(d.pixels[static_cast<size_t>(xy.second * d.width + xy.first)], 0xFFFFFFFFu)
            << xy.first << "," << xy.second;
}

} // namespace
