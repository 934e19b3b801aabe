/*
 * Turns named files into one archive image. Add checks each name, hashes the bytes into a
 * repeatable file time, records any picture size and chooses between keeping the bytes as they are
 * and deflating them. It then puts the entry in mTable and the bytes to write in mStored, always
 * in the same call. mStored compares names without regard to case, so names differing only in case
 * can never both be added. Build lays the serialised table down first and appends the kept bytes
 * after it, and Write saves that image in one step.
 */
#include "ArchiveWriter.h"

#include "ImageHeader.h"
#include "base/ByteOrder.h"
#include "base/FileUtils.h"
#include "base/Md5.h"
#include "base/Paths.h"

#include <climits>
#include <zlib.h>

namespace Wxpak {

namespace {

// Deflated bytes at the highest level (zlib's output is the same for the same input and library).
bool Deflate(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    // compressBound is the worst-case output size, so one compress2 call always has room; length
    // goes in as the buffer's capacity and comes back as the bytes actually written.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(length);
    if (compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

} // namespace

int32_t EntryFileTime(const std::vector<uint8_t>& bytes) {
    uint8_t digest[16];
    Lumo::MD5Context context;
    Lumo::MD5Init(&context);
    // MD5Update takes an int count; feed large files in pieces.
    for (size_t at = 0; at < bytes.size(); at += 1 << 30) {
        // The piece is the smaller of what remains and 2^30, so a 3 GiB file is hashed as three 1
        // GiB updates and an empty file as none.
        size_t n = bytes.size() - at < size_t(1) << 30 ? bytes.size() - at : size_t(1) << 30;
        Lumo::MD5Update(&context, bytes.data() + at, static_cast<int>(n));
    }
    Lumo::MD5Final(&context, digest);
    uint32_t hash = Lumo::LoadLE32(digest);
    // The first four digest bytes, read little-endian and reduced modulo 2^28, keep the sum below
    // 1262304000 + 2^28, which still fits a signed 32-bit value.
    return kFileTimeBase + static_cast<int32_t>(hash % kFileTimeSpan);
}

bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > 0xFFFF || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    // Each '/'-separated piece is checked in turn: "/a" yields an empty first piece, "a/" an empty
    // last one and "a//b" an empty middle one, so all three are refused, as is "a/../b".
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool IsCompressedFormat(const std::string& name) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".ogg", ".mp3",
                                              ".zip", ".gz",  ".bz2",  ".xz",  ".pak"};
    // Lowercasing lets "photo.PNG" match the ".png" entry.
    std::string extension = Lumo::ToLowerStd(Lumo::GetPathExtension(name));
    for (const char* known : kExtensions)
        if (extension == known)
            return true;
    return false;
}

ArchiveWriter::ArchiveWriter(Compression compression) : mCompression(compression) {}

bool ArchiveWriter::Add(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    if (!IsSafeEntryName(name)) {
        error = "unsafe entry name \"" + name + "\"";
        return false;
    }
    // The comparator ignores case, so this finds an exact repeat as well as "Readme" after
    // "README".
    auto earlier = mStored.find(name);
    if (earlier != mStored.end()) {
        error = "names differ only in case: \"" + earlier->first + "\" and \"" + name + "\"";
        return false;
    }
    if (bytes.size() > size_t(INT32_MAX)) {
        error = "file too large for the archive: \"" + name + "\"";
        return false;
    }

    Lumo::LumoFileTableInfo info;
    info.present = true;
    info.fileTime = EntryFileTime(bytes);
    // The result is ignored; for a file that is not a picture both sizes are left at 0.
    ReadImageSize(bytes.data(), bytes.size(), info.imageWidth, info.imageHeight);

    // An empty entry is always stored: an unpacked size of 0 is what marks an entry as stored.
    std::vector<uint8_t> deflated;
    // For example, in Auto mode "x.png" is kept as it is, while Compress mode deflates it whatever
    // its extension.
    bool compress = !bytes.empty() && mCompression != Compression::Store &&
                    !(mCompression == Compression::Auto && IsCompressedFormat(name));
    if (compress) {
        if (!Deflate(bytes, deflated)) {
            error = "cannot compress \"" + name + "\"";
            return false;
        }
        // Only Auto mode falls back to storing when deflating does not shrink the data; Compress
        // keeps even a larger deflated result, which is why its size is checked next.
        if (mCompression == Compression::Auto && deflated.size() >= bytes.size())
            compress = false;
    }
    if (compress && deflated.size() > size_t(INT32_MAX)) {
        error = "file too large for the archive: \"" + name + "\"";
        return false;
    }
    info.unpackedSize = compress ? static_cast<int32_t>(bytes.size()) : 0;
    info.storedLength = static_cast<int32_t>(compress ? deflated.size() : bytes.size());
    mTable.SetEntry(name, info);
    // The deflated buffer is moved in, while stored bytes are copied from the caller's vector.
    mStored.emplace(name, compress ? std::move(deflated) : bytes);
    return true;
}

bool ArchiveWriter::Build(std::vector<uint8_t>& archive, std::string& error) {
    int64_t total = 0;
    for (const auto& entry : mStored)
        total += static_cast<int64_t>(entry.second.size());
    archive = mTable.SaveToBytes(true);
    // The sum is done in 64 bits so that a large data total cannot wrap before it is compared.
    if (total + static_cast<int64_t>(archive.size()) > INT32_MAX) {
        error = "the archive would pass 2 GiB, beyond its 32-bit offsets";
        archive.clear();
        return false;
    }
    // The table and this map share their ordering, so the data follows in the order of the assigned offsets.
    archive.reserve(archive.size() + static_cast<size_t>(total));
    for (const auto& entry : mStored)
        archive.insert(archive.end(), entry.second.begin(), entry.second.end());
    return true;
}

bool ArchiveWriter::Write(const std::string& path, std::string& error) {
    std::vector<uint8_t> archive;
    // When Build fails nothing has been written, so the file at path is untouched.
    if (!Build(archive, error))
        return false;
    if (!Lumo::AtomicWriteFile(path, archive.data(), archive.size())) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace Wxpak
