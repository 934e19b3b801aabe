/*
 * File, folder and wait helpers for tests. TempDir creates a unique folder and removes it with its
 * contents when destroyed. The read and write helpers throw runtime_error on failure. WaitUntil
 * polls a condition until a steady-clock deadline, reporting a gtest failure if it runs out.
 */
#include "TestUtil.h"

#include "base/Md5.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace TestUtil {

// MERVALE_FIXTURES_DIR is a macro; this file does not define it.
std::string FixturePath(const std::string& name) {
    return std::string(MERVALE_FIXTURES_DIR) + "/" + name;
}

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place. Throwing on failure means no TempDir exists without
    // its folder.
    std::string templ = (std::filesystem::temp_directory_path() / "mervale-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(mPath, ec);
}

std::vector<unsigned char> WithDataSignature(std::vector<unsigned char> bytes) {
    static const unsigned char kNothing = 0;
    uint8_t signature[16];
    // An empty vector may have no data pointer, so a dummy byte is passed with a length of 0.
    // Sixteen signature bytes are appended: 10 input bytes give 26.
    Lumo::ComputeDataSignature(bytes.empty() ? &kNothing : bytes.data(), int(bytes.size()), signature);
    bytes.insert(bytes.end(), signature, signature + 16);
    return bytes;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // In blocks: the data set's archive is tens of megabytes, which a byte at a time reads in seconds.
    std::vector<unsigned char> bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The reservation is only an optimisation, so a size that cannot be read is ignored.
    if (!ec)
        bytes.reserve(size_t(size));
    char block[1 << 16];
    // The final partial read sets the fail state but leaves gcount above zero, so the tail is
    // still appended. A 70000-byte file is read as 65536 bytes, then 4464.
    while (in.read(block, sizeof(block)) || in.gcount() > 0)
        bytes.insert(bytes.end(), block, block + in.gcount());
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // This one check also covers a failed open, because writing to an unopened stream sets the
    // fail state.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteFileText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

bool WaitUntil(const std::string& event, const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the deadline, so a condition that already holds returns true
    // even with a bound of 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "gave up waiting for " << event << " after " << bound.count() << " ms";
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace TestUtil
