// The coordinate reader over any "levels/Coords.xml": a read either succeeds or says why; the records of a
// successful read then drive the composite items' rules and layouts without harm.
#include "FuzzInputPak.h"
#include "game/data/CoordParser.h"
#include "game/model/CoordRecord.h"
#include "game/model/ItemCombine.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    FuzzInputPak::Install({"levels/Coords.xml"}).SetInput(data, size);
    static Mervale::CoordParser* parser = new Mervale::CoordParser();
    Mervale::ItemCoordTable = nullptr;
    Mervale::FlairCoordTable = nullptr;
    bool loaded = parser->LoadFile("levels/Coords.xml", false);
    if (!loaded) {
        if (parser->GetErrorText().IsEmpty() || Mervale::ItemCoordTable != nullptr)
            std::abort();
        return 0;
    }
    for (const char* recipe : {"bcbcbclt", "kalt", "bcabcabca", "lt"}) {
        auto burger = Mervale::MakeSandwichFromOrder(recipe);
        burger->GetValue();
        burger->GetTopOffset();
    }
    auto salad = Mervale::MakeSaladFromOrder("ltovc");
    salad->GetValue();
    auto snack = Mervale::MakeSnackFromOrder("nects");
    snack->GetCenter();
    Lumo::RefCountPtr<Mervale::Item> a(new Mervale::Item(Mervale::ITEM_LETTUCE));
    Lumo::RefCountPtr<Mervale::Item> b(new Mervale::Item(Mervale::ITEM_LETTUCE));
    Lumo::RefCountPtr<Mervale::Item> made;
    Mervale::CombineItems(a, b, false, &made);
    return 0;
}
