// The localised string table: numbered strings in groups, found by number or by group and id, each with optional
// named values, and the numbered placeholders "%s1" to "%s4" that fill texts with arguments.
#pragma once

#include "base/KivParser.h"
#include "base/RefCount.h"
#include "base/StringUtils.h"
#include "base/UniString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class Localizer : public KivParser {
public:
    struct StrValue {
        std::string name;
        std::string text;
        int32_t value = 0;
    };

    class StrInfo : public RefCount {
    public:
        UniString text;
        // The prefix of the group's "DefVals" followed by the id attribute.
        std::string id;
        // Null until the string has a value.
        std::unique_ptr<std::vector<StrValue>> values;
    };

    Localizer();
    ~Localizer() override;

    // Drops every string, the name index and the group starts.
    void Clear();
    int GetCount() const { return static_cast<int>(mStrings.size()); }
    // The shared empty text (or byte string) when the index is out of range.
    const UniString& GetString(int index) const;
    const std::string& GetStringId(int index) const;
    // Group id, "_" and full id, without regard to case; -1 when unknown. Ids made only of digits have no name.
    int FindIndex(const std::string& name);
    int32_t GetValueInt(int index, const std::string& name, int32_t defaultValue) const;
    const std::string& GetValueText(int index, const std::string& name) const;
    int GetValueCount(int index) const;
    // Changes an existing value's number (its text stays) or appends a value with the number as its text.
    void SetValueInt(int index, const std::string& name, int32_t value);
    // The string's text with the arguments substituted; an empty text when the index is out of range.
    void FormatString(UniString& out, int index, const UniString& a1 = UniString(), const UniString& a2 = UniString(),
                      const UniString& a3 = UniString(), const UniString& a4 = UniString()) const;

protected:
    void HandleDocument() override;
    void ReadString();

private:
    StrInfo* GetInfo(int index) const;
    const StrValue* FindValue(int index, const std::string& name) const;
    // Reads the node after a "String" start tag: its text (then the end tag) or the end tag alone; true when a
    // text was read.
    bool ReadStringBody(UniString* text);

    std::vector<RefCountPtr<StrInfo>> mStrings;
    std::string mPrefix;
    std::string mGroup;
    std::map<std::string, int, LessNoCase> mNameIndex;
    std::map<int, std::string> mGroupStarts;
};

// Copies the format with placeholders replaced: "%s1" to "%s4" insert that argument, "%s5" to "%s9" and "%s:"
// insert nothing, any other "%s" inserts argument 1; '%' before any other character writes one '%' and drops both.
// The form with an output takes all four arguments, so that no call can mistake a format for the output.
void SubstituteArgs(UniString& out, const UniString& format, const UniString& a1, const UniString& a2,
                    const UniString& a3, const UniString& a4);
UniString SubstituteArgs(const UniString& format, const UniString& a1 = UniString(), const UniString& a2 = UniString(),
                         const UniString& a3 = UniString(), const UniString& a4 = UniString());

} // namespace Lumo
