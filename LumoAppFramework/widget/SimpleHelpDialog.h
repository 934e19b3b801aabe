// Two small skinned dialogs: SimpleHelpDialog shows text in up to three columns with an Ok button;
// SimpleInputDialog asks for one line of text, which SimpleInputBox waits for and may remember in the settings.
#pragma once

#include "widget/EditListener.h"
#include "widget/SimpleDialog.h"
#include <string>
#include <vector>

namespace Lumo {

class EditWidget;

class SimpleHelpDialog : public SimpleDialog {
public:
    SimpleHelpDialog(int dialogId, const UniString& headerText);
    ~SimpleHelpDialog() override;

    void Draw(Graphics* g) override;
    // Clamped to 0..2.
    void SetColumn(int column);
    void AddLine(const UniString& text);
    // Sizes the dialog to its columns (centred on the screen when asked).
    void FitToText(bool centre);

    int currentColumn = 0;
    int columnWidths[3] = {0, 0, 0};
    std::vector<UniString> columns[3];
};

class SimpleInputDialog : public SimpleDialog, public EditListener {
public:
    // A first button must exist (button modes 1 to 3): the edit field stands above it.
    SimpleInputDialog(int dialogId, bool isModal, const UniString& headerText, const UniString& linesText,
                      const UniString& footerText, int mode);
    ~SimpleInputDialog() override;

    void AttachToManager(WidgetManager* widgetManager) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    int GetPreferredHeight(int preferredWidth) override;
    // The first button with a remember key writes the text to the settings first.
    void ButtonClick(int buttonId) override;
    // Enter in the field is the first button.
    void OnEditEnter(int editId, const UniString& text) override;

    UniString GetText();
    // The key becomes "SimpleInputDialog_" + name; a remembered text fills the field, all selected.
    void SetRememberKey(const std::string& name);

    EditWidget* edit;
    std::string rememberKey;
};

// A modal input box waited on: true when it closed with Ok, and then the text is the field's. A non-empty
// incoming text wins over a remembered one.
bool SimpleInputBox(UniString& text, const UniString& header, const UniString& lines, int justification,
                    const std::string& rememberName, int width);

} // namespace Lumo
