/*
 * Implements the descriptor values. Lists own their items through raw pointers, so a copy
 * duplicates each item through its virtual Duplicate, and each path that drops items deletes them
 * through DeleteAll.
 */
#include "base/DataElement.h"

namespace Lumo {

namespace {

// Deletes each item and leaves the vector empty, so a later DeleteAll of the same vector frees
// nothing twice.
void DeleteAll(std::vector<DataElement*>& items) {
    for (DataElement* item : items) {
        delete item;
    }
    items.clear();
}

std::vector<DataElement*> DuplicateAll(const std::vector<DataElement*>& items) {
    std::vector<DataElement*> copies;
    copies.reserve(items.size());
    // If a Duplicate throws, the copies made so far are deleted before the exception goes on, so
    // nothing leaks and the source list is untouched.
    try {
        for (const DataElement* item : items) {
            copies.push_back(item->Duplicate());
        }
    } catch (...) {
        DeleteAll(copies);
        throw;
    }
    return copies;
}

} // namespace

DataElement::~DataElement() = default;

SingleDataElement::SingleDataElement(const char* text) : value(text != nullptr ? text : "") {}

SingleDataElement::SingleDataElement(const UniString& text) : value(text) {}

DataElement* SingleDataElement::Duplicate() const {
    return new SingleDataElement(value);
}

ListDataElement::ListDataElement() {
    isList = true;
}

ListDataElement::ListDataElement(const ListDataElement& other)
    : DataElement(other), elements(DuplicateAll(other.elements)) {
    isList = true;
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    std::vector<DataElement*> copies = DuplicateAll(other.elements);
    std::vector<DataElement*> old;
    old.swap(elements);
    // The new items are in place before any old item is deleted, so a throw from DuplicateAll
    // above leaves this list unchanged.
    elements.swap(copies);
    DeleteAll(old);
    return *this;
}

ListDataElement::~ListDataElement() {
    DeleteAll(elements);
}

DataElement* ListDataElement::Duplicate() const {
    return new ListDataElement(*this);
}

void ListDataElement::Clear() {
    // The list stays usable, and its destructor later finds nothing left to free.
    DeleteAll(elements);
}

} // namespace Lumo
