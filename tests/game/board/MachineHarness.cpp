/*
 * Reads the data set's picture table and, for each listed machine-art name with a known id and a
 * positive size, creates a ScopedPicture of that size and paints it: a colour derived from the id,
 * darker with each cel, a dark frame around every cel, and cages as a see-through grid.
 * ScopedMachineArt holds these pictures until it is destroyed. MachineFixture replaces the
 * application's sound manager with a recording one. Its Take methods return only what was recorded
 * since their previous call.
 */
#include "MachineHarness.h"

#include "app/LumoAppBase.h"
#include "game/model/GameGlobals.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace Mervale;

namespace GameTest {

namespace {

// Each prefix is compared right after the six-character "IMAGE_" start; a prefix without a
// trailing underscore also matches longer names, so "SHAKE" takes every name that begins
// IMAGE_SHAKE.
const char* const kPrefixes[] = {
    "KETCHUP_",    "MUSTARD_",  "RANCH_",         "COLA_",        "ORANGE_",    "LEMONLIME_", "LIME_",
    "HOTFUDGE",    "VANILLA_",  "CHOCOLATE_",     "STRAWBERRY_",  "SHAKE",      "FRENCHFRY",  "ONIONRING",
    "CURLYFRY",    "PLATFORM",  "STREAM_",        "KNOB_",        "CAGE",       "SPLOOGE",    "MELT_",
    "FILL_",       "FIZZY",     "SODAMID",        "FLOATMID",     "INDIVIDUAL", "SIDE_OIL",   "SPEEDBOLT",
    "ASSEMBLYBOT", "SNACKTRAY", "TOPPINGSTATION", "ICECREAM_TANK"};

bool Wanted(const std::string& name) {
    if (name.compare(0, 6, "IMAGE_") != 0)
        return false;
    for (const char* prefix : kPrefixes) {
        if (name.compare(6, std::strlen(prefix), prefix) == 0)
            return true;
    }
    return false;
}

// Linear search of the resource name table: null slots are skipped, the first match wins, and -1
// makes the caller skip the line.
int IdOf(const std::string& name) {
    for (int id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        if (ResourceNameTable[id] != nullptr && name == ResourceNameTable[id])
            return id;
    }
    return -1;
}

// Multiplies the id by an odd constant and takes three bytes of the product, each mapped into
// 0x50..0xEF, so no channel is near black or white and neighbouring ids get unlike colours; alpha
// is always opaque.
uint32_t ColourOf(int id) {
    uint32_t h = static_cast<uint32_t>(id) * 2246822519u;
    return 0xFF000000u | (0x50 + (h >> 24) % 0xA0) << 16 | (0x50 + (h >> 16) % 0xA0) << 8 | (0x50 + (h >> 8) % 0xA0);
}

// Each cel a little darker than the one before, with a one-pixel dark frame; a wire cage is a grid, so that what
// lies behind it shows.
void Shade(ScopedPicture& picture, uint32_t argb, int rows, bool grid) {
    Lumo::MemoryImage& image = picture.Image();
    int w = image.GetWidth();
    int h = image.GetHeight();
    // A row count below one counts as one, and a cel is at least one pixel high: 130 pixels in 5
    // rows give 26-pixel cels.
    int celHeight = std::max(h / std::max(rows, 1), 1);
    for (int y = 0; y < h; ++y) {
        int cel = y / celHeight;
        int yy = y % celHeight;
        // Each cel loses 12/256 of brightness, floored at 64/256: cel 3 scales by 220, so a
        // channel of 200 becomes 171.
        int scale = std::max(256 - cel * 12, 64);
        for (int x = 0; x < w; ++x) {
            uint32_t c = argb;
            // The frame is drawn at every cel's top and bottom, not only at the picture's.
            if (x == 0 || yy == 0 || x == w - 1 || yy == celHeight - 1)
                c = 0xFF202020u;
            else if (grid && x % 4 != 0 && yy % 4 != 0)
                c = 0;
            else
                c = (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * scale / 256) << 16) |
                    ((((c >> 8) & 0xFF) * scale / 256) << 8) | ((c & 0xFF) * scale / 256);
            picture.SetPixel(x, y, c);
        }
    }
}

} // namespace

ScopedMachineArt::ScopedMachineArt() {
    std::ifstream table(DataPath("art/images.txt"));
    EXPECT_TRUE(table.good());
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string file;
        int w = 0;
        int h = 0;
        int rows = 1;
        // A line without a width or height keeps zero there and is skipped below.
        fields >> name >> file >> w >> h >> rows;
        if (!Wanted(name))
            continue;
        int id = IdOf(name);
        if (id < 0 || w <= 0 || h <= 0)
            continue;
        mPictures.push_back(std::make_unique<ScopedPicture>(id, w, h, ColourOf(id), rows));
        // Only names starting IMAGE_CAGE are painted as a grid.
        Shade(*mPictures.back(), ColourOf(id), rows, name.compare(0, 10, "IMAGE_CAGE") == 0);
    }
}

ScopedMachineArt::~ScopedMachineArt() {
    // Restored in the reverse order of binding.
    while (!mPictures.empty())
        mPictures.pop_back();
}

Lumo::Image* ScopedMachineArt::Picture(int id) const {
    return FetchImageById(id);
}

FakeBoardState::FakeBoardState() {
    // The destructor clears the current board only while it is still this one, so a board set
    // later is left in place.
    SetCurrentBoard(this);
}

FakeBoardState::~FakeBoardState() {
    if (GetCurrentBoard() == this)
        SetCurrentBoard(nullptr);
}

MachineFixture::MachineFixture() {
    RealCoords();
    Lumo::LumoAppBase& app = harness.App();
    // The application owns its sound manager, so the old one is deleted before the recording one
    // takes its place.
    delete app.mSoundManager;
    sounds = new TestSupport::RecordingSoundManager();
    app.mSoundManager = sounds;
}

MachineFixture::~MachineFixture() = default;

Lumo::RefCountPtr<Item> MachineFixture::NewItem(int type, const FillingStation& machine) {
    Lumo::RefCountPtr<Item> item(new Item(type));
    item->SetPosition(static_cast<float>(machine.x), static_cast<float>(machine.y));
    return item;
}

bool MachineFixture::Drop(FillingStation& machine, Item* item, Lumo::RefCountPtr<Item>* out) {
    item->SetPosition(static_cast<float>(machine.x), static_cast<float>(machine.y));
    float d = 0;
    // DropDistance must accept the item first; DropItem is then called with true and, only if that
    // succeeds, with false, both with the same out pointer.
    if (!machine.DropDistance(item, &d))
        return false;
    if (!machine.DropItem(item, true, out))
        return false;
    return machine.DropItem(item, false, out);
}

void MachineFixture::Ticks(Station& station, int count) {
    for (int i = 0; i < count; ++i)
        station.Update();
}

std::vector<int> MachineFixture::TakePlayed() {
    // The start index moves up to the size seen now, so each recorded id comes back from exactly
    // one call.
    std::vector<int> played(sounds->mPlayed.begin() + static_cast<std::ptrdiff_t>(mPlayedTaken), sounds->mPlayed.end());
    mPlayedTaken = sounds->mPlayed.size();
    return played;
}

std::vector<std::string> MachineFixture::TakeCalls() {
    std::vector<std::string> calls(sounds->mCalls.begin() + static_cast<std::ptrdiff_t>(mCallsTaken),
                                   sounds->mCalls.end());
    mCallsTaken = sounds->mCalls.size();
    return calls;
}

std::vector<int> CelsDrawn(const TestSupport::RecordingImage& screen, Lumo::Image* picture) {
    std::vector<int> cels;
    if (picture == nullptr)
        return cels;
    int celHeight = picture->GetCelHeight();
    for (const TestSupport::ImageCall& call : screen.Calls("DrawImage")) {
        // The cel is the source rectangle's top divided by the cel height: a top of 52 with
        // 26-pixel cels gives cel 2; a zero cel height records nothing.
        if (call.source == picture && celHeight > 0)
            cels.push_back(call.src.y / celHeight);
    }
    return cels;
}

} // namespace GameTest
