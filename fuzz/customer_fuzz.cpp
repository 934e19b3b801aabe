// The customer file reader over any "levels/cust.xml" (its includes read the same bytes): a read either succeeds
// or says why; the first Customer of a file that reads is evaluated with a fixed seed, then again after pruning
// to an empty menu and, read anew, to a full one. Evaluation errors are KivException; nothing else may escape,
// and no customer may come out with more than its bounds allow.
#include "FuzzInputPak.h"
#include "base/KivException.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/CoordRecord.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Evaluate(Mervale::LevelParser& parser) {
    if (parser.CustomerIds.empty())
        return;
    Mervale::CustomerRandom.SRand(7);
    Mervale::ShuffleRandom.SRand(7);
    Mervale::CurrentPickVarList = nullptr;
    Mervale::CustomerList customers;
    try {
        Mervale::EvalCustomer::EvaluateInto(parser.CustomerIds.begin()->second, customers);
    } catch (const Lumo::KivException&) {
        return;
    }
    if (customers.size() > Mervale::kMaxCustomersPerEvaluation)
        std::abort();
    for (auto& customer : customers) {
        if (customer->thresholds[4] < 1)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static bool once = [] {
        // Items built from orders lay out their parts by the coordinate records: all-default ones do.
        static Mervale::CoordRecord items[Mervale::kItemTypeCount];
        static Mervale::CoordRecord flairs[Mervale::kFlairRecordCount];
        Mervale::ItemCoordTable = items;
        Mervale::FlairCoordTable = flairs;
        Mervale::gItemChooser.BuildTable();
        return true;
    }();
    (void)once;
    FuzzInputPak::Install().SetInput(data, size);
    static Lumo::RefCountPtr<Mervale::MervaleProfile> everything = new Mervale::MervaleProfile();
    static Lumo::RefCountPtr<Mervale::MervaleProfile> nothing = new Mervale::MervaleProfile();

    Mervale::LevelParser parser;
    if (!parser.LoadCustomerFile("levels/cust.xml")) {
        if (parser.GetErrorText().IsEmpty())
            std::abort();
        return 0;
    }
    Evaluate(parser);
    if (parser.CustomerIds.empty())
        return 0;

    Mervale::gItemChooser.ApplyChoices(*nothing, 0);
    parser.PruneCustomer(parser.CustomerIds.begin()->second);
    Evaluate(parser);

    if (!parser.LoadCustomerFile("levels/cust.xml"))
        std::abort();
    Mervale::gItemChooser.UnlockAll(*everything);
    parser.PruneCustomer(parser.CustomerIds.begin()->second);
    Evaluate(parser);
    return 0;
}
