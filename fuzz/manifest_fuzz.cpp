// Fuzz harness for the resource manifest: the input is written to a file, parsed, and parsed again as a reparse
// (redefinitions allowed); a parse either succeeds without an error or fails with one, and the records it made
// can be counted and listed.
#include "ScratchFile.h"
#include "base/KivParser.h"
#include "resources/ResourceManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Lumo;

namespace {

std::string ScratchFile() {
    const std::string path = Scratch::MakeFile("manifest_fuzz_");
    // A failed reparse asks once and gives up instead of ending the process.
    KivParser::SetMessageBoxHook([](const UniString&, const UniString&, int) { return 2; });
    KivParser::SetExitHook([](int) {});
    return path;
}

void Check(ResourceManager& manager, bool parsed) {
    if (parsed == manager.HadError() || parsed != manager.GetErrorText().IsEmpty())
        std::abort();
    std::string listing;
    manager.StartLoadResources("Init");
    manager.DumpCurrentGroup(listing);
    if (manager.GetNumResources("") < manager.GetNumImages("") + manager.GetNumSounds("") + manager.GetNumFonts(""))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFile();
    if (size > 1 << 16)
        return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResourceManager manager(nullptr);
    Check(manager, manager.ParseResourcesFile(path));
    Check(manager, manager.ReparseResourcesFile(""));
    return 0;
}
