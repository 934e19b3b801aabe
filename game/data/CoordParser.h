// The reader of "levels/Coords.xml": a flat list of empty "Item" and "Flair" elements whose attributes fill
// the drawing records of the item types and flairs.
#pragma once

#include "base/KivParser.h"
#include "game/model/CoordRecord.h"
#include "game/model/ItemType.h"

#include <string>

namespace Mervale {

class CoordParser : public Lumo::KivParser {
public:
    CoordParser();
    ~CoordParser() override;

    CoordRecord* GetItemRecords() { return mItemRecords; }
    CoordRecord* GetFlairRecords() { return mFlairRecords; }

    // Reads the file (with a retry box when interactive) and, on success, points ItemCoordTable and
    // FlairCoordTable at this reader's records; after a failure they stay as they were.
    bool LoadFile(const std::string& path, bool interactive);
    void InstallTables();

protected:
    void HandleDocument() override;

private:
    void ResetRecords();
    void ReadItem();
    void ReadFlair();
    void ReadCoordRecord(CoordRecord& record);

    CoordRecord mFlairRecords[kFlairRecordCount];
    CoordRecord mItemRecords[kItemTypeCount];
};

} // namespace Mervale
