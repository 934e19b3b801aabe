// One element returned by the XML reader (start tag, end tag, text, instruction or comment) with its attributes,
// their conversion to int, float and bool, and the "$(name)" substitution of named values.
#pragma once

#include "base/StringUtils.h"
#include "base/UniString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;

// Attribute names to values, both byte strings; names are unique and found without regard to case, and
// iteration runs in that order.
using AttributeMap = std::map<std::string, std::string, LessNoCase>;

// Named values for SubstituteDefines, names compared without regard to case.
using UniStringMap = std::map<UniString, UniString, UniStringLessNoCase>;

class XMLElement {
public:
    enum Type : int32_t {
        TYPE_NONE = 0,
        TYPE_START = 1,
        // The tag name; empty when read from a binary twin.
        TYPE_END = 2,
        TYPE_TEXT = 3,
        // The text between "<?" and "?>".
        TYPE_INSTRUCTION = 4,
        // "!--" followed by the comment text.
        TYPE_COMMENT = 5,
    };

    explicit XMLElement(bool strict = false);
    XMLElement(bool strict, const AttributeMap& attributes);
    // A copy takes everything, the strict flag and the suffix included.
    XMLElement(const XMLElement& other) = default;
    // Assignment copies type, value and attributes; the strict flag and the suffix stay.
    XMLElement& operator=(const XMLElement& other);
    // Copies everything, the strict flag and the suffix included.
    void CopyAll(const XMLElement& other);

    // Type 0, empty value, no attributes; strict flag and suffix stay.
    void Reset();

    // Inserts or replaces (an existing name keeps its first spelling); true when the name was new.
    bool SetAttribute(const std::string& name, const std::string& value);
    // The same with name and value given as byte ranges.
    bool SetAttribute(const char* name, size_t nameLength, const char* value, size_t valueLength);
    // Inserts only when the name is absent; true when inserted.
    bool AddAttribute(const std::string& name, const std::string& value);
    // The exact name (no suffix tried).
    bool HasAttribute(const std::string& name) const;
    void AddAttributes(const AttributeMap& map, bool replace);
    void AddAttributes(const XMLElement& other, bool replace);

    // With a suffix set, name + suffix is tried first. Null when absent.
    const std::string* FindAttribute(const std::string& name) const;
    // The value, or the shared empty string.
    const std::string& GetAttribute(const std::string& name) const;
    std::string GetAttribute(const std::string& name, const std::string& defaultValue) const;
    // True when present; the output is filled only then (a UniString receives the bytes as 8-bit text).
    bool GetAttribute(const std::string& name, std::string* out) const;
    bool GetAttribute(const std::string& name, UniString* out) const;
    // Absent: KivException "%s parameter required".
    const std::string& RequireAttribute(const std::string& name) const;

    // Conversions. The default forms give the default when absent; present values that do not convert throw
    // on a strict element and give the default otherwise. The out forms report presence, fill the output only
    // when present (a failed non-strict conversion leaves it as it was) and name the attribute in messages.
    int32_t GetAttributeInt(const std::string& name, int32_t defaultValue) const;
    bool GetAttributeInt(const std::string& name, int32_t* out) const;
    int32_t RequireAttributeInt(const std::string& name) const;
    float GetAttributeFloat(const std::string& name, float defaultValue) const;
    bool GetAttributeFloat(const std::string& name, float* out) const;
    float RequireAttributeFloat(const std::string& name) const;
    bool GetAttributeBool(const std::string& name, bool defaultValue) const;
    bool GetAttributeBool(const std::string& name, bool* out) const;
    bool RequireAttributeBool(const std::string& name) const;

    // The value holds a character other than tab, newline, carriage return and blank.
    bool HasNonBlankValue() const;

    // "$(name)" in every attribute value, or in the one named attribute (nothing when it is absent).
    void SubstituteAttributes(const AttributeMap& values);
    void SubstituteAttributes(const std::string& attributeName, const AttributeMap& values);

    // One binary-twin record, read or written: type in 3 bits, has-value and has-attributes bits, then (not for
    // end tags) the value and the attributes.
    void Sync(DataSync& sync);

    // True: conversion errors throw. False: they give the caller's default.
    bool strict;
    // When not empty, lookups try the name with this appended first.
    std::string attributeSuffix;
    int32_t type;
    UniString value;
    AttributeMap attributes;

private:
    // Nodes of the attributes that Reset removed, with their strings' storage, so that the attributes of the
    // next element read into this one are stored without allocating. A copy or assignment starts with none.
    struct SpareNodes {
        SpareNodes() = default;
        SpareNodes(const SpareNodes&) {}
        SpareNodes& operator=(const SpareNodes&) { return *this; }
        std::vector<AttributeMap::node_type> nodes;
    };
    SpareNodes mSpare;
};

// Conversions of attribute texts. A null name leaves it out of the message.
// Integers: "0x" (lower-case x) then hexadecimal, else decimal; leading white space is skipped and trailing
// characters are ignored. Values beyond 32 bits saturate.
int32_t ParseIntValue(const std::string& text, const char* name, bool strict, int32_t defaultValue);
float ParseFloatValue(const std::string& text, const char* name, bool strict, float defaultValue);
// true/on/yes/1 and false/off/no/0 in any case; the whole text must match.
bool ParseBoolValue(const std::string& text, const char* name, bool strict, bool defaultValue);

// Replaces each "$(name)" by its value; unknown names give nothing, and an unterminated "$(" is dropped while the
// rest of the text is kept. Inserted values are not scanned again.
UniString SubstituteDefines(const UniString& text, const UniStringMap& values);
std::string SubstituteDefinesStd(const std::string& text, const AttributeMap& values);

} // namespace Lumo
