// Data-file words to numbers, the groups of item types and their containers.
#include "game/model/GameNames.h"

#include "../GameTestSupport.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "game/model/GamePictures.h"
#include "imagelib/ImageLoadRequest.h"
#include <gtest/gtest.h>

using namespace Mervale;

namespace {

struct NameCase {
    const char* word;
    int itemType;
    int flair;
    int customerType;
};

// Each word is looked up as an item type, a flair and a customer type. Words that do not match
// fall back to 73, 3 and -1. Case is ignored, and only whole words match: "Alie" is not "alien".
TEST(GameNamesTest, WordsMapToNumbersWhateverTheirCase) {
    const NameCase cases[] = {
        {"bottombun", 0, 3, -1}, {"BOTTOMBUN", 0, 3, -1},       {"LargeStrawberrySundae", 72, 3, -1},
        {"_Sampler", 78, 3, -1}, {"_sandwich", 74, 3, -1},      {"Robot", 73, 3, -1},
        {"", 73, 3, -1},         {"Cherry", 39, 256, -1},       {"sprinkles", 40, 2, -1},
        {"NoFlair", 73, 0, -1},  {"mayo", 73, 16, -1},          {"alien", 73, 3, 14},
        {"Standard", 73, 3, 0},  {"SoftballPlayer", 73, 3, 12}, {"Alie", 73, 3, -1},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ItemTypeFromName(c.word), c.itemType);
        EXPECT_EQ(FlairFromName(c.word), c.flair);
        EXPECT_EQ(CustomerTypeFromName(c.word), c.customerType);
    }
}

TEST(GameNamesTest, ProductsGoIntoTheirEmptyContainers) {
    // For each product type: its empty container and the type of its small size. Types that are
    // their own container map to themselves.
    const int cases[][3] = {
        // type, container, small size
        {5, 5, 5},    {38, 38, 38}, {40, 40, 40}, {32, 32, 32}, {33, 33, 32}, {37, 37, 36}, {41, 32, 41},
        {42, 33, 41}, {47, 32, 47}, {48, 33, 47}, {49, 34, 49}, {54, 35, 53}, {55, 32, 55}, {60, 33, 59},
        {61, 32, 61}, {66, 33, 65}, {67, 36, 67}, {72, 37, 71}, {74, 74, 74}, {78, 78, 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(ContainerTypeOf(c[0]), c[1]);
        EXPECT_EQ(SmallSizeOf(c[0]), c[2]);
    }
}

TEST(GameNamesTest, BitIndexOfSingleBitsOnly) {
    EXPECT_EQ(BitIndex(256), 8);
    EXPECT_EQ(BitIndex(2), 1);
    EXPECT_EQ(BitIndex(static_cast<int>(0x80000000u)), 31);
    // Values with more than one bit, and 0, give 0, just as 1 does. The result only tells single
    // bits apart.
    EXPECT_EQ(BitIndex(3), 0);
    EXPECT_EQ(BitIndex(0), 0);
    EXPECT_EQ(BitIndex(1), 0);
}

TEST(GameNamesTest, PartSetsNumberTheirSlotsInOrder) {
    // Slots are numbered in the order the set lists its types. Types outside the set, including -1
    // and 79, give -1.
    EXPECT_EQ(SnackPartSet.GetSlotCount(), 9);
    EXPECT_EQ(SnackPartSet.GetSlot(27), 8);
    EXPECT_EQ(SnackPartSet.GetSlot(19), 0);
    EXPECT_EQ(SnackPartSet.GetSlot(20), -1);
    EXPECT_EQ(SaladPartSet.GetSlot(18), 5);
    EXPECT_EQ(SandwichPartSet.GetSlot(8), -1);
    EXPECT_EQ(SandwichPartSet.GetSlot(-1), -1);
    EXPECT_EQ(SandwichPartSet.GetSlot(79), -1);
}

} // namespace

namespace {

TEST(ContainerPicturesTest, FloatsGoInADrinkCupButHaveNoCupPictures) {
    GameTest::ScopedPicture front(IMAGE_CONT_DRINKFRONT_SM_ID, 4, 4);
    GameTest::ScopedPicture back(IMAGE_CONT_DRINKBACK_SM_ID, 4, 4);
    GameTest::ScopedPicture large(IMAGE_CONT_DRINKFRONT_LG_ID, 4, 4);
    GameTest::ScopedPicture sides(IMAGE_CONT_SIDESFRONT_SM_ID, 4, 4);
    // A float goes into the small drink cup, but asks for neither cup picture. Items with no
    // container, like cheese, get no picture either.
    EXPECT_EQ(ContainerTypeOf(ITEM_SMALLVANILLACOLAFLOAT), ITEM_SMALLDRINKCONT);
    EXPECT_EQ(GetContainerFrontImage(ITEM_SMALLVANILLACOLAFLOAT), nullptr);
    EXPECT_EQ(GetContainerBackImage(ITEM_SMALLVANILLACOLAFLOAT), nullptr);
    EXPECT_EQ(GetContainerFrontImage(ITEM_SMALLCOLA), &front.Image());
    EXPECT_EQ(GetContainerBackImage(ITEM_SMALLSTRAWBERRYSHAKE), &back.Image());
    EXPECT_EQ(GetContainerFrontImage(ITEM_LARGECHOCOLATESHAKEPRE), &large.Image());
    EXPECT_EQ(GetContainerFrontImage(ITEM_SMALLCURLYFRIES), &sides.Image());
    EXPECT_EQ(GetContainerBackImage(ITEM_SMALLCURLYFRIES), nullptr);
    EXPECT_EQ(GetContainerFrontImage(ITEM_CHEESE), nullptr);
}

// An application whose image loader hands out named pictures and counts the loads.
class CountingApp : public Lumo::LumoAppBase {
public:
    // Records each requested path and returns null for any name containing "missing". Otherwise it
    // returns a new image named after the file with ".png" appended.
    Lumo::MemoryImage* GetImage(Lumo::ImageLoadRequest& request, bool, bool) override {
        paths.push_back(request.mFileName);
        if (request.mFileName.find("missing") != std::string::npos)
            return nullptr;
        auto* image = new Lumo::MemoryImage();
        image->mFileName = Lumo::GetPathFileName(request.mFileName, false) + ".png";
        return image;
    }
    std::vector<std::string> paths;
};

TEST(DinerImageTest, ThePictureOfTheSameNameIsLoadedOnce) {
    TestSupport::TestEnvironment env;
    CountingApp app;
    Lumo::Image* slot = nullptr;
    LoadDinerImage(slot, "room_diner");
    LoadDinerImage(slot, "ROOM_DINER");
    // The second request differs only in case, so nothing is loaded again: only one path is
    // recorded.
    EXPECT_EQ(app.paths, std::vector<std::string>{"images/diners/room_diner"});
    ASSERT_NE(slot, nullptr);
    LoadDinerImage(slot, "room_city");
    EXPECT_EQ(app.paths.size(), 2u);
    LoadDinerImage(slot, "missing");
    // A failed load leaves the slot null.
    EXPECT_EQ(slot, nullptr);
    RoomImage = nullptr;
    LoadDinerImage(RoomImage, "room_city");
    LoadDinerImage(CounterImage, "counter_city");
    // ReleaseRoomImages clears both the room and the counter picture slots.
    ReleaseRoomImages();
    EXPECT_EQ(RoomImage, nullptr);
    EXPECT_EQ(CounterImage, nullptr);
}

} // namespace
