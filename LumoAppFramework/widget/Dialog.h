// A framed widget with a header, lines, a footer and up to two buttons (ids 1000 and 1001) that reports the
// chosen button to its DialogListener together with its own id; callers may also wait for the result.
#pragma once

#include "base/UniString.h"
#include "widget/ButtonListener.h"
#include "widget/Widget.h"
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
    // Button ids from the first up to this one close the dialog and reach the listener.
    static constexpr int kLastResultButtonId = 1002;

    Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool isModal, const UniString& headerText,
           const UniString& linesText, const UniString& footerText, int mode);
    ~Dialog() override;

    virtual int GetPreferredHeight(int preferredWidth);
    virtual bool IsModal();
    // Runs nested steps of the application loop until a button closes the dialog or it leaves the widget
    // manager; returns the result (kNoResult when the loop stopped first). The dialog is not freed before the
    // wait returns, even when it is killed meanwhile.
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
    // The loop's step depth where the outermost wait on this dialog was called; -1 while nobody waits.
    int waitDepth = -1;
};

} // namespace Lumo
