/*
 * Builds dialog controls in one look from shared images and fonts. The skin keeps each image and
 * font in a slot with an owned flag: ReplaceSlot and FreeSlot delete a slot's value only when the
 * skin owns it. Each Create method builds a widget wired to the slots it needs. DialogSkinDef
 * paints its own background, button and slider images into memory images and recolours the
 * buttons, edits and lists it creates. One process-wide skin is held in a reference-counted
 * pointer that the install and release functions replace.
 */
#include "widget/DialogSkin.h"
#include "app/LumoAppBase.h"
#include "base/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/SmallSystemFont.h"
#include "widget/ComboBox.h"
#include "widget/Dialog.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"
#include "widget/ScrollbarWidget.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleLabel.h"
#include "widget/Slider.h"

namespace Lumo {

namespace {

template <class T> void ReplaceSlot(T*& slot, bool& owned, T* value, bool ownsValue) {
    // The old value is deleted only if the skin owns it and it differs from the new one, so
    // setting the same pointer again never frees it.
    if (owned && slot != value)
        delete slot;
    slot = value;
    owned = ownsValue;
}

template <class T> void FreeSlot(T*& slot, bool& owned) {
    // Borrowed values are left alone. The slot always ends up null and not owned.
    if (owned)
        delete slot;
    slot = nullptr;
    owned = false;
}

// A transparent image of the size with a name that tells it was painted, not loaded.
MemoryImage* NewPaintedImage(const char* name, int width, int height) {
    auto* image = new MemoryImage(gApp);
    image->Create(width, height);
    image->mFileName = name;
    return image;
}

} // namespace

DialogSkinInst::~DialogSkinInst() = default;

// The base hooks do nothing, so an instance overrides only the ones it needs.
void DialogSkinInst::Update() {}

void DialogSkinInst::BeforeDraw(Graphics*) {}

void DialogSkinInst::AfterDraw(Graphics*) {}

void DialogSkinInst::Resize(int, int, int, int) {}

bool GetButtonCelRects(const Image& image, Rect& normal, Rect& over, Rect& down) {
    const int rows = image.mRows;
    // One or three rows are read as three equal horizontal strips stacked vertically. A 33x72
    // image gives 33x24 cels at y 0, 24 and 48.
    if (rows == 1 || rows == 3) {
        const int celHeight = image.GetHeight() / 3;
        const int width = image.GetWidth();
        normal = Rect(0, 0, width, celHeight);
        over = Rect(0, celHeight, width, celHeight);
        down = Rect(0, 2 * celHeight, width, celHeight);
        return true;
    }
    if (rows == 2) {
        // Two rows use cel 0 for both normal and over, and cel 1 for down. Any other row count
        // returns false and leaves the rectangles as they were.
        normal = image.GetCelRect(0);
        over = normal;
        down = image.GetCelRect(1);
        return true;
    }
    return false;
}

DialogSkin::DialogSkin() = default;

DialogSkin::~DialogSkin() {
    // Only the slots the skin owns are deleted, and borrowed resources stay with their owners.
    FreeSlot(headerFont, ownsHeaderFont);
    FreeSlot(controlFont, ownsControlFont);
    FreeSlot(textFont, ownsTextFont);
    FreeSlot(listBackgroundImage, ownsListBackgroundImage);
    FreeSlot(extraImage, ownsExtraImage);
    FreeSlot(checkboxImage, ownsCheckboxImage);
    FreeSlot(sliderThumbImage, ownsSliderThumbImage);
    FreeSlot(sliderTrackImage, ownsSliderTrackImage);
    FreeSlot(buttonImage, ownsButtonImage);
    FreeSlot(backgroundImage, ownsBackgroundImage);
}

DialogButton* DialogSkin::CreateButton(int id, ButtonListener* listener, const UniString& label, Font* font) {
    // Going through the virtual CreateDialogButton lets a derived skin supply its own button type.
    // A null font falls back to the control font.
    DialogButton* button = CreateDialogButton(buttonImage, id, listener);
    button->SetFont(font ? font : controlFont);
    button->label = label;
    // When cel rectangles are found, the button is sized to one cel. Otherwise its size is left to
    // the caller.
    if (buttonImage && GetButtonCelRects(*buttonImage, button->normalRect, button->overRect, button->downRect))
        button->Resize(0, 0, button->normalRect.width, button->normalRect.height);
    button->pressSound = clickSound;
    return button;
}

DialogButton* DialogSkin::CreateImageButton(int id, ButtonListener* listener, Image* image, const UniString& label,
                                            Font* font) {
    // The skin's image is swapped in only for this call and then restored, so the slot and its
    // owned flag are unchanged afterwards.
    Image* own = buttonImage;
    buttonImage = image;
    DialogButton* button = CreateButton(id, listener, label, font);
    buttonImage = own;
    return button;
}

SimpleCheckbox* DialogSkin::CreateCheckbox(const UniString& label, int id, CheckboxListener* listener) {
    // The checkbox uses the skin's checkbox image and shares the skin's click sound.
    auto* box = new SimpleCheckbox(label, id, listener, checkboxImage);
    box->toggleSound = clickSound;
    return box;
}

SimpleCheckbox* DialogSkin::CreateRadioCheckbox(const UniString& label, int id, CheckboxListener* listener) {
    SimpleCheckbox* box = CreateCheckbox(label, id, listener);
    box->radioStyle = true;
    return box;
}

ComboBox* DialogSkin::CreateComboBox(int id, ListListener* listener) {
    // The combo box and the list box receive the skin itself rather than single resources.
    return new ComboBox(id, listener, this);
}

EditWidget* DialogSkin::CreateEdit(int id, EditListener* listener) {
    auto* edit = new EditWidget(id, listener);
    edit->SetFont(controlFont);
    // The height fits the control font plus 4 pixels, or 4 with no font. A width of 0 is left for
    // the caller to set.
    edit->Resize(0, 0, 0, controlFont ? controlFont->GetHeight() + 4 : 4);
    return edit;
}

Slider* DialogSkin::CreateSlider(int id, SliderListener* listener) {
    auto* slider = new Slider(sliderTrackImage, sliderThumbImage, id, listener);
    if (sliderThumbImage)
        slider->Resize(0, 0, 0, sliderThumbImage->GetHeight());
    return slider;
}

SimpleLabel* DialogSkin::CreateLabel(const UniString& text, Font* font) {
    return new SimpleLabel(font ? font : controlFont, text);
}

Listbox* DialogSkin::CreateListbox(int id, ListListener* listener) {
    return new Listbox(id, listener, this);
}

ListWidget* DialogSkin::CreateListWidget(int id, ListListener* listener) {
    return new ListWidget(id, controlFont, listener);
}

ScrollbarWidget* DialogSkin::CreateScrollbar(int id, ScrollListener* listener) {
    auto* bar = new ScrollbarWidget(id, listener);
    // Scrollbars are 16 pixels wide, and their length is left to the caller.
    bar->Resize(0, 0, 16, 0);
    return bar;
}

DialogButton* DialogSkin::CreateDialogButton(Image* image, int id, ButtonListener* listener) {
    return new DialogButton(image, id, listener);
}

void DialogSkin::OnDialogCreated(SimpleDialog*) {}

void DialogSkin::FitDialog(Dialog*) {}

void DialogSkin::SetBackgroundImage(Image* image, bool owned) {
    // Passing owned as true hands the image to the skin, which deletes it on replacement or
    // destruction.
    ReplaceSlot(backgroundImage, ownsBackgroundImage, image, owned);
}

void DialogSkin::SetButtonImage(Image* image, bool owned) {
    ReplaceSlot(buttonImage, ownsButtonImage, image, owned);
}

void DialogSkin::SetSliderTrackImage(Image* image, bool owned) {
    ReplaceSlot(sliderTrackImage, ownsSliderTrackImage, image, owned);
}

void DialogSkin::SetSliderThumbImage(Image* image, bool owned) {
    ReplaceSlot(sliderThumbImage, ownsSliderThumbImage, image, owned);
}

void DialogSkin::SetCheckboxImage(Image* image, bool owned) {
    ReplaceSlot(checkboxImage, ownsCheckboxImage, image, owned);
}

void DialogSkin::SetExtraImage(Image* image, bool owned) {
    ReplaceSlot(extraImage, ownsExtraImage, image, owned);
}

void DialogSkin::SetListBackgroundImage(Image* image, bool owned) {
    ReplaceSlot(listBackgroundImage, ownsListBackgroundImage, image, owned);
}

void DialogSkin::SetTextFont(Font* font, bool owned) {
    ReplaceSlot(textFont, ownsTextFont, font, owned);
}

void DialogSkin::SetControlFont(Font* font, bool owned) {
    ReplaceSlot(controlFont, ownsControlFont, font, owned);
}

void DialogSkin::SetHeaderFont(Font* font, bool owned) {
    ReplaceSlot(headerFont, ownsHeaderFont, font, owned);
}

DialogSkinDef::DialogSkinDef() {
    // Every font and image made here is passed as owned, so the skin's destructor frees them.
    SetHeaderFont(NewSystemFont("Arial", 14, false), true);
    SetTextFont(NewSystemFont("Tahoma", 8, false), true);
    SetControlFont(NewSystemFont("Arial", 10, false), true);
    const Color white(255, 255, 255);
    {
        MemoryImage* background = NewPaintedImage("@DialogBack.png", 100, 100);
        Graphics g(background);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, 100, 100);
        g.SetColor(white);
        // The outline is drawn one pixel smaller than the fill, as the button cels and the thumb
        // are.
        g.DrawRect(0, 0, 99, 99);
        SetBackgroundImage(background, true);
    }
    {
        // One row of three 24-pixel cels: normal dark grey, over mid grey, down white.
        MemoryImage* button = NewPaintedImage("@DialogButton.png", 33, 72);
        Graphics g(button);
        const Color faces[3] = {Color(64, 64, 64), Color(128, 128, 128), Color(255, 255, 255)};
        for (int i = 0; i < 3; ++i) {
            g.SetColor(faces[i]);
            g.FillRect(0, 24 * i, 33, 24);
            g.SetColor(white);
            g.DrawRect(0, 24 * i, 32, 23);
        }
        SetButtonImage(button, true);
    }
    {
        // A 30x4 track: the middle 20 columns are white on top and grey below, with 5 transparent
        // pixels at each end.
        MemoryImage* track = NewPaintedImage("@Slider.png", 30, 4);
        Graphics g(track);
        g.SetColor(white);
        g.FillRect(5, 0, 20, 2);
        g.SetColor(Color(128, 128, 128));
        g.FillRect(5, 2, 20, 2);
        SetSliderTrackImage(track, true);
    }
    {
        // A 24x24 dark blue thumb with a white outline. Its height becomes the slider height in
        // CreateSlider.
        MemoryImage* thumb = NewPaintedImage("@SliderThumb.png", 24, 24);
        Graphics g(thumb);
        g.SetColor(Color(0, 0, 128));
        g.FillRect(0, 0, 24, 24);
        g.SetColor(white);
        g.DrawRect(0, 0, 23, 23);
        SetSliderThumbImage(thumb, true);
    }
}

DialogSkinDef::~DialogSkinDef() = default;

DialogButton* DialogSkinDef::CreateButton(int id, ButtonListener* listener, const UniString& label, Font* font) {
    DialogButton* button = DialogSkin::CreateButton(id, listener, label, font);
    // These colours override the button's default table and add entries 6 and 7, which Draw uses
    // only when they exist.
    button->SetColor(0, Color(255, 255, 255));
    button->SetColor(1, Color(0, 0, 0));
    button->SetColor(7, Color(128, 128, 128));
    button->SetColor(6, Color(0, 0, 0));
    return button;
}

EditWidget* DialogSkinDef::CreateEdit(int id, EditListener* listener) {
    EditWidget* edit = DialogSkin::CreateEdit(id, listener);
    // Five colour entries replace the edit's table in index order.
    const int colours[5][3] = {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {0, 0, 128}, {255, 255, 255}};
    for (int i = 0; i < 5; ++i)
        edit->SetColor(i, Color(colours[i][0], colours[i][1], colours[i][2]));
    return edit;
}

ListWidget* DialogSkinDef::CreateListWidget(int id, ListListener* listener) {
    ListWidget* list = DialogSkin::CreateListWidget(id, listener);
    // Six colour entries replace the list's table in index order.
    const int colours[6][3] = {{0, 0, 64}, {0, 0, 0}, {255, 255, 0}, {255, 255, 255}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 6; ++i)
        list->SetColor(i, Color(colours[i][0], colours[i][1], colours[i][2]));
    return list;
}

RefCountPtr<DialogSkin>& CurrentDialogSkin() {
    // A function-local static, so the holder exists from the first call, and every caller sees the
    // same skin.
    static RefCountPtr<DialogSkin> current;
    return current;
}

void InstallDefaultDialogSkin() {
    // Replaces any skin already installed, through the reference-counted pointer.
    CurrentDialogSkin() = new DialogSkinDef();
}

void ReleaseDialogSkin() {
    // Clears the shared pointer, releasing its reference to the current skin.
    CurrentDialogSkin() = nullptr;
}

} // namespace Lumo
