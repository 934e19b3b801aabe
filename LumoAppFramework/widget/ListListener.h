// What a list reports to its listener: choices, hilite changes, removal, and owner drawing of lines.
#pragma once

#include "base/UniString.h"

namespace Lumo {

class Graphics;

class ListListener {
public:
    // A line was clicked or chosen by key; the listener decides whether to select it.
    virtual void OnListSelect(int id, int line, int clickCount) = 0;
    virtual void OnListRemoved(int id) { (void)id; }
    virtual void OnDrawLine(Graphics* g, int id, int line, int lineY, const UniString& text, int textX, int textY) {
        (void)g;
        (void)id;
        (void)line;
        (void)lineY;
        (void)text;
        (void)textX;
        (void)textY;
    }
    // -1 means no line.
    virtual void OnHiliteChanged(int id, int oldLine, int newLine) {
        (void)id;
        (void)oldLine;
        (void)newLine;
    }
    virtual void OnSelectionSet(int id) { (void)id; }

protected:
    ~ListListener() = default;
};

} // namespace Lumo
