// Small helpers shared by the tests: fixture paths, scratch folders, whole-file reads and writes, and the bounded
// wait for an event of another thread.
#pragma once
#include <chrono>
#include <functional>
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
// The bytes followed by their data signature (this build's key), as a signed players or player file ends.
std::vector<unsigned char> WithDataSignature(std::vector<unsigned char> bytes);

// Waits, yielding the processor, until condition() holds (an event of another thread). When it has not held after
// bound, the test fails with a message naming the awaited event and the result is false. The bound only keeps a
// broken test from hanging: nothing depends on how long the wait takes. Any thread may wait.
bool WaitUntil(const std::string& event, const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::seconds(60));

} // namespace TestUtil
