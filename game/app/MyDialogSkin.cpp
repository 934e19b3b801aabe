/*
 * Builds the game's dialog widgets by taking the base skin's widgets, or making its own, and
 * setting their pictures, colours, offsets and margins. OnDialogCreated gives each new dialog its
 * own MyDialogSkinInst and then widens the dialog to fit its title. While its dialog is topmost,
 * that instance advances the flicker of two neon side bars on each update. After the dialog draws,
 * the instance adds the bars and a star on each side of the title. The button for
 * BUTTON_SOCIAL_POST draws an icon to the left of its label.
 */
#include "game/app/MyDialogSkin.h"

#include "game/model/GameIds.h"

#include "app/LumoAppBase.h"
#include "game/model/GameGlobals.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleDialog.h"
#include "widget/SimpleLabel.h"
#include "widget/SimpleScrollbar.h"
#include "widget/Slider.h"

#include <algorithm>
#include <list>

namespace Mervale {

namespace {

// Ignores any bits above the low 24: 0xAB4D0F gives (171, 77, 15, 255).
Lumo::Color Opaque(unsigned rgb) {
    return Lumo::Color(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), 255);
}

// An arrow button of the skin's scroll bar: nothing in the normal state, cel 0 under the pointer, cel 1 pressed.
void DressArrowButton(Lumo::ButtonWidget* button, Lumo::Image* arrow, int offsetX, int offsetY) {
    // When either is missing the button keeps the defaults it was created with.
    if (button == nullptr || arrow == nullptr)
        return;
    button->buttonImage = arrow;
    button->normalRect = Lumo::Rect(0, 0, 1, 0);
    button->overRect = arrow->GetCelRect(0);
    button->downRect = arrow->GetCelRect(1);
    button->imageOffsetX = offsetX;
    button->imageOffsetY = offsetY;
    button->SetHandCursor(true);
}

} // namespace

MyDialogSkin::MyDialogSkin() {
    backgroundImage = IMAGE_DIALOG_BACK;
    buttonImage = UseLargeDialogLayout() ? IMAGE_DIALOG_BUTTON_BIG : IMAGE_DIALOG_BUTTON;
    sliderTrackImage = IMAGE_SLIDER_BAR;
    sliderThumbImage = IMAGE_SLIDER;
    checkboxImage = IMAGE_CHECKBOX;
    listBackgroundImage = IMAGE_DIALOG_INNER_WINDOW;
    textFont = IsLargeScreenLayout() ? FONT_LABEL : FONT_SMALL;
    controlFont = FONT_LABEL;
    headerFont = FONT_TITLE;
    clickSound = SOUND_BUTTON_CLICK;
}

Lumo::DialogButton* MyDialogSkin::CreateButton(int id, Lumo::ButtonListener* listener, const Lumo::UniString& label,
                                               Lumo::Font* font) {
    // In localised play, a button that gets no font and uses the normal-size button image takes
    // the small label font; large buttons keep the default.
    if (LocalizeSwitch && font == nullptr && buttonImage != IMAGE_DIALOG_BUTTON_BIG)
        font = FONT_LABEL_SMALL;
    Lumo::DialogButton* button = DialogSkin::CreateButton(id, listener, label, font);
    // Colour slots 0, 1 and 6 get the skin's brown, hover pink and pressed purple.
    button->SetColor(0, Opaque(kSkinBrown));
    button->SetColor(1, Opaque(kSkinHoverPink));
    button->SetColor(6, Opaque(kSkinPressedPurple));
    button->downOffsetX = 0;
    // When pressed, the label moves 2 pixels down; in every state it sits 4 pixels higher.
    button->downOffsetY = 2;
    button->labelOffsetY = -4;
    button->crossFade = true;
    button->fadeInSpeed = 0.2;
    button->fadeOutSpeed = 0.2;
    return button;
}

Lumo::SimpleCheckbox* MyDialogSkin::CreateCheckbox(const Lumo::UniString& label, int id,
                                                   Lumo::CheckboxListener* listener) {
    auto* box = new Lumo::SimpleCheckbox(label, id, listener, checkboxImage);
    box->labelColor = Opaque(kSkinBrown);
    box->toggleSound = SOUND_BUTTON_CLICK;
    return box;
}

Lumo::EditWidget* MyDialogSkin::CreateEdit(int id, Lumo::EditListener* listener) {
    Lumo::EditWidget* edit = DialogSkin::CreateEdit(id, listener);
    edit->backgroundImage = IMAGE_EDITBORDER;
    // Each inset grows by 2, and the height grows by 4 to make up for the top and bottom, so the
    // text area stays the same height: a 30-pixel edit becomes 34.
    edit->textInsets.left += 2;
    edit->textInsets.top += 2;
    edit->textInsets.right += 2;
    edit->textInsets.bottom += 2;
    edit->Resize(edit->x, edit->y, edit->width, edit->height + 4);
    return edit;
}

Lumo::Slider* MyDialogSkin::CreateSlider(int id, Lumo::SliderListener* listener) {
    return DialogSkin::CreateSlider(id, listener);
}

Lumo::SimpleLabel* MyDialogSkin::CreateLabel(const Lumo::UniString& text, Lumo::Font* font) {
    Lumo::SimpleLabel* label = DialogSkin::CreateLabel(text, font);
    label->color = Opaque(kSkinBrown);
    return label;
}

Lumo::ListWidget* MyDialogSkin::CreateListWidget(int id, Lumo::ListListener* listener) {
    auto* list = new Lumo::ListWidget(id, controlFont, listener);
    list->SetColor(2, Opaque(0xA84B10));
    list->SetColor(3, Opaque(0x000000));
    list->SetColor(4, Opaque(0xBD79C2));
    list->SetColor(5, Opaque(0xFFFFFF));
    // listInsets is a field of the skin, not of the list, so it is set again each time a list is
    // made.
    listInsets = Lumo::Insets(-9, -10, 11, 12);
    return list;
}

Lumo::ScrollbarWidget* MyDialogSkin::CreateScrollbar(int id, Lumo::ScrollListener* listener) {
    auto* bar = new Lumo::SimpleScrollbar(id, listener);
    Lumo::Image* thumb = IMAGE_SCROLLBAR_THUMB;
    Lumo::Image* track = IMAGE_SCROLLBAR_BAR;
    Lumo::Image* up = IMAGE_SCROLLBAR_UPARROW;
    Lumo::Image* down = IMAGE_SCROLLBAR_DOWNARROW;
    // If any of the four images is missing, the bar is returned with the base scroll bar's
    // defaults.
    if (thumb == nullptr || track == nullptr || up == nullptr || down == nullptr)
        return bar;
    const int tw = thumb->GetWidth();
    const int th = thumb->GetHeight();
    // Centres the track under the thumb: a 30-wide thumb and 10-wide track give insets of 10 and
    // 10; a 31-wide thumb gives 10 and 11, with the odd pixel on the right.
    const int left = (tw - track->GetWidth()) / 2;
    bar->thumbImage = thumb;
    bar->trackImage = track;
    bar->trackInsets = Lumo::Insets(left, 0, tw - left - track->GetWidth(), 0);
    bar->thumbRangeInsets = Lumo::Insets(0, 22, 0, 22);
    // Two thirds of the thumb's height, rounded down: a 30-pixel thumb gives 20.
    bar->minThumbSize = 2 * th / 3;
    const Lumo::Rect upCel = up->GetCelRect(0);
    const Lumo::Rect downCel = down->GetCelRect(0);
    // Each arrow's area is the cel plus 16 pixels of width and 12 of height.
    bar->upRect = Lumo::Rect(left, 2, upCel.width + 16, upCel.height + 12);
    bar->downRect = Lumo::Rect(left, -20, downCel.width + 16, downCel.height + 12);
    DressArrowButton(bar->upButton, up, 8, 8);
    DressArrowButton(bar->downButton, down, 8, 4);
    bar->Resize(0, 0, tw, 0);
    return bar;
}

Lumo::DialogButton* MyDialogSkin::CreateDialogButton(Lumo::Image* image, int id, Lumo::ButtonListener* listener) {
    if (id == BUTTON_SOCIAL_POST)
        return new FacebookPostButton(image, id, listener);
    return new Lumo::DialogButton(image, id, listener);
}

void MyDialogSkin::OnDialogCreated(Lumo::SimpleDialog* dialog) {
    dialog->skinInstance = new MyDialogSkinInst(dialog);
    dialog->textInsets = Lumo::Insets(48, 36, 48, 36);
    dialog->headerGap = 0;
    dialog->buttonMinWidth = 200;
    dialog->buttonExtraWidth = 50;
    dialog->SetColor(0, Opaque(0xFFFFFF));
    dialog->SetColor(1, Opaque(kSkinBrown));
    // Runs after the margins and header font are set, because the width it computes depends on
    // them.
    FitDialog(dialog);
}

void MyDialogSkin::FitDialog(Lumo::Dialog* dialog) {
    // The font switches once at most: a font that cannot tell its copies from others would switch for ever.
    bool switched = false;
    // Loops at most twice. With a 700-pixel title, 700+48+48+80 = 876 ≥ 801, so the font switches
    // once and the width is measured again. The dialog is only ever widened, never narrowed.
    for (;;) {
        const int titleWidth = dialog->headerFont != nullptr ? dialog->headerFont->StringWidth(dialog->header) : 0;
        const int wanted = titleWidth + dialog->textInsets.left + dialog->textInsets.right + 80;
        // The large menu-button font belongs to the localisation group.
        if (wanted >= 801 && !switched && FONT_MAINMENU_BUTTON != nullptr && dialog->headerFont != nullptr &&
            !dialog->headerFont->IsSameFont(FONT_MAINMENU_BUTTON)) {
            dialog->SetHeaderFont(FONT_MAINMENU_BUTTON);
            // The new header font's "Outline" layer is tinted with the skin's brown.
            dialog->headerFont->SetLayerColorAdd("Outline", Opaque(kSkinBrown));
            switched = true;
            continue;
        }
        if (dialog->width < wanted)
            dialog->Resize(dialog->x, dialog->y, wanted, dialog->height);
        return;
    }
}

MyDialogSkinInst::MyDialogSkinInst(Lumo::Dialog* owner) : dialog(owner) {}

void MyDialogSkinInst::Update() {
    if (dialog->id == DIALOG_END_OF_LEVEL || dialog->id == DIALOG_MAP_LEVEL)
        return;
    Lumo::LumoAppBase* app = Lumo::gApp;
    // Only the last dialog in the app's list, the topmost, flickers; the others keep their current
    // state.
    if (app == nullptr || app->mDialogList.empty() || app->mDialogList.back() != dialog)
        return;
    // Each bar is checked on its own, and a redraw is requested whenever either one's Update
    // returns true.
    if (leftBar.Update(true))
        dialog->MarkDirty();
    if (rightBar.Update(true))
        dialog->MarkDirty();
}

void MyDialogSkinInst::AfterDraw(Lumo::Graphics* g) {
    if (dialog->id == DIALOG_MAP_LEVEL)
        return;
    // A bar whose flicker is on shows the "off" picture.
    Lumo::Image* left = leftBar.flickerOn ? IMAGE_DIALOG_NEON_BARS_OFF : IMAGE_DIALOG_NEON_BARS;
    Lumo::Image* right = rightBar.flickerOn ? IMAGE_DIALOG_NEON_BARS_OFF : IMAGE_DIALOG_NEON_BARS;
    if (left != nullptr && right != nullptr) {
        // The bars are centred vertically and raised 5 pixels, each 5 pixels outside its side: a
        // 400-high dialog with 300-high bars puts them at y = 45.
        const int y = (dialog->height - left->GetHeight()) / 2 - 5;
        g->DrawImage(left, -5, y);
        g->DrawImage(right, dialog->width + 5 - right->GetWidth(), y);
    }
    Lumo::Image* stars = IMAGE_DIALOG_STARS;
    if (dialog->header.IsEmpty() || dialog->headerFont == nullptr || stars == nullptr)
        return;
    const int titleWidth = dialog->headerFont->StringWidth(dialog->header);
    // c is the left edge of the centred title. The stars sit 15 pixels from each end at y = 50,
    // cel 0 on the left and cel 1 on the right: width 600, title 200 and star 40 give x = 145 and
    // 415.
    const int c = (dialog->width - titleWidth) / 2;
    g->DrawImage(stars, c - 15 - stars->GetWidth(), 50, stars->GetCelRect(0));
    g->DrawImage(stars, c + titleWidth + 15, 50, stars->GetCelRect(1));
}

FacebookPostButton::FacebookPostButton(Lumo::Image* image, int buttonId, Lumo::ButtonListener* buttonListener)
    : DialogButton(image, buttonId, buttonListener) {}

void FacebookPostButton::Draw(Lumo::Graphics* g) {
    Lumo::Image* logo = IMAGE_FACEBOOK_F;
    if (logo == nullptr) {
        DialogButton::Draw(g);
        return;
    }
    SetImageFlagBit17(logo, false);
    SetImageFlagBit16(logo, true);
    const int labelWidth = font != nullptr ? font->StringWidth(label) : 0;
    // Centres the icon, the 8-pixel gap and the label as one block: width 300, label 150 and icon
    // 40 give the icon x = 51 and the label start 99.
    const int logoX = (width - 8 - labelWidth - logo->GetWidth()) / 2;
    justification = -1;
    labelOffsetX = logoX + logo->GetWidth() + 8;
    DialogButton::Draw(g);
    int logoY = (height - logo->GetHeight()) / 2 - 2;
    int drawX = logoX;
    // The icon follows the same down offset as the label while the button is pressed.
    if (IsButtonDown()) {
        drawX += downOffsetX;
        logoY += downOffsetY;
    }
    g->DrawImage(logo, drawX, logoY);
}

} // namespace Mervale
