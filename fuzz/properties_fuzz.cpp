// The properties reader over any bytes: it either stores values or keeps one error text, and never fails
// otherwise.
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/PropertiesParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    static Lumo::LumoAppBase* app = new Lumo::LumoAppBase();
    app->mStringTable.clear();
    app->mBoolProperties.clear();
    app->mIntProperties.clear();
    app->mDoubleProperties.clear();

    Lumo::Buffer buffer;
    buffer.Assign(data, int32_t(size));
    Lumo::PropertiesParser parser(app);
    const bool ok = parser.ParseBuffer(buffer);
    // A failed parse always says why; a successful one never has an error.
    if (ok == !parser.GetErrorText().IsEmpty())
        std::abort();
    return 0;
}
