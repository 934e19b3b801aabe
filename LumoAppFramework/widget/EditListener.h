// What an edit field asks its listener before keys, characters and changes take effect, and tells it on Enter.
// Every question defaults to yes.
#pragma once

#include "base/UniString.h"

namespace Lumo {

class EditListener {
public:
    virtual void OnEditEnter(int id, const UniString& text) = 0;
    // False swallows the key, Tab navigation included.
    virtual bool AllowKeyDown(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // False swallows the typed character.
    virtual bool AllowKeyChar(int id, int character) {
        (void)id;
        (void)character;
        return true;
    }
    // False keeps the field from acting on an editing key.
    virtual bool AllowEditKey(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // Asked for each character about to be inserted, typed or pasted.
    virtual bool AllowInsertChar(int id, int character) {
        (void)id;
        (void)character;
        return true;
    }
    // False undoes the change just made.
    virtual bool AllowTextChange(int id, const UniString& newText) {
        (void)id;
        (void)newText;
        return true;
    }

protected:
    ~EditListener() = default;
};

} // namespace Lumo
