// Values of the descriptor command language: one word (SingleDataElement) or a parenthesised list of values
// (ListDataElement), which owns its items; lists nest.
#pragma once
#include "base/UniString.h"

#include <vector>

namespace Lumo {

class DataElement {
public:
    DataElement() = default;
    virtual ~DataElement();
    // A new deep copy of the element, owned by the caller.
    virtual DataElement* Duplicate() const = 0;

    bool isList = false;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

class SingleDataElement : public DataElement {
public:
    SingleDataElement() = default;
    // Each byte of the zero-terminated text is one 8-bit code; null gives an empty value.
    explicit SingleDataElement(const char* text);
    explicit SingleDataElement(const UniString& text);
    DataElement* Duplicate() const override;

    // The word as the tokeniser read it, quote characters included.
    UniString value;
};

class ListDataElement : public DataElement {
public:
    ListDataElement();
    // Deep copy: a Duplicate of every item of the other, in order.
    ListDataElement(const ListDataElement& other);
    // Replaces the items by duplicates of the other's. The copies are made before the old items go, so a list
    // assigned to itself, or to one of its own nested lists, keeps a sound copy.
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override;

    // Deletes every item and empties the list.
    void Clear();

    // Owned: deleted with the list, or when it is assigned to or cleared.
    std::vector<DataElement*> elements;
};

} // namespace Lumo
