// What an edit field asks its listener before keys, characters and changes take effect, and tells it on Enter.
// The field holds a plain pointer to it and calls it on the main thread as keys reach the field (it has the
// keyboard focus, or its dialog passes keys on), with its id, the platform's key codes and characters as UTF-16
// units. Every question defaults to yes.
#pragma once

#include "base/UniString.h"

namespace Lumo {

class EditListener {
public:
    // Enter went down in the field (if AllowKeyDown and AllowEditKey let it); text is the field's text.
    virtual void OnEditEnter(int id, const UniString& text) = 0;
    // Asked first for every key that goes down in the field; false swallows the key, Tab navigation included.
    virtual bool AllowKeyDown(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // Asked for every typed character, the Ctrl shortcuts included (1 select all, 3 copy, 22 paste, 24 cut,
    // 26 undo); false swallows it.
    virtual bool AllowKeyChar(int id, int character) {
        (void)id;
        (void)character;
        return true;
    }
    // Asked after AllowKeyDown for every key outside the codes 65-89 (Enter, Backspace, Delete, Home, End, the
    // arrows...); false keeps the field from acting on it (the Tab navigation still runs).
    virtual bool AllowEditKey(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // Asked for each drawable character about to be inserted, typed or pasted; false leaves that one out.
    virtual bool AllowInsertChar(int id, int character) {
        (void)id;
        (void)character;
        return true;
    }
    // Asked after every key or character the field acted on, with its text as it now stands (changed or not);
    // false puts the text, cursor and selection back as they were before it.
    virtual bool AllowTextChange(int id, const UniString& newText) {
        (void)id;
        (void)newText;
        return true;
    }

protected:
    // Listeners are never deleted through this interface.
    ~EditListener() = default;
};

} // namespace Lumo
