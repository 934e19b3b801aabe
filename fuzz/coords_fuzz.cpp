// The coordinate reader over any "levels/Coords.xml": a read either succeeds or says why; the records of a
// successful read then drive the composite items' rules and layouts without harm. Each input is read by a new
// reader, as the game reads the file once: a reader keeps some numbers from one read to the next.
#include "FuzzInputPak.h"
#include "game/data/CoordParser.h"
#include "game/model/CoordRecord.h"
#include "game/model/ItemCombine.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// What the board asks of an item while it lays it out, draws it and takes it.
void Place(Mervale::Item& item) {
    item.SetPosition(400, 300);
    item.Relayout();
    item.GetValue();
    item.GetTopOffset();
    item.GetCenter();
    item.GetBounds(false);
    item.GetBounds(true);
    item.GetDrawBounds();
    item.HitTestBounds(400, 300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    FuzzInputPak::Install({"levels/Coords.xml"}).SetInput(data, size);
    Mervale::ItemCoordTable = nullptr;
    Mervale::FlairCoordTable = nullptr;
    std::unique_ptr<Mervale::CoordParser> parser(new Mervale::CoordParser());
    bool loaded = parser->LoadFile("levels/Coords.xml", false);
    if (!loaded) {
        if (parser->GetErrorText().IsEmpty() || Mervale::ItemCoordTable != nullptr)
            std::abort();
        return 0;
    }
    for (const char* recipe : {"bcbcbclt", "kalt", "bcabcabca", "lt"}) {
        auto burger = Mervale::MakeSandwichFromOrder(recipe);
        Place(*burger);
    }
    auto salad = Mervale::MakeSaladFromOrder("ltovc");
    Place(*salad);
    auto snack = Mervale::MakeSnackFromOrder("nects");
    Place(*snack);
    Lumo::RefCountPtr<Mervale::Item> a(new Mervale::Item(Mervale::ITEM_LETTUCE));
    Lumo::RefCountPtr<Mervale::Item> b(new Mervale::Item(Mervale::ITEM_LETTUCE));
    Lumo::RefCountPtr<Mervale::Item> made;
    Mervale::CombineItems(a, b, false, &made);
    Place(*a);
    if (made)
        Place(*made);
    return 0;
}
