// The properties reader over a binary twin: the input is served as "properties/params.xml.bin" while the text file
// does not exist, so the reader takes the twin. It either stores values or keeps one error text, and never fails
// otherwise.
#include "FuzzInputPak.h"
#include "app/LumoAppBase.h"
#include "base/PropertiesParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FuzzInputPak::Install({"properties/params.xml.bin"}).SetInput(data, size);
    static Lumo::LumoAppBase* app = new Lumo::LumoAppBase();
    app->mStringTable.clear();
    app->mBoolProperties.clear();
    app->mIntProperties.clear();
    app->mDoubleProperties.clear();

    Lumo::PropertiesParser parser(app);
    const bool ok = parser.ParseFile("properties/params.xml");
    // A failed parse always says why; a successful one never has an error.
    if (ok == !parser.GetErrorText().IsEmpty())
        std::abort();
    return 0;
}
