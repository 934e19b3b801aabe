/*
 * Reads the coordinate file into two fixed arrays of records, one per item type and one per flair.
 * Every read first resets all records, then each Item or Flair element fills its record from
 * attributes, and afterwards item hot spots are made relative to the item's origin. Only a
 * successful LoadFile points the global tables at these arrays, and the destructor unhooks them.
 */
#include "game/data/CoordParser.h"

#include "base/KivException.h"
#include "game/model/GameNames.h"

namespace Mervale {

namespace {

// Used only by the constructor, so fields that ResetRecord leaves alone start at 0.
void ClearPlacement(CoordRecord& record) {
    record.hotx = 0;
    record.hoty = 0;
    record.ox = 0;
    record.oy = 0;
    record.pux = 0;
    record.puy = 0;
    record.adjustx = 0;
    record.adjusty = 0;
}

// The reset at the start of every read; origin, power-up and part offsets keep what they had.
void ResetRecord(CoordRecord& record) {
    record.brightness = 64;
    record.condimentx = 0;
    record.condimenty = -3;
    record.condimenticonx = 0;
    record.condimenticony = -20;
    record.height = 0;
    record.hotx = -1000;
    record.hoty = -1000;
    record.defined = false;
    record.price = 0;
    record.layer = 0;
}

} // namespace

CoordParser::CoordParser() {
    for (CoordRecord& record : mFlairRecords)
        ClearPlacement(record);
    for (CoordRecord& record : mItemRecords)
        ClearPlacement(record);
}

CoordParser::~CoordParser() {
    // The tables must not outlive the records they point at.
    if (ItemCoordTable == mItemRecords)
        ItemCoordTable = nullptr;
    if (FlairCoordTable == mFlairRecords)
        FlairCoordTable = nullptr;
}

bool CoordParser::LoadFile(const std::string& path, bool interactive) {
    if (!ParseFile(path, interactive))
        return false;
    InstallTables();
    return true;
}

void CoordParser::InstallTables() {
    ItemCoordTable = mItemRecords;
    FlairCoordTable = mFlairRecords;
}

int CoordParser::FirstItemWithoutRecord() const {
    for (int type = 0; type < kConcreteItemTypeCount; ++type) {
        if (!mItemRecords[type].defined)
            return type;
    }
    return ITEM_NONE;
}

void CoordParser::ResetRecords() {
    for (CoordRecord& record : mFlairRecords)
        ResetRecord(record);
    for (CoordRecord& record : mItemRecords)
        ResetRecord(record);
}

void CoordParser::HandleDocument() {
    ResetRecords();
    // Any start element other than Item or Flair throws, which ends the read.
    while (ExpectElement(Lumo::XMLElement::TYPE_START)) {
        if (mElement.value == "Item")
            ReadItem();
        else if (mElement.value == "Flair")
            ReadFlair();
        else
            Lumo::ThrowKivException("Unexpected element: %s", mElement.value.ToStdString().c_str());
        ExpectEndElement(true);
    }
    // From here on an item's hot spot is relative to its position; flair records keep theirs as written.
    for (CoordRecord& record : mItemRecords) {
        // A hot spot that is still -1000 here belonged to a type never read and becomes 0. A read
        // one had its absent hot spot set to ox, which also gives 0; hotx 50 with ox 20 gives 30.
        record.hotx = record.hotx == -1000 ? 0 : record.hotx - record.ox;
        record.hoty = record.hoty == -1000 ? 0 : record.hoty - record.oy;
    }
}

void CoordParser::ReadItem() {
    const std::string& typeName = mElement.RequireAttribute("type");
    int type = ItemTypeFromName(typeName);
    if (type == ITEM_NONE)
        Lumo::ThrowKivException("Unknown type: %s", typeName.c_str());
    const std::string& copyName = mElement.GetAttribute("copy");
    // The copy takes the source's whole record as it stands, so a source read later in the file,
    // or not at all, gives reset values; this element's attributes then override it.
    if (!copyName.empty()) {
        int source = ItemTypeFromName(copyName);
        if (source == ITEM_NONE)
            Lumo::ThrowKivException("Unknown copy type: %s", copyName.c_str());
        mItemRecords[type] = mItemRecords[source];
    }
    ReadCoordRecord(mItemRecords[type]);
}

void CoordParser::ReadFlair() {
    const std::string& typeName = mElement.RequireAttribute("type");
    int flair = FlairFromName(typeName);
    // FlairFromName's result 3 is treated as an unknown name.
    if (flair == 3)
        Lumo::ThrowKivException("Unknown type: %s", typeName.c_str());
    ReadCoordRecord(mFlairRecords[BitIndex(flair)]);
}

void CoordParser::ReadCoordRecord(CoordRecord& record) {
    record.defined = true;
    ReadNumber("ox", record.ox);
    ReadNumber("oy", record.oy);
    ReadNumber("pux", record.pux);
    ReadNumber("puy", record.puy);
    ReadNumber("adjustx", record.adjustx);
    ReadNumber("adjusty", record.adjusty);
    ReadNumber("height", record.height);
    ReadNumber("layer", record.layer);
    ReadNumber("condimentx", record.condimentx);
    ReadNumber("condimenty", record.condimenty);
    ReadNumber("condimenticonx", record.condimenticonx);
    ReadNumber("condimenticony", record.condimenticony);
    ReadNumber("brightness", record.brightness);
    ReadNumber("price", record.price);
    ReadNumber("hotx", record.hotx);
    ReadNumber("hoty", record.hoty);
    // An absent hot spot takes the origin, which HandleDocument later turns into 0.
    if (record.hotx == -1000)
        record.hotx = record.ox;
    if (record.hoty == -1000)
        record.hoty = record.oy;
}

void CoordParser::ReadNumber(const char* name, int32_t& field) {
    // The current value is the default, so an absent attribute leaves the field unchanged; 10001
    // or -10001 throws, naming the attribute.
    int32_t value = field;
    if (!mElement.GetAttributeInt(name, &value))
        return;
    if (value < -kCoordLimit || value > kCoordLimit)
        Lumo::ThrowKivException("%s out of range -%d..%d: %d", name, kCoordLimit, kCoordLimit, value);
    field = value;
}

} // namespace Mervale
