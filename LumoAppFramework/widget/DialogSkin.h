// The look of every skinned dialog and of the controls inside one: images, fonts and a click sound, and the
// factory that builds controls dressed in them. One skin is current at a time; DialogSkinDef paints its own.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"
#include "base/UniString.h"
#include "widget/Insets.h"

namespace Lumo {

class ButtonListener;
class CheckboxListener;
class ComboBox;
class Dialog;
class DialogButton;
class EditListener;
class EditWidget;
class Font;
class Graphics;
class Image;
class ListListener;
class ListWidget;
class Listbox;
class ScrollListener;
class ScrollbarWidget;
class SimpleCheckbox;
class SimpleDialog;
class SimpleLabel;
class Slider;
class SliderListener;

// The per-dialog decoration a skin may attach to one dialog. The base does nothing.
class DialogSkinInst : public RefCount {
public:
    ~DialogSkinInst() override;
    virtual void Update();
    virtual void BeforeDraw(Graphics* g);
    virtual void AfterDraw(Graphics* g);
    virtual void Resize(int x, int y, int width, int height);
};

// The normal, over and down areas of a dialog button image, by its cel rows: 1 or 3 rows give three cels of a
// third of the height each, stacked; 2 rows give cel 0 for normal and over and cel 1 for down. Any other row
// count gives false and leaves the rectangles alone: such a button draws its whole image.
bool GetButtonCelRects(const Image& image, Rect& normal, Rect& over, Rect& down);

class DialogSkin : public RefCount {
public:
    DialogSkin();
    ~DialogSkin() override;
    DialogSkin(const DialogSkin&) = delete;
    DialogSkin& operator=(const DialogSkin&) = delete;

    // The factory: every widget is new, owned by the caller and not yet added anywhere.
    // A dialog button from the button image, in the font (the control font when none), its cels set from the
    // button image's rows and sized to one cel, pressing with the click sound.
    virtual DialogButton* CreateButton(int id, ButtonListener* listener, const UniString& label, Font* font);
    // A check box with its label; the radio form marks the checked state with a filled square.
    virtual SimpleCheckbox* CreateCheckbox(const UniString& label, int id, CheckboxListener* listener);
    virtual SimpleCheckbox* CreateRadioCheckbox(const UniString& label, int id, CheckboxListener* listener);
    virtual ComboBox* CreateComboBox(int id, ListListener* listener);
    // An edit field in the control font, control font height + 4 high.
    virtual EditWidget* CreateEdit(int id, EditListener* listener);
    // A slider from the track and thumb images, as high as the thumb image.
    virtual Slider* CreateSlider(int id, SliderListener* listener);
    // A label in the font, or the control font when none.
    virtual SimpleLabel* CreateLabel(const UniString& text, Font* font);
    virtual Listbox* CreateListbox(int id, ListListener* listener);
    virtual ListWidget* CreateListWidget(int id, ListListener* listener);
    // A scroll bar 16 pixels wide.
    virtual ScrollbarWidget* CreateScrollbar(int id, ScrollListener* listener);
    virtual DialogButton* CreateDialogButton(Image* image, int id, ButtonListener* listener);
    // Hook at the end of every skinned dialog's constructor. Base: nothing.
    virtual void OnDialogCreated(SimpleDialog* dialog);
    // Hook an application calls once a dialog's text and buttons are final. Base: nothing.
    virtual void FitDialog(Dialog* dialog);
    // CreateButton with another image in place of the button image for this one call.
    DialogButton* CreateImageButton(int id, ButtonListener* listener, Image* image, const UniString& label, Font* font);

    // Each setter replaces one slot; an owned previous content is deleted (unless it is the new one).
    void SetBackgroundImage(Image* image, bool owned);
    void SetButtonImage(Image* image, bool owned);
    void SetSliderTrackImage(Image* image, bool owned);
    void SetSliderThumbImage(Image* image, bool owned);
    void SetCheckboxImage(Image* image, bool owned);
    void SetExtraImage(Image* image, bool owned);
    void SetListBackgroundImage(Image* image, bool owned);
    void SetTextFont(Font* font, bool owned);
    void SetControlFont(Font* font, bool owned);
    void SetHeaderFont(Font* font, bool owned);

    Image* backgroundImage = nullptr;
    bool ownsBackgroundImage = false;
    Image* buttonImage = nullptr;
    bool ownsButtonImage = false;
    Image* sliderTrackImage = nullptr;
    bool ownsSliderTrackImage = false;
    Image* sliderThumbImage = nullptr;
    bool ownsSliderThumbImage = false;
    // Two cels stacked vertically: checked above, unchecked below.
    Image* checkboxImage = nullptr;
    bool ownsCheckboxImage = false;
    // Left to the application's skins.
    Image* extraImage = nullptr;
    bool ownsExtraImage = false;
    // Dialog lines.
    Font* textFont = nullptr;
    bool ownsTextFont = false;
    // Buttons, labels, check boxes, edit fields and lists.
    Font* controlFont = nullptr;
    bool ownsControlFont = false;
    Font* headerFont = nullptr;
    bool ownsHeaderFont = false;
    // The sound id of the buttons and check boxes it builds; -1 for none.
    int clickSound = -1;
    // The framed background of the list boxes it builds (none in the default skin), and how far that frame
    // reaches beyond the list on each side.
    Image* listBackgroundImage = nullptr;
    bool ownsListBackgroundImage = false;
    Insets listInsets;
};

// The framework's skin: system fonts and images painted in memory, so that dialogs work before any art is loaded.
class DialogSkinDef : public DialogSkin {
public:
    DialogSkinDef();
    ~DialogSkinDef() override;
    // As the base, in the default skin's colours.
    DialogButton* CreateButton(int id, ButtonListener* listener, const UniString& label, Font* font) override;
    EditWidget* CreateEdit(int id, EditListener* listener) override;
    ListWidget* CreateListWidget(int id, ListListener* listener) override;
};

// The current skin (empty until one is installed); dialogs take their own reference when they are built.
RefCountPtr<DialogSkin>& CurrentDialogSkin();
// Makes a DialogSkinDef current, releasing the previous skin.
void InstallDefaultDialogSkin();
// Releases the current skin and leaves none.
void ReleaseDialogSkin();

} // namespace Lumo
