// What a list reports to its listener: choices, hilite changes, removal, and owner drawing of lines. The list
// (or the drop-down list and the list dialog that pass its reports on) holds a plain pointer to it and calls it on
// the main thread, with its id and line indices from 0 (-1 means no line).
#pragma once

#include "base/UniString.h"

namespace Lumo {

class Graphics;

class ListListener {
public:
    // A line was pressed with any mouse button (clickCount 2 for a double click) or touched (2 for a double tap):
    // the line under the pointer, or the hilited line on a list with hover hiliting. The list does not select it;
    // the listener decides (SetSelect).
    virtual void OnListSelect(int id, int line, int clickCount) = 0;
    // The list left the widget manager; a drop-down list also reports its popup closing. Base: nothing.
    virtual void OnListRemoved(int id) { (void)id; }
    // Owner drawing: the list's Draw hands each visible line to the listener after filling its background, with
    // g in the list's coordinates, its font set and clipped to the text area; lineY is the line's top and
    // (textX, textY) the baseline point where the list would draw the text (0, lineY for an empty text).
    // Base: nothing, so the line stays empty.
    virtual void OnDrawLine(Graphics* g, int id, int line, int lineY, const UniString& text, int textX, int textY) {
        (void)g;
        (void)id;
        (void)line;
        (void)lineY;
        (void)text;
        (void)textX;
        (void)textY;
    }
    // The line under the pointer changed on a list with hover hiliting, or the pointer left it (newLine -1);
    // -1 means no line. Base: nothing.
    virtual void OnHiliteChanged(int id, int oldLine, int newLine) {
        (void)id;
        (void)oldLine;
        (void)newLine;
    }
    // SetSelect ran: by the program, a list dialog taking a pressed line, or the Up and Down keys on a list with
    // arrow keys; the list's select holds the line. Base: nothing.
    virtual void OnSelectionSet(int id) { (void)id; }

protected:
    // Listeners are never deleted through this interface.
    ~ListListener() = default;
};

} // namespace Lumo
