// An archive opener for fuzz harnesses: it serves the current input as the bytes of every file it is asked for
// (or only of the paths it is given), each open getting its own copy as a memory file, text or binary by mode.
#pragma once

#include "base/PFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class FuzzInputPak : public PakInterface {
public:
    // No paths: every path is served.
    explicit FuzzInputPak(std::vector<std::string> paths = {}) : mPaths(std::move(paths)) {}

    // Installed once per process as the archive opener; each run then points it at its input.
    static FuzzInputPak& Install(std::vector<std::string> paths = {}) {
        static FuzzInputPak* pak = [&paths] {
            FuzzInputPak* p = new FuzzInputPak(std::move(paths));
            InstallPakInterface(p);
            return p;
        }();
        return *pak;
    }

    void SetInput(const uint8_t* data, size_t size) {
        mData = data;
        mSize = size;
    }

    bool Serves(const char* path) const {
        if (mPaths.empty())
            return true;
        for (const std::string& served : mPaths)
            if (served == path)
                return true;
        return false;
    }

    PFILE* FOpen(const char* path, const char* mode, bool) override {
        if (!Serves(path))
            return nullptr;
        uint8_t* block = new uint8_t[mSize > 0 ? mSize : 1];
        if (mSize > 0)
            std::memcpy(block, mData, mSize);
        return Lumo::MemFile::New(block, static_cast<int32_t>(mSize), mode, true);
    }
    int32_t GetFileDate(const char* path) override { return Serves(path) ? 1 : 0; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }

private:
    std::vector<std::string> mPaths;
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};
