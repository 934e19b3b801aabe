// The customer file reader over any "levels/cust.xml": a read either succeeds or says why; the first Customer of a
// file that reads is evaluated with a fixed seed, then again after pruning to an empty menu and, read anew, to a
// full one. Evaluation errors are KivException; nothing else may escape, and no customer may come out with more
// than its bounds allow. The input up to its first zero byte is the customer file and the rest is every file it
// includes (as the shipped files include cust_common.xml); an input without a zero byte is also what it includes.
#include "base/KivException.h"
#include "base/PFile.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/CoordRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const uint8_t* gFile = nullptr;
size_t gFileSize = 0;
const uint8_t* gIncluded = nullptr;
size_t gIncludedSize = 0;

PFILE* MemoryCopy(const uint8_t* data, size_t size, const char* mode) {
    uint8_t* block = new uint8_t[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(block, data, size);
    return Lumo::MemFile::New(block, static_cast<int32_t>(size), mode, true);
}

// "levels/cust.xml" is the customer file; any other path is the included part.
class CustomerPak : public PakInterface {
public:
    PFILE* FOpen(const char* path, const char* mode, bool) override {
        if (std::strcmp(path, "levels/cust.xml") == 0)
            return MemoryCopy(gFile, gFileSize, mode);
        return MemoryCopy(gIncluded, gIncludedSize, mode);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
};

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
        InstallPakInterface(new CustomerPak());
        return true;
    }();
    (void)once;
    const uint8_t* split = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    gFile = data;
    gFileSize = split != nullptr ? size_t(split - data) : size;
    gIncluded = split != nullptr ? split + 1 : data;
    gIncludedSize = split != nullptr ? size - gFileSize - 1 : size;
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
