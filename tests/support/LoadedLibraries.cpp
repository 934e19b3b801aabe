#include "LoadedLibraries.h"
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace TestSupport {

namespace {

int CollectName(struct dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    return 0;
}

} // namespace

void KeepLoadedLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(&CollectName, &names);
    // RTLD_NOLOAD only takes a reference to an already loaded library; RTLD_NODELETE keeps it to the end.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace TestSupport
