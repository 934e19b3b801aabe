// A framed widget with a header, lines, a footer and up to two buttons (ids 1000 and 1001) that reports the
// chosen button to its DialogListener together with its own id; callers may also wait for the result.
#pragma once

#include "ButtonListener.h"
#include "UniString.h"
#include "Widget.h"
#include <climits>

namespace Lumo {

class DialogListener;
class Image;

class Dialog : public Widget, public ButtonListener {
public:
    // The result of a dialog no button has closed yet.
    static constexpr int kNoResult = INT_MAX;
    static constexpr int kFirstButtonId = 1000;
    static constexpr int kSecondButtonId = 1001;

    Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool isModal, const UniString& headerText,
           const UniString& linesText, const UniString& footerText, int mode);
    ~Dialog() override;

    virtual int GetPreferredHeight(int preferredWidth);
    virtual bool IsModal();
    // Runs nested steps of the application loop until a button closes the dialog or it leaves the widget
    // manager; returns the result.
    virtual int WaitForResult(bool autoKill = false);

    void OnPress(int buttonId) override;
    void OnClick(int buttonId) override;

    DialogListener* listener;
    Widget* focusWidget = nullptr;
    Image* componentImage;
    Image* buttonImage;
    UniString header;
    UniString lines;
    UniString footer;
    int buttonMode;
    int id;
    bool modal;
    int result = kNoResult;
};

} // namespace Lumo
