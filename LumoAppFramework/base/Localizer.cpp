/*
 * Reads a string table document through the KivParser directives and answers lookups on it.
 * HandleDocument clears the table, then stores each "String" as a ref-counted StrInfo in file
 * order, so a string's number is its position. Each group's start number goes into mGroupStarts.
 * FindIndex builds mNameIndex from those starts on its first call after Clear, so name lookups see
 * the table as it was then. SubstituteArgs fills a text's placeholders for FormatString and for
 * callers outside the class.
 */
#include "base/Localizer.h"

#include "base/KivException.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include <climits>
#include <cstdlib>

namespace Lumo {

namespace {

// atoi, with values beyond 32 bits saturated instead of undefined.
int32_t TextToInt(const std::string& text) {
    // strtoll stops at the first non-digit, so "12px" gives 12 and "abc" gives 0; "5000000000"
    // saturates to INT32_MAX.
    long long number = std::strtoll(text.c_str(), nullptr, 10);
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

// An empty id passes, so it too gets no name in the index.
bool AllDigits(const std::string& id) {
    for (char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

Localizer::Localizer() = default;

Localizer::~Localizer() = default;

void Localizer::Clear() {
    mStrings.clear();
    mNameIndex.clear();
    mGroupStarts.clear();
}

Localizer::StrInfo* Localizer::GetInfo(int index) const {
    // Every reader goes through this bounds check and turns null into its default.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return mStrings[static_cast<size_t>(index)].Get();
}

const UniString& Localizer::GetString(int index) const {
    StrInfo* info = GetInfo(index);
    return info ? info->text : EmptyUniString();
}

const std::string& Localizer::GetStringId(int index) const {
    StrInfo* info = GetInfo(index);
    return info ? info->id : EmptyStdString();
}

int Localizer::FindIndex(const std::string& name) {
    // Each string takes the group of the latest start at or before its number. With "menu"
    // starting at 0 and "hud" at 3, string 4 with id "title" is found as "hud_title". Strings
    // before any group get the name "_" plus their id. For duplicate names, emplace keeps the
    // first.
    if (mNameIndex.empty()) {
        std::string group;
        int count = GetCount();
        for (int i = 0; i < count; ++i) {
            auto start = mGroupStarts.find(i);
            if (start != mGroupStarts.end())
                group = start->second;
            const std::string& id = mStrings[static_cast<size_t>(i)]->id;
            if (!AllDigits(id))
                mNameIndex.emplace(group + "_" + id, i);
        }
    }
    auto found = mNameIndex.find(name);
    return found != mNameIndex.end() ? found->second : -1;
}

const Localizer::StrValue* Localizer::FindValue(int index, const std::string& name) const {
    StrInfo* info = GetInfo(index);
    if (!info || !info->values)
        return nullptr;
    // Linear, case-insensitive search; the first match wins.
    for (const StrValue& value : *info->values)
        if (CompareNoCase(value.name.c_str(), name.c_str()) == 0)
            return &value;
    return nullptr;
}

int32_t Localizer::GetValueInt(int index, const std::string& name, int32_t defaultValue) const {
    const StrValue* value = FindValue(index, name);
    return value ? value->value : defaultValue;
}

const std::string& Localizer::GetValueText(int index, const std::string& name) const {
    const StrValue* value = FindValue(index, name);
    return value ? value->text : EmptyStdString();
}

int Localizer::GetValueCount(int index) const {
    StrInfo* info = GetInfo(index);
    return info && info->values ? static_cast<int>(info->values->size()) : 0;
}

void Localizer::SetValueInt(int index, const std::string& name, int32_t number) {
    StrInfo* info = GetInfo(index);
    if (!info)
        return;
    if (StrValue* existing = const_cast<StrValue*>(FindValue(index, name))) {
        existing->value = number;
        return;
    }
    if (!info->values)
        info->values.reset(new std::vector<StrValue>());
    // The text is the decimal form, so 7 is stored with the text "7".
    info->values->push_back(StrValue{name, FormatStd("%d", number), number});
}

void Localizer::FormatString(UniString& out, int index, const UniString& a1, const UniString& a2, const UniString& a3,
                             const UniString& a4) const {
    StrInfo* info = GetInfo(index);
    SubstituteArgs(out, info ? info->text : EmptyUniString(), a1, a2, a3, a4);
}

void Localizer::HandleDocument() {
    // Clear runs first, so a reparse never mixes old and new strings.
    GetCurrentReader()->SetKeepSpaceRuns(true);
    Clear();
    bool inGroup = false;
    while (NextElement(true)) {
        if (mElement.type == XMLElement::TYPE_START) {
            if (mElement.value == "Group") {
                if (inGroup)
                    throw KivException("Already in group.");
                inGroup = true;
                // A prefix from "DefVals" lasts only until the next group starts.
                mPrefix.clear();
                mGroup = mElement.GetAttribute("id", std::string());
                // A group without strings gives way to the next group that starts at the same number.
                mGroupStarts[GetCount()] = mGroup;
            } else if (mElement.value == "String") {
                ReadString();
            } else if (mElement.value == "DefVals") {
                mPrefix = mElement.GetAttribute("prefix", std::string());
                ExpectEndElement(true);
            } else {
                throw KivException("Unexpected Element.");
            }
        } else if (mElement.type == XMLElement::TYPE_END) {
            if (!inGroup)
                throw KivException("Unexpected end tag.");
            inGroup = false;
        } else {
            throw KivException("Unexpected Element.");
        }
    }
}

bool Localizer::ReadStringBody(UniString* text) {
    // Must be called right after a "String" start tag. The end of the document here throws rather
    // than returning false.
    if (!NextElement(true))
        throw KivException("Unexpected Element.");
    if (mElement.type == XMLElement::TYPE_END)
        return false;
    if (mElement.type != XMLElement::TYPE_TEXT)
        throw KivException("Unexpected Element.");
    *text = mElement.value;
    ExpectEndElement(true);
    return true;
}

void Localizer::ReadString() {
    std::string id = mElement.RequireAttribute("id");
    // With five strings already read, "!" becomes "5". Being all digits, it gets no name in the
    // index.
    if (id == "!")
        id = FormatStd("%d", GetCount());
    if (!id.empty() && id[0] == '@') {
        // Without the define, the body is still consumed, so parsing resumes after this string's
        // end tag and no string is added.
        if (!HasDefine(id.substr(1))) {
            UniString skipped;
            ReadStringBody(&skipped);
            return;
        }
        if (mStrings.empty())
            throw KivException("Def cannot be the first string.");
        // The platform variant takes the place (and the number) of the string just before it.
        id = mStrings.back()->id;
        mStrings.pop_back();
    }

    RefCountPtr<StrInfo> info = new StrInfo();
    mStrings.push_back(info);
    // With only "id", values stays null and GetValueCount reports 0.
    if (mElement.attributes.size() > 1) {
        for (const auto& attribute : mElement.attributes) {
            if (CompareNoCase(attribute.first.c_str(), "id") == 0)
                continue;
            std::string name = attribute.first;
            // "_count" is stored as "count"; its number comes from TextToInt.
            if (!name.empty() && name[0] == '_')
                name.erase(0, 1);
            if (!info->values)
                info->values.reset(new std::vector<StrValue>());
            info->values->push_back(StrValue{name, attribute.second, TextToInt(attribute.second)});
        }
    }
    // An empty element such as <String id="x"/> leaves the text empty.
    ReadStringBody(&info->text);
    info->id = mPrefix + id;
}

void SubstituteArgs(UniString& out, const UniString& format, const UniString& a1, const UniString& a2,
                    const UniString& a3, const UniString& a4) {
    const UniString* arguments[] = {&a1, &a2, &a3, &a4};
    // Built aside, so that the output may be the format or an argument.
    UniString result;
    // With a1 "3" and a2 "5", "%s2 of %s1" gives "5 of 3". A trailing "%" writes "%" and ends the
    // loop.
    int length = format.Length();
    int i = 0;
    while (i < length) {
        int c = format.CharAt(i);
        if (c != '%') {
            result.PushBack(static_cast<uint32_t>(c));
            ++i;
            continue;
        }
        if (i + 1 >= length || format.CharAt(i + 1) != 's') {
            result.PushBack('%');
            i += 2;
            continue;
        }
        // -1 stands for the end of the format, which takes the plain "%s" branch.
        int digit = i + 2 < length ? format.CharAt(i + 2) : -1;
        if (digit >= '1' && digit <= '4') {
            result += *arguments[digit - '1'];
            i += 3;
        } else if ((digit >= '5' && digit <= '9') || digit == ':') {
            i += 3;
        } else {
            result += a1;
            i += 2;
        }
    }
    out = result;
}

UniString SubstituteArgs(const UniString& format, const UniString& a1, const UniString& a2, const UniString& a3,
                         const UniString& a4) {
    UniString result;
    SubstituteArgs(result, format, a1, a2, a3, a4);
    return result;
}

} // namespace Lumo
