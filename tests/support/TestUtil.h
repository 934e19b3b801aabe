// Small helpers shared by the tests: fixture paths, scratch folders and whole-file reads and writes.
#pragma once
#include <string>
#include <vector>

namespace TestUtil {

// Path of a file under tests/fixtures.
std::string FixturePath(const std::string& name);

// A fresh empty folder under the system's temporary folder, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return mPath; }
    // Path of an entry inside the folder (no separator needed in front of name).
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

std::vector<unsigned char> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteFileText(const std::string& path, const std::string& text);

} // namespace TestUtil
