// A picture check shared by the benchmarks of a family that draw the same picture (ours and another library's rows
// of one grid, say): it runs once per key and process, and every row that asks again gets its verdict.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace BenchCheck {

// The verdict of check() for key (empty when the pictures agree, else what differs), made on the first call. Each
// call site keeps its own verdicts (the lambda's type makes the instance), so give one check one call site.
template <typename Key, typename Check> const std::string& CheckedOnce(const Key& key, Check check) {
    static std::map<Key, std::string> verdicts;
    auto found = verdicts.find(key);
    if (found == verdicts.end())
        found = verdicts.emplace(key, check()).first;
    return found->second;
}

} // namespace BenchCheck
