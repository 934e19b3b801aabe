/*
 * Matches text against a pattern in which '*' stands for any run of characters, with or without
 * case and optionally collecting what each star matched. WildcardMatch picks a path by the number
 * of stars: none means a plain comparison, one without captures means a head and tail check, and
 * any other case goes to the backtracking MatchFrom. SubstituteCaptures fills \1 to \9 in a format
 * from those captures, and WildcardReplace chains the match and the substitution.
 */
#include "game/ui/WildcardMatch.h"

#include "base/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Mervale {

namespace {

bool SameChar(char a, char b, bool caseSensitive) {
    if (caseSensitive)
        return a == b;
    // Cast to unsigned char so that characters above 127 are not passed as negative values.
    return Lumo::AsciiToLower(static_cast<unsigned char>(a)) == Lumo::AsciiToLower(static_cast<unsigned char>(b));
}

bool MatchFrom(const char* text, const char* pattern, bool caseSensitive, std::vector<std::string>* captures) {
    for (;;) {
        if (*text == '\0' && *pattern == '\0')
            return true;
        if (*pattern != '\0' && *text != '\0' && SameChar(*text, *pattern, caseSensitive)) {
            ++text;
            ++pattern;
            continue;
        }
        if (*pattern != '*')
            return false;
        // The slot is reserved before recursing, so captures are numbered in the order their stars
        // are reached.
        size_t slot = 0;
        if (captures != nullptr) {
            slot = captures->size();
            captures->emplace_back();
        }
        const char* rest = pattern + 1;
        // A trailing star takes all of the remaining text.
        if (*rest == '\0') {
            if (captures != nullptr)
                (*captures)[slot] = text;
            return true;
        }
        // Tries the shortest run first. For "a*b" on "axbb", the star tries "" and then "x", and
        // settles on "xb" because only then does the remaining "b" end the text.
        for (const char* at = text;; ++at) {
            size_t kept = captures != nullptr ? captures->size() : 0;
            if (MatchFrom(at, rest, caseSensitive, captures)) {
                if (captures != nullptr)
                    (*captures)[slot].assign(text, at);
                return true;
            }
            // Drops the slots a failed attempt added, so later stars keep their numbers.
            if (captures != nullptr)
                captures->resize(kept);
            // The attempt with the star taking all the remaining text has failed, so there is no
            // match.
            if (*at == '\0')
                return false;
        }
    }
}

} // namespace

bool WildcardMatch(const std::string& text, const std::string& pattern, bool caseSensitive,
                   std::vector<std::string>* captures) {
    size_t stars = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '*'));
    if (stars == 0) {
        return caseSensitive ? std::strcmp(text.c_str(), pattern.c_str()) == 0
                             : Lumo::CompareNoCase(text.c_str(), pattern.c_str()) == 0;
    }
    if (stars == 1 && captures == nullptr) {
        size_t star = pattern.find('*');
        std::string head = pattern.substr(0, star);
        std::string tail = pattern.substr(star + 1);
        // Keeps the head and tail from overlapping: "ab*ba" on "aba" fails here, although "ab"
        // begins the text and "ba" ends it.
        if (text.size() < pattern.size() - 1)
            return false;
        auto same = [caseSensitive](const std::string& a, const std::string& b) {
            return caseSensitive ? a == b : Lumo::CompareNoCase(a.c_str(), b.c_str()) == 0;
        };
        return same(text.substr(0, head.size()), head) && same(text.substr(text.size() - tail.size()), tail);
    }
    // Cleared so that a reused vector holds only this match's captures.
    if (captures != nullptr)
        captures->clear();
    return MatchFrom(text.c_str(), pattern.c_str(), caseSensitive, captures);
}

std::string SubstituteCaptures(const std::string& format, const std::vector<std::string>& captures) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= format.size())
            break;
        char next = format[i];
        // \1 to \9 take captures 0 to 8. A digit beyond the number of captures, or any other
        // escaped character, is written as itself, so "\\" gives one backslash; a lone backslash
        // at the very end is dropped.
        if (next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < captures.size())
            out += captures[static_cast<size_t>(next - '1')];
        else
            out += next;
    }
    return out;
}

std::string WildcardReplace(const std::string& text, const std::string& pattern, const std::string& format,
                            bool caseSensitive) {
    std::vector<std::string> captures;
    if (!WildcardMatch(text, pattern, caseSensitive, &captures))
        return std::string();
    return SubstituteCaptures(format, captures);
}

} // namespace Mervale
