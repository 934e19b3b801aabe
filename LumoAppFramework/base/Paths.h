// Process-wide folder settings (application data, cache, temporary) and text operations on paths.
// Paths are byte strings; '/' and '\\' are both separators; only the current-folder functions touch the system.
#pragma once

#include <string>

namespace Lumo {

// The per-user folder for everything the program writes; empty until set, then ending with a separator.
const std::string& GetAppStorageFolder();
void SetAppStorageFolder(const std::string& path);

// The folder of derived caches. While it is empty, the first call fixes it to the application-data folder
// followed by "cached/" (so a call before the application-data folder is known gives "cached/" for good).
const std::string& GetCacheFolder();
void SetCacheFolder(const std::string& path);

// A folder name for temporary files, initially "temp/".
std::string GetTempFolder();
void SetTempFolder(const std::string& path);

// "" for "", the path unchanged when it ends with a separator, else the path plus '\\' or '/'.
std::string WithTrailingSlash(const std::string& path, bool backslash = false);
std::string NormalizeSlashes(const std::string& path, bool toForward = true);
void NormalizeSlashesInPlace(std::string& path, bool toForward = true);
// The text after the last separator; withoutExtension also drops a final ".ext" of that name.
std::string GetPathFileName(const std::string& path, bool withoutExtension = false);
// The text before the last separator (with it when withSlash); "" without a separator.
std::string GetPathFolder(const std::string& path, bool withSlash = false);
// From the last '.' of the file name, dot included; "" when the name has none.
std::string GetPathExtension(const std::string& path);
std::string RemovePathExtension(const std::string& path);
void SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension,
               bool lowerExtension = false);
// Removes one final separator only.
std::string StripTrailingSlash(const std::string& path);
void StripTrailingSlashInPlace(std::string& path);
// In place: a final separator becomes the chosen kind, else the chosen kind is appended; "" stays "".
void SetTrailingSlash(std::string& path, bool backslash = false);

// Joins a relative path to a base folder. Only the leading "." and ".." components of the path are folded into
// the base; a ".." after the first ordinary component stays in the result.
std::string ResolveRelativePath(const std::string& path, const std::string& base);
// The process's current working folder ("" when it cannot be read).
std::string GetCurrentFolder();
std::string ResolveFromCurrentFolder(const std::string& path);

} // namespace Lumo
