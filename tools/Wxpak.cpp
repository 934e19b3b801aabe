/*
 * Carries out the packer's three commands for RunWxpak, which sorts options from words and picks
 * the command. Packing walks the folder in sorted order while leaving out the archive's own file,
 * reads each file and hands it to ArchiveWriter. Nothing is written unless every file was read and
 * accepted. Listing loads the table alone and prints a line for each entry. Extracting needs a
 * table with data behind it and checks every name again. It then creates the entry's folders
 * without following symbolic links, writes each file in one step and sets its recorded time.
 */
#include "Wxpak.h"

#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace Wxpak {

namespace {

const char kUsage[] = "usage: wxpak pack <folder> <archive.pak> [--auto|--store|--compress]\n"
                      "       wxpak list <archive.pak>\n"
                      "       wxpak extract <archive.pak> <folder>\n";

// Used with unique_ptr so that the stream is closed on every early return.
struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};

// Closes the entry handle that pak.FOpen returns, whichever way the loop iteration ends.
struct FileCloser {
    void operator()(PFILE* file) const { PFileClose(file); }
};

// Holds the device and inode of the file to leave out; when known is false, no file is left out.
struct Identity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::unique_ptr<FILE, StreamCloser> stream(std::fopen(path.c_str(), "rb"));
    struct stat info;
    // The size comes from fstat on the stream already open, so it describes the same file that is
    // read; a negative size is refused.
    if (!stream || ::fstat(fileno(stream.get()), &info) != 0 || info.st_size < 0)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size())
        return false;
    // A file that grew while it was read would be packed cut short.
    return std::fgetc(stream.get()) == EOF;
}

bool Walk(const std::string& folder, const std::string& prefix, const Identity& skip, std::vector<std::string>& names,
          std::string& error) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        error = "cannot read folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back(entry->d_name);
    ::closedir(dir);
    // Sorting the names as std::string gives byte order, so the entry list does not depend on the
    // order readdir returns.
    std::sort(entries.begin(), entries.end());

    for (const std::string& entry : entries) {
        std::string path = folder + "/" + entry;
        std::string name = prefix + entry;
        struct stat info;
        // lstat comes first so that a symbolic link is seen as a link before stat follows it.
        if (::lstat(path.c_str(), &info) != 0) {
            error = "cannot examine \"" + path + "\"";
            return false;
        }
        bool link = S_ISLNK(info.st_mode);
        if (link && ::stat(path.c_str(), &info) != 0) {
            error = "broken symbolic link \"" + path + "\"";
            return false;
        }
        // A link to a folder fails this test and, since its target is not a regular file either,
        // ends in the error branch below; a link to a file passes as a regular file.
        if (S_ISDIR(info.st_mode) && !link) {
            if (!Walk(path, name + "/", skip, names, error))
                return false;
        } else if (S_ISREG(info.st_mode)) {
            // info describes the link's target at this point, so a link to the archive is left out
            // too.
            if (!(skip.known && info.st_dev == skip.device && info.st_ino == skip.inode))
                names.push_back(name);
        } else {
            // Following links to folders could loop or leave the tree; devices and pipes are no data.
            error = "neither a file nor a folder: \"" + path + "\"";
            return false;
        }
    }
    return true;
}

// True when the path is a folder itself, not a symbolic link to one.
bool IsRealFolder(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder or a symbolic link to one: the folders named on the command line are the user's choice.
bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the entry's folders below root one at a time, refusing to pass through anything that is not a real
// folder (a symbolic link could lead outside root).
bool MakeEntryFolders(const std::string& root, const std::string& name, std::string& error) {
    std::string path = root;
    size_t start = 0;
    // Only the pieces before the last '/' become folders: for "a/b/c.txt" it makes root/a and then
    // root/a/b, and leaves c.txt to the caller.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        path += "/" + name.substr(start, slash - start);
        start = slash + 1;
        // EEXIST is accepted because the folder may come from an earlier entry; the next check
        // still refuses a link or file that exists under that name.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create folder \"" + path + "\"";
            return false;
        }
        if (!IsRealFolder(path)) {
            error = "not a folder (or a symbolic link): \"" + path + "\"";
            return false;
        }
    }
    return true;
}

// Names from an archive may hold any bytes; control bytes are shown as \xNN so that they cannot drive the terminal.
std::string Printable(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        // Bytes from 0x80 up pass through unchanged; 0x1B, for example, is shown as "\x1B", which
        // fits the 8-byte buffer.
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

const char* KeptAs(const Lumo::LumoFileTableInfo& info) {
    if (!info.present)
        return "absent";
    // An unpacked size of 0 marks a stored entry, the same rule that ArchiveWriter::Add follows.
    return info.unpackedSize != 0 ? "deflated" : "stored";
}

} // namespace

bool CollectFiles(const std::string& folder, std::vector<std::string>& names, std::string& error,
                  const std::string& skip) {
    Identity identity;
    struct stat info;
    // When the archive does not exist yet, stat fails, identity stays unknown and nothing is left
    // out.
    if (!skip.empty() && ::stat(skip.c_str(), &info) == 0) {
        identity.known = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    if (!IsFolder(folder)) {
        error = "not a folder: \"" + folder + "\"";
        return false;
    }
    // On a failed walk, names may hold the files found before the error.
    names.clear();
    return Walk(folder, "", identity, names, error);
}

bool PackFolder(const std::string& folder, const std::string& archive, Compression compression, std::ostream& out,
                std::ostream& err) {
    std::vector<std::string> names;
    std::string error;
    if (!CollectFiles(folder, names, error, archive)) {
        err << "wxpak: " << error << "\n";
        return false;
    }
    ArchiveWriter writer(compression);
    bool ok = true;
    int64_t total = 0;
    // The loop goes on after a failure so that one run reports every unreadable file and refused
    // name.
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        if (!ReadDiskFile(folder + "/" + name, bytes)) {
            err << "wxpak: cannot read \"" << folder << "/" << name << "\"\n";
            ok = false;
            continue;
        }
        // The total counts every file that was read, and it is printed only when everything was
        // accepted.
        total += static_cast<int64_t>(bytes.size());
        if (!writer.Add(name, bytes, error)) {
            err << "wxpak: " << error << "\n";
            ok = false;
        }
    }
    if (!ok) {
        err << "wxpak: nothing written\n";
        return false;
    }
    if (!writer.Write(archive, error)) {
        err << "wxpak: " << error << "\n";
        return false;
    }
    out << "packed " << names.size() << " files (" << total << " bytes) into " << archive << " ("
        << Lumo::GetFileSize(archive) << " bytes)\n";
    return true;
}

bool ListArchive(const std::string& archive, std::ostream& out, std::ostream& err) {
    Lumo::LumoFileTable table(false);
    if (!table.Load(archive, 0)) {
        err << "wxpak: not a readable archive: \"" << archive << "\"\n";
        return false;
    }
    int64_t total = 0, stored = 0;
    char line[128];
    for (const auto& entry : table.GetEntries()) {
        const Lumo::LumoFileTableInfo& info = entry.second;
        char picture[32] = "";
        if (info.imageWidth != 0 || info.imageHeight != 0)
            std::snprintf(picture, sizeof picture, "%dx%d", int(info.imageWidth), int(info.imageHeight));
        // A deflated entry shows its unpacked size and a stored one its stored length; snprintf
        // truncates the line at 128 bytes rather than overflowing it.
        int32_t size = info.unpackedSize != 0 ? info.unpackedSize : info.storedLength;
        std::snprintf(line, sizeof line, "%-8s %10d %10d %11s  ", KeptAs(info), int(size), int(info.storedLength),
                      picture);
        out << line << Printable(entry.first) << "\n";
        // Absent entries are printed and counted among the entries, but they add nothing to the
        // byte totals.
        if (info.present) {
            total += size;
            stored += info.storedLength;
        }
    }
    out << table.GetEntries().size() << " entries, " << total << " bytes, " << stored << " bytes stored\n";
    return true;
}

bool ExtractArchive(const std::string& archive, const std::string& folder, std::ostream& out, std::ostream& err) {
    Lumo::LumoFileTable table(false);
    // A table that loads without being in pak mode has no entry data to extract, so it is refused
    // here.
    if (!table.Load(archive, 0) || !table.IsPakMode()) {
        err << "wxpak: not a readable archive with data: \"" << archive << "\"\n";
        return false;
    }
    Lumo::CreateFolders(folder);
    // The result of CreateFolders is not checked, so this test decides whether the destination is
    // usable.
    if (!IsFolder(folder)) {
        err << "wxpak: cannot create folder \"" << folder << "\"\n";
        return false;
    }
    Lumo::LumoFileTablePak pak(&table, archive, table.GetTableLength());
    bool ok = true;
    int written = 0;
    for (const auto& entry : table.GetEntries()) {
        const std::string& name = entry.first;
        if (!entry.second.present)
            continue;
        std::string error;
        // Names read from an archive can hold anything, so the rule ArchiveWriter applied when
        // packing is checked again before any path is built.
        if (!IsSafeEntryName(name)) {
            err << "wxpak: skipped unsafe entry name \"" << Printable(name) << "\"\n";
            ok = false;
            continue;
        }
        std::unique_ptr<PFILE, FileCloser> file(pak.FOpen(name.c_str(), "rb", true));
        if (!file) {
            err << "wxpak: damaged entry \"" << Printable(name) << "\"\n";
            ok = false;
            continue;
        }
        // A Read returning fewer bytes than GetSize promised counts as damage, just as a failed
        // open does.
        std::vector<uint8_t> bytes(static_cast<size_t>(file->GetSize()));
        if (!bytes.empty() &&
            file->Read(bytes.data(), 1, static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) {
            err << "wxpak: damaged entry \"" << Printable(name) << "\"\n";
            ok = false;
            continue;
        }
        std::string path = folder + "/" + name;
        if (!MakeEntryFolders(folder, name, error)) {
            err << "wxpak: skipped \"" << Printable(name) << "\": " << Printable(error) << "\n";
            ok = false;
            continue;
        }
        // An existing real folder at the entry's path is refused instead of being replaced by a
        // file.
        if (IsRealFolder(path) || !Lumo::AtomicWriteFile(path, bytes.data(), bytes.size())) {
            err << "wxpak: cannot write \"" << Printable(path) << "\"\n";
            ok = false;
            continue;
        }
        // Restores the hash-based time recorded at pack time; the result is not checked.
        Lumo::SetFileTime(path, entry.second.fileTime);
        ++written;
    }
    // The count covers only the files written, and it is printed even when some entries were
    // skipped and the result is false.
    out << "extracted " << written << " files into " << folder << "\n";
    return ok;
}

int RunWxpak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words;
    Compression compression = Compression::Auto;
    int modes = 0;
    for (const std::string& arg : args) {
        // Mode options may appear anywhere and the last one wins; modes counts them so that pack
        // can allow at most one and list and extract none.
        if (arg == "--auto" || arg == "--store" || arg == "--compress") {
            compression = arg == "--store"      ? Compression::Store
                          : arg == "--compress" ? Compression::Compress
                                                : Compression::Auto;
            ++modes;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "wxpak: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            words.push_back(arg);
        }
    }
    const std::string command = words.empty() ? std::string() : words[0];
    // For example, "pack --store src out.pak" leaves the words pack, src and out.pak, and the mode
    // Store.
    if (command == "pack" && words.size() == 3 && modes <= 1)
        return PackFolder(words[1], words[2], compression, out, err) ? 0 : 1;
    if (command == "list" && words.size() == 2 && modes == 0)
        return ListArchive(words[1], out, err) ? 0 : 1;
    if (command == "extract" && words.size() == 3 && modes == 0)
        return ExtractArchive(words[1], words[2], out, err) ? 0 : 1;
    err << kUsage;
    return 2;
}

} // namespace Wxpak
