// A one-line selector: it shows the chosen line (or an edit field holding it), and a click opens a PopupList
// below it, a list box shown as the widget manager's popup, from which a line is picked.
#pragma once

#include "widget/ButtonListener.h"
#include "widget/EditListener.h"
#include "widget/Insets.h"
#include "widget/ListListener.h"
#include "widget/Widget.h"

namespace Lumo {

class ButtonWidget;
class DialogSkin;
class EditWidget;
class Font;
class Listbox;
class ListWidget;

class PopupList : public Widget, public ListListener {
public:
    PopupList(int popupId, ListListener* popupListener, DialogSkin* skin);
    ~PopupList() override;

    void DetachFromManager(WidgetManager* widgetManager) override;
    void Draw(Graphics* g) override;
    void LostFocus() override;
    // Escape closes it; other keys are ignored.
    void KeyDown(int key) override;
    void MouseWheel(int delta) override;
    void OnListSelect(int listId, int line, int clickCount) override;
    void OnDrawLine(Graphics* g, int listId, int line, int lineY, const UniString& text, int textX, int textY) override;

    // Opens it as the manager's popup at (px, py), at most pheight high (limited to its lines), kept 4 pixels
    // inside the manager and moved off the avoid rectangle when it would cover it.
    void Show(WidgetManager* widgetManager, int px, int py, int pwidth, int pheight, const Rect* avoid);
    void Close();

    void Clear();
    int AddLine(const UniString& text, bool sorted);
    void SetLine(int index, const UniString& text);
    UniString GetLine(int index);
    void SetLineData(int index, int value);
    int GetLineData(int index);
    void SetLineCount(int n);
    void SetSelection(int index);
    void SetFont(Font* newFont);
    void SetTitle(const UniString& text);

    ListWidget* list;
    Listbox* listbox;
    int id;
    ListListener* listener;
    bool open = false;
    UniString title;
    int titleHeight = 20;
};

class ComboBox : public Widget, public ListListener, public ButtonListener, public EditListener {
public:
    ComboBox(int boxId, ListListener* boxListener, DialogSkin* skin);
    ~ComboBox() override;

    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void OnPress(int buttonId) override;
    void OnListSelect(int listId, int line, int clickCount) override;
    void OnListRemoved(int listId) override;
    void OnDrawLine(Graphics* g, int listId, int line, int lineY, const UniString& text, int textX, int textY) override;
    void OnEditEnter(int editId, const UniString& text) override;

    // Once only: an edit field from the skin shows the chosen line.
    void CreateEdit(DialogSkin* skin, EditListener* editListener);
    void SetButton(ButtonWidget* button);
    void SetArrowShown(bool shown);
    void Clear();
    int AddLine(const UniString& text, bool sorted);
    UniString GetSelectedText();
    UniString GetEditText();
    void SetSelection(int index);
    void SelectText(const UniString& text);
    void SetFont(Font* newFont);
    void TogglePopup();

    PopupList* popup;
    EditWidget* edit = nullptr;
    ListListener* listener;
    ButtonWidget* arrowButton = nullptr;
    bool arrowShown = true;
    int id;
    int selected = 0;
    // The update count when the popup last closed, so that the press that closed it does not reopen it.
    int closedAt = -1;
    Image* backgroundImage = nullptr;
    Insets textInsets;
    int buttonGap = 0;
    int popupGap = 0;
    int clickSound = -1;
    int popupMaxHeight = 200;
    bool copySelectionIntoEdit = true;

private:
    // The width left of the arrow button.
    int TextAreaWidth();
    void PutIntoEdit(const UniString& text);
};

} // namespace Lumo
