// Harness for the path text operations, which take include and resource paths from data files: the input is
// split at its first zero byte into a path and a base folder.
#include "base/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string path = input.substr(0, cut);
    std::string base = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    std::string resolved = Lumo::ResolveRelativePath(path, base);
    // Folding can only drop components of the base and the leading steps of the path, plus one separator.
    if (resolved.size() > path.size() + base.size() + 1)
        std::abort();
    if (path.find("..") == std::string::npos && base.empty() && resolved != path)
        std::abort();

    std::string folder, name, extension;
    Lumo::SplitPath(path, folder, name, extension, false);
    if (folder + name + extension != path)
        std::abort();
    if (Lumo::GetPathFolder(path, true) + Lumo::GetPathFileName(path, false) != path)
        std::abort();
    if (Lumo::RemovePathExtension(path) + Lumo::GetPathExtension(path) != path)
        std::abort();
    std::string slashed = Lumo::WithTrailingSlash(path, false);
    Lumo::SetTrailingSlash(slashed, true);
    Lumo::StripTrailingSlashInPlace(slashed);
    return 0;
}
