// Matching texts against patterns with '*' wildcards, with the text each '*' covered, and filling those
// captures into a format.
#pragma once

#include <string>
#include <vector>

namespace Mervale {

// Whether the whole text matches the pattern; each '*' covers any run of characters (also none). With
// captures, they receive the text each '*' covered, in pattern order. Without case sensitivity both sides
// are lower-cased before comparing.
bool WildcardMatch(const std::string& text, const std::string& pattern, bool caseSensitive,
                   std::vector<std::string>* captures);
// The format with a backslash and a digit 1 to 9 replaced by that capture when it exists; a backslash before
// any other character gives that character.
std::string SubstituteCaptures(const std::string& format, const std::vector<std::string>& captures);
// The format filled with the captures when the text matches, else the empty text.
std::string WildcardReplace(const std::string& text, const std::string& pattern, const std::string& format,
                            bool caseSensitive);

} // namespace Mervale
