// The reader of "levels/Coords.xml": a flat list of empty "Item" and "Flair" elements whose attributes fill
// the drawing records of the item types and flairs.
#pragma once

#include "base/KivParser.h"
#include "game/model/CoordRecord.h"
#include "game/model/ItemType.h"

#include <cstdint>
#include <string>

namespace Mervale {

class CoordParser : public Lumo::KivParser {
public:
    // Every number of a record lies within this distance of 0. No picture reaches that far, and the sums the
    // items' placement and value rules make of the numbers (differences, parts stacked, flairs added) then stay
    // well inside int.
    static constexpr int32_t kCoordLimit = 10000;

    CoordParser();
    ~CoordParser() override;

    CoordRecord* GetItemRecords() { return mItemRecords; }
    CoordRecord* GetFlairRecords() { return mFlairRecords; }

    // Reads the file (with a retry box when interactive) and, on success, points ItemCoordTable and
    // FlairCoordTable at this reader's records; after a failure they stay as they were.
    bool LoadFile(const std::string& path, bool interactive);
    void InstallTables();
    // The first item type with a picture of its own (0..72) that the last read gave no Item record, or ITEM_NONE
    // when every one has its record: the game draws and prices each of them.
    int FirstItemWithoutRecord() const;

protected:
    void HandleDocument() override;

private:
    void ResetRecords();
    void ReadItem();
    void ReadFlair();
    void ReadCoordRecord(CoordRecord& record);
    // The attribute of that name, when present, into field; a value past kCoordLimit is an error.
    void ReadNumber(const char* name, int32_t& field);

    CoordRecord mFlairRecords[kFlairRecordCount];
    CoordRecord mItemRecords[kItemTypeCount];
};

} // namespace Mervale
