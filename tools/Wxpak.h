// The archive packer's commands: pack a folder into a "WXPK" archive, list an archive, extract it into a folder.
#pragma once

#include "ArchiveWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace Wxpak {

// The files below the folder as entry names ('/' separators), walked in byte order of the names at each level.
// Symbolic links to files count as files; a link to a folder, or anything that is neither file nor folder, is
// an error, as is a folder that cannot be read. A file with the identity of skip (device and inode, when given
// and existing) is left out, so that an archive written into the folder it packs is not packed next time.
bool CollectFiles(const std::string& folder, std::vector<std::string>& names, std::string& error,
                  const std::string& skip = std::string());

// Packs every file below the folder; nothing is written when any name is refused or any file unreadable.
bool PackFolder(const std::string& folder, const std::string& archive, Compression compression, std::ostream& out,
                std::ostream& err);
// One line per entry: how it is kept, its size, its stored length, the recorded picture size and its name.
bool ListArchive(const std::string& archive, std::ostream& out, std::ostream& err);
// Writes every present entry below the folder. Entries with unsafe names, entries that would pass through a
// symbolic link or a file, and unreadable entries are reported and skipped; the result is false when any was.
bool ExtractArchive(const std::string& archive, const std::string& folder, std::ostream& out, std::ostream& err);

// The command line without the program name; 0 on success, 1 on failure, 2 for a usage error.
int RunWxpak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace Wxpak
