/*
 * Stores an element's attributes and converts, copies, serialises and expands them. SetAttribute
 * reuses map nodes that Reset parks in mSpare, so an element read into again and again stops
 * allocating for its attributes. Every typed getter goes through FindAttribute (suffix first) and
 * then one of the Parse*Value functions, which either throw or fall back to a default depending on
 * the strict flag. Sync reads or writes one binary record. Substitute holds the single "$(name)"
 * expansion loop behind both SubstituteDefines forms.
 */
#include "base/XMLElement.h"

#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/KivException.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace Lumo {

XMLElement::XMLElement(bool strictConversions) : strict(strictConversions), type(TYPE_NONE) {}

XMLElement::XMLElement(bool strictConversions, const AttributeMap& initial)
    : strict(strictConversions), type(TYPE_NONE), attributes(initial) {}

// Self-assignment is skipped. The strict flag, the suffix and the spare nodes are left as they
// were.
XMLElement& XMLElement::operator=(const XMLElement& other) {
    if (this != &other) {
        type = other.type;
        value = other.value;
        attributes = other.attributes;
    }
    return *this;
}

// Assignment leaves strict and attributeSuffix alone, so those two are copied separately
// afterwards.
void XMLElement::CopyAll(const XMLElement& other) {
    *this = other;
    strict = other.strict;
    attributeSuffix = other.attributeSuffix;
}

namespace {
// Enough for the attributes of any element the data files hold; an element with more frees the rest.
constexpr size_t kMaxSpareNodes = 32;
} // namespace

// extract keeps each node and its strings' storage. For example, 40 attributes with an empty spare
// list park 32 nodes, and clear frees the other 8.
void XMLElement::Reset() {
    type = TYPE_NONE;
    value.Clear();
    while (!attributes.empty() && mSpare.nodes.size() < kMaxSpareNodes)
        mSpare.nodes.push_back(attributes.extract(attributes.begin()));
    attributes.clear();
}

bool XMLElement::SetAttribute(const std::string& name, const std::string& text) {
    // at is the first key not less than name. If name is not less than it either, the two are
    // equal ignoring case. The value is then replaced and the stored spelling kept.
    auto at = attributes.lower_bound(name);
    if (at != attributes.end() && !attributes.key_comp()(name, at->first)) {
        at->second = text;
        return false;
    }
    if (mSpare.nodes.empty()) {
        // at is the right hint because a new key goes just before it.
        attributes.emplace_hint(at, name, text);
        return true;
    }
    // Assigning into a spare node's strings reuses their capacity.
    AttributeMap::node_type node = std::move(mSpare.nodes.back());
    mSpare.nodes.pop_back();
    node.key() = name;
    node.mapped() = text;
    attributes.insert(at, std::move(node));
    return true;
}

bool XMLElement::SetAttribute(const char* name, size_t nameLength, const char* text, size_t textLength) {
    if (mSpare.nodes.empty())
        return SetAttribute(std::string(name, nameLength), std::string(text, textLength));
    // The name is written into a spare node's key once and looked up from there.
    AttributeMap::node_type node = std::move(mSpare.nodes.back());
    mSpare.nodes.pop_back();
    node.key().assign(name, nameLength);
    auto at = attributes.lower_bound(node.key());
    // On a match the node goes back to the spare list. The name left in its key is overwritten the
    // next time the node is used.
    if (at != attributes.end() && !attributes.key_comp()(node.key(), at->first)) {
        at->second.assign(text, textLength);
        mSpare.nodes.push_back(std::move(node));
        return false;
    }
    node.mapped().assign(text, textLength);
    attributes.insert(at, std::move(node));
    return true;
}

bool XMLElement::AddAttribute(const std::string& name, const std::string& text) {
    // emplace never overwrites. A duplicate, ignoring case, gives false and leaves the old value.
    return attributes.emplace(name, text).second;
}

bool XMLElement::HasAttribute(const std::string& name) const {
    return attributes.count(name) != 0;
}

// With replace, operator[] overwrites the value, but an existing key keeps its spelling. Without
// it, existing names are left alone.
void XMLElement::AddAttributes(const AttributeMap& map, bool replace) {
    for (const auto& entry : map) {
        if (replace)
            attributes[entry.first] = entry.second;
        else
            attributes.emplace(entry.first, entry.second);
    }
}

void XMLElement::AddAttributes(const XMLElement& other, bool replace) {
    if (&other != this)
        AddAttributes(other.attributes, replace);
}

const std::string* XMLElement::FindAttribute(const std::string& name) const {
    if (!attributeSuffix.empty()) {
        // With suffix "_hd", for example, "width" is looked up as "width_hd" first and then as
        // "width".
        auto found = attributes.find(name + attributeSuffix);
        if (found != attributes.end())
            return &found->second;
    }
    auto found = attributes.find(name);
    return found != attributes.end() ? &found->second : nullptr;
}

const std::string& XMLElement::GetAttribute(const std::string& name) const {
    const std::string* found = FindAttribute(name);
    // Returning a reference avoids a copy. It stays valid only while the attribute is neither
    // removed nor the element reset.
    return found ? *found : EmptyStdString();
}

std::string XMLElement::GetAttribute(const std::string& name, const std::string& defaultValue) const {
    const std::string* found = FindAttribute(name);
    return found ? *found : defaultValue;
}

bool XMLElement::GetAttribute(const std::string& name, std::string* out) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        return false;
    *out = *found;
    return true;
}

bool XMLElement::GetAttribute(const std::string& name, UniString* out) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        return false;
    *out = UniString(*found);
    return true;
}

const std::string& XMLElement::RequireAttribute(const std::string& name) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        ThrowKivException("%s parameter required", name.c_str());
    return *found;
}

int32_t XMLElement::GetAttributeInt(const std::string& name, int32_t defaultValue) const {
    const std::string* found = FindAttribute(name);
    // This form passes no name, so a strict failure's message omits it. The out forms pass *out as
    // the default, so a failed non-strict conversion leaves the output unchanged.
    return found ? ParseIntValue(*found, nullptr, strict, defaultValue) : defaultValue;
}

bool XMLElement::GetAttributeInt(const std::string& name, int32_t* out) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        return false;
    *out = ParseIntValue(*found, name.c_str(), strict, *out);
    return true;
}

int32_t XMLElement::RequireAttributeInt(const std::string& name) const {
    // Always strict, whatever the element's flag: a present value that does not convert throws
    // instead of giving 0.
    return ParseIntValue(RequireAttribute(name), nullptr, true, 0);
}

float XMLElement::GetAttributeFloat(const std::string& name, float defaultValue) const {
    const std::string* found = FindAttribute(name);
    return found ? ParseFloatValue(*found, name.c_str(), strict, defaultValue) : defaultValue;
}

bool XMLElement::GetAttributeFloat(const std::string& name, float* out) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        return false;
    *out = ParseFloatValue(*found, name.c_str(), strict, *out);
    return true;
}

float XMLElement::RequireAttributeFloat(const std::string& name) const {
    return ParseFloatValue(RequireAttribute(name), name.c_str(), true, 0.0f);
}

bool XMLElement::GetAttributeBool(const std::string& name, bool defaultValue) const {
    const std::string* found = FindAttribute(name);
    return found ? ParseBoolValue(*found, name.c_str(), strict, defaultValue) : defaultValue;
}

bool XMLElement::GetAttributeBool(const std::string& name, bool* out) const {
    const std::string* found = FindAttribute(name);
    if (!found)
        return false;
    *out = ParseBoolValue(*found, name.c_str(), strict, *out);
    return true;
}

bool XMLElement::RequireAttributeBool(const std::string& name) const {
    return ParseBoolValue(RequireAttribute(name), name.c_str(), true, false);
}

bool XMLElement::HasNonBlankValue() const {
    int length = value.Length();
    for (int i = 0; i < length; ++i) {
        // Only these four characters count as blank. " \t\n" gives false, while a form feed counts
        // as non-blank.
        int c = value.CharAt(i);
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            return true;
    }
    return false;
}

void XMLElement::SubstituteAttributes(const AttributeMap& values) {
    for (auto& entry : attributes)
        entry.second = SubstituteDefinesStd(entry.second, values);
}

void XMLElement::SubstituteAttributes(const std::string& attributeName, const AttributeMap& values) {
    auto found = attributes.find(attributeName);
    if (found != attributes.end())
        found->second = SubstituteDefinesStd(found->second, values);
}

void XMLElement::Sync(DataSync& sync) {
    // When writing, the three header fields come from the element. When reading, the stream
    // overwrites them and they then drive the rest.
    int32_t recordType = type;
    bool hasValue = !value.IsEmpty();
    bool hasAttributes = !attributes.empty();
    sync.SyncNumBits(recordType, 3);
    sync.SyncBool(hasValue);
    sync.SyncBool(hasAttributes);
    sync.FlushBits();
    bool reading = sync.IsReading();
    if (reading) {
        type = recordType;
        value.Clear();
        attributes.clear();
    }
    // An end record carries only its header. Its tag name is neither written nor read.
    if (recordType == TYPE_END)
        return;
    if (hasValue)
        sync.SyncText(value);
    if (!hasAttributes)
        return;

    int32_t count = static_cast<int32_t>(attributes.size());
    // Written from the map's size; on reading, replaced by the stream's count.
    sync.SyncLong(count);
    if (!reading) {
        for (auto& entry : attributes) {
            // Map keys are const, so the name is copied for SyncString.
            std::string name = entry.first;
            sync.SyncString(name);
            sync.SyncString(entry.second);
        }
        return;
    }
    // Each attribute takes at least its two 16-bit lengths, so a count the stream cannot hold is refused before
    // anything is read for it.
    if (count > 0 && static_cast<int64_t>(count) * 4 > sync.GetReader()->BytesLeft())
        ThrowKivException("Attribute count %d exceeds the data", count);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        std::string text;
        sync.SyncString(name);
        sync.SyncString(text);
        // SetAttribute means a later duplicate name, ignoring case, overwrites the value under the
        // first spelling.
        SetAttribute(name, text);
    }
}

namespace {

// Gives, for example, "Integer expected (width)", or "Integer expected" without a name.
[[noreturn]] void ThrowConversion(const char* what, const char* name) {
    if (name)
        ThrowKivException("%s expected (%s)", what, name);
    ThrowKivException("%s expected", what);
}

} // namespace

int32_t ParseIntValue(const std::string& text, const char* name, bool strict, int32_t defaultValue) {
    const char* start = text.c_str();
    char* end = nullptr;
    int32_t result = 0;
    errno = 0;
    // Only lower-case "0x" takes the hex path. "0X10" is read as decimal and stops after the "0",
    // giving 0.
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
        unsigned long long number = std::strtoull(start, &end, 16);
        // Read as an unsigned 32-bit word, so 0xFFFFFFFF is -1.
        if (number > UINT32_MAX)
            number = UINT32_MAX;
        result = static_cast<int32_t>(static_cast<uint32_t>(number));
    } else {
        long long number = std::strtoll(start, &end, 10);
        // strtoll saturates at the 64-bit limits, and these clamps bring its result into 32 bits.
        // For example, "3000000000" gives INT32_MAX.
        if (number > INT32_MAX)
            number = INT32_MAX;
        if (number < INT32_MIN)
            number = INT32_MIN;
        result = static_cast<int32_t>(number);
    }
    // Success means at least one character was consumed. "12px" gives 12, while "" or "px" leave
    // end at start.
    if (end != start)
        return result;
    if (strict)
        ThrowConversion("Integer", name);
    return defaultValue;
}

float ParseFloatValue(const std::string& text, const char* name, bool strict, float defaultValue) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtof also accepts exponents and the "inf" and "nan" forms. Trailing text is ignored, so
    // "2.5f" gives 2.5.
    float result = std::strtof(start, &end);
    if (end != start)
        return result;
    if (strict)
        ThrowConversion("Float", name);
    return defaultValue;
}

bool ParseBoolValue(const std::string& text, const char* name, bool strict, bool defaultValue) {
    static const char* const kTrue[] = {"true", "on", "yes", "1"};
    static const char* const kFalse[] = {"false", "off", "no", "0"};
    // The comparison stops at a zero byte, so a text with one inside matches nothing.
    bool plain = text.find('\0') == std::string::npos;
    // The whole text must match one word, so "yes " with a trailing blank converts to neither
    // value.
    for (const char* word : kTrue)
        if (plain && CompareNoCase(text.c_str(), word) == 0)
            return true;
    for (const char* word : kFalse)
        if (plain && CompareNoCase(text.c_str(), word) == 0)
            return false;
    if (strict)
        ThrowConversion("Boolean", name);
    return defaultValue;
}

namespace {

// One substitution routine for both text kinds: Text is UniString or std::string.
template <class Text, class Lookup> Text Substitute(const Text& text, int length, Lookup lookup) {
    // find maps npos to -1 so that both text kinds report a miss the same way.
    auto find = [&](const char* pattern, int from) -> int {
        if constexpr (std::is_same_v<Text, std::string>) {
            size_t at = text.find(pattern, static_cast<size_t>(from));
            return at == std::string::npos ? -1 : static_cast<int>(at);
        } else {
            return text.Find(pattern, from);
        }
    };
    auto sub = [&](int from, int count) -> Text {
        if constexpr (std::is_same_v<Text, std::string>)
            return text.substr(static_cast<size_t>(from), static_cast<size_t>(count));
        else
            return text.Substr(from, count);
    };
    int open = find("$(", 0);
    // With no "$(" at all, the text comes back unchanged.
    if (open < 0)
        return text;
    Text result;
    int p = 0;
    // Trace of "a$(x)b$(y" with x = 1: "a" is copied, then "1" is inserted, then "b" is copied.
    // The unterminated "$(" is dropped and its "y" kept, giving "a1by".
    while (open >= 0) {
        result += sub(p, open - p);
        int close = find(")", open + 2);
        if (close < 0) {
            result += sub(open + 2, length - open - 2);
            return result;
        }
        // The first ")" closes the name, so "$(a$(b))" looks up "a$(b" and keeps the last ")" as
        // text. Scanning resumes after the ")", so inserted values are never rescanned.
        result += lookup(sub(open + 2, close - open - 2));
        p = close + 1;
        open = find("$(", p);
    }
    result += sub(p, length - p);
    return result;
}

} // namespace

UniString SubstituteDefines(const UniString& text, const UniStringMap& values) {
    // The map's comparator makes name lookup ignore case. An unknown name is replaced by an empty
    // text.
    return Substitute(text, text.Length(), [&](const UniString& name) -> UniString {
        auto found = values.find(name);
        return found != values.end() ? found->second : UniString();
    });
}

std::string SubstituteDefinesStd(const std::string& text, const AttributeMap& values) {
    // The same for byte strings, with AttributeMap's case-insensitive names.
    return Substitute(text, static_cast<int>(text.size()), [&](const std::string& name) -> std::string {
        auto found = values.find(name);
        return found != values.end() ? found->second : std::string();
    });
}

} // namespace Lumo
