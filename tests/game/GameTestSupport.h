// Helpers shared by the game's test programs: the project's own data files and a coordinate table that tests
// can fill by hand.
#pragma once

#include "game/data/CoordParser.h"
#include "game/model/CoordRecord.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace GameTest {

inline std::string DataPath(const std::string& name) {
    return std::string(MERVALE_SOURCE_DIR) + "/data/" + name;
}

// Reads data/levels/Coords.xml once per process and installs its tables.
inline Mervale::CoordParser& RealCoords() {
    static Mervale::CoordParser* parser = [] {
        auto* p = new Mervale::CoordParser();
        bool loaded = p->LoadFile(DataPath("levels/Coords.xml"), false);
        EXPECT_TRUE(loaded) << p->GetErrorText().ToUtf8();
        return p;
    }();
    parser->InstallTables();
    return *parser;
}

// Coordinate tables of all-default records that a test changes as it needs; installed while it exists.
class ScopedCoords {
public:
    ScopedCoords() {
        Mervale::ItemCoordTable = items;
        Mervale::FlairCoordTable = flairs;
        for (Mervale::CoordRecord& r : items) {
            r.hotx = 0;
            r.hoty = 0;
        }
    }
    ~ScopedCoords() {
        Mervale::ItemCoordTable = nullptr;
        Mervale::FlairCoordTable = nullptr;
    }
    ScopedCoords(const ScopedCoords&) = delete;
    ScopedCoords& operator=(const ScopedCoords&) = delete;

    Mervale::CoordRecord items[Mervale::kItemTypeCount];
    Mervale::CoordRecord flairs[Mervale::kFlairRecordCount];
};

} // namespace GameTest

#include "game/data/PlayerProgress.h"

namespace GameTest {

// The game's player data with the profile's two flags as plain fields.
class TestProgress : public Mervale::PlayerProgress {
public:
    void SetNeedsSave(bool value) override { needsSave = value; }
    bool GetNeedsSave() const override { return needsSave; }
    void SetDigest(bool value) override { digest = value; }

    bool needsSave = false;
    bool digest = true;
};

} // namespace GameTest

#include "game/model/ResourceIds.h"
#include "graphics/MemoryImage.h"

namespace GameTest {

// A picture of the given size filled with one ARGB colour, bound to a resource id while the object exists.
class ScopedPicture {
public:
    ScopedPicture(int resourceId, int width, int height, uint32_t argb = 0xFF808080u, int rows = 1)
        : mSlot(static_cast<Lumo::Image**>(Mervale::ResourceSlotTable[resourceId])), mPrevious(*mSlot) {
        mImage.Create(width, height);
        uint32_t* bits = mImage.GetBits();
        for (int i = 0; i < width * height; ++i)
            bits[i] = argb;
        mImage.mRows = rows;
        *mSlot = &mImage;
    }
    ~ScopedPicture() { *mSlot = mPrevious; }
    ScopedPicture(const ScopedPicture&) = delete;
    ScopedPicture& operator=(const ScopedPicture&) = delete;

    Lumo::MemoryImage& Image() { return mImage; }
    void SetPixel(int x, int y, uint32_t argb) { mImage.GetBits()[y * mImage.GetWidth() + x] = argb; }

private:
    Lumo::Image** mSlot;
    Lumo::Image* mPrevious;
    Lumo::MemoryImage mImage;
};

} // namespace GameTest
