#include "game/ui/WidgetBuilders.h"

#include "game/model/GameIds.h"

#include "base/Color.h"
#include "base/DebugTrace.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleDialog.h"
#include "widget/SimpleLabelButton.h"

#include <algorithm>

namespace Mervale {

namespace {

// The hover fades of the picture and text buttons step by 0.2 taken as a float, as the stored step was one.
constexpr double kHoverFadeStep = static_cast<double>(0.2f);

// The current dialog skin. Before the game has installed one, a bare skin (no pictures, fonts or click sound)
// builds the buttons, so that an early caller still gets a working button; the order fault is logged.
Lumo::DialogSkin& CurrentSkin() {
    if (Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get())
        return *skin;
    static Lumo::DialogSkin bare;
    Lumo::DebugLog("A button was built before any dialog skin was installed");
    return bare;
}

int ClickSound() {
    Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get();
    return skin ? skin->clickSound : -1;
}

// Widens the button to the label width + margin when it is narrower; the height stays.
void FitToLabel(Lumo::ButtonWidget* button, int margin) {
    const int wanted = button->GetLabelWidth() + margin;
    if (button->width < wanted)
        button->Resize(button->x, button->y, wanted, button->height);
}

} // namespace

Lumo::DialogButton* CreateLabelButton(const Lumo::UniString& label, int id, Lumo::ButtonListener* listener,
                                      Lumo::Image* image, Lumo::Font* font) {
    Lumo::DialogButton* button = CurrentSkin().CreateImageButton(id, listener, image, Lumo::UniString(), nullptr);
    button->SetFont(font);
    button->SetColor(0, Lumo::Color(0xAB4D0Fu));
    button->SetColor(1, Lumo::Color(0xFF5FF4u));
    button->SetColor(6, Lumo::Color(0x90378Au));
    button->label = label;
    button->fadeInSpeed = 0;
    button->fadeOutSpeed = 0;
    button->downOffsetX = 0;
    button->downOffsetY = 0;
    return button;
}

Lumo::DialogButton* CreatePageButton(int id, Lumo::ButtonListener* listener, bool left) {
    if (!LocalizeSwitch)
        return CurrentSkin().CreateImageButton(
            id, listener, left ? IMAGE_DIALOG_BUTTON_LEFT : IMAGE_DIALOG_BUTTON_RIGHT, Lumo::UniString(), nullptr);
    Lumo::DialogButton* button =
        CreateLabelButton(Lumo::UniString(), id, listener,
                          left ? IMAGE_DIALOG_BUTTON_LEFT_BLANK : IMAGE_DIALOG_BUTTON_RIGHT_BLANK, FONT_LABEL_SMALL);
    // The label sits a little away from the arrow's point.
    button->labelOffsetX = left ? 5 : -5;
    button->labelOffsetY = -2;
    button->label = GetGameString(left ? STR_PAGE_PREV : STR_PAGE_NEXT);
    FitToLabel(button, 50);
    return button;
}

Lumo::DialogButton* CreateImageButton(int id, Lumo::ButtonListener* listener, Lumo::Image* image) {
    auto* button = new Lumo::DialogButton(image, id, listener);
    button->pressSound = ClickSound();
    if (image == nullptr)
        return button;
    button->normalRect = image->GetCelRect(0);
    button->overRect = image->GetCelRect(1);
    button->downRect = image->GetCelRect(2);
    if (image->mRows >= 4)
        button->disabledRect = image->GetCelRect(3);
    button->Resize(0, 0, image->GetCelWidth(), image->GetCelHeight());
    return button;
}

Lumo::DialogButton* CreateImageButtonAt(int id, Lumo::ButtonListener* listener, Lumo::Image* image, int x, int y,
                                        bool hasNormal) {
    auto* button = new Lumo::DialogButton(image, id, listener);
    button->pressSound = ClickSound();
    button->fadeInSpeed = kHoverFadeStep;
    button->fadeOutSpeed = kHoverFadeStep;
    if (image == nullptr) {
        button->Move(x, y);
        return button;
    }
    const int hoverCel = hasNormal ? 1 : 0;
    // A normal rectangle that is one pixel wide and empty keeps the button on its cel pictures but draws nothing.
    button->normalRect = hasNormal ? image->GetCelRect(0) : Lumo::Rect(0, 0, 1, 0);
    button->overRect = image->GetCelRect(hoverCel);
    button->downRect = image->GetCelCount() > hoverCel + 1 ? image->GetCelRect(hoverCel + 1) : button->overRect;
    button->Resize(x, y, button->overRect.width, button->overRect.height);
    return button;
}

Lumo::SimpleLabelButton* CreateLabel(Lumo::Font* font, int id, Lumo::ButtonListener* listener,
                                     const Lumo::UniString& text, int extraWidth) {
    auto* label = new Lumo::SimpleLabelButton(font, text, id, listener, false);
    // A label is its text alone: without a picture the button would draw its bevelled box behind it.
    label->noFrame = true;
    label->Resize(label->x, label->y, label->width + extraWidth, label->height);
    // Normal, hover and pressed; the disabled entries stay unset and fall back to the normal ones.
    label->textColors[0] = Lumo::Color(0xFEF9EFu);
    label->textColors[1] = Lumo::Color(0xFFFFFFu);
    label->textColors[2] = Lumo::Color(0xB4AA92u);
    label->addColorLayer = "Outline";
    label->layerAddColors[0] = Lumo::Color(0xAB4D0Fu);
    label->layerAddColors[1] = Lumo::Color(0x140800u);
    label->layerAddColors[2] = Lumo::Color(0x853A08u);
    label->fadeInSpeed = kHoverFadeStep;
    label->fadeOutSpeed = kHoverFadeStep;
    label->pressSound = ClickSound();
    return label;
}

Lumo::DialogButton* CreateSmallButton(int id, Lumo::ButtonListener* listener, int centreX, int y) {
    Lumo::DialogButton* button =
        CreateLabelButton(GetGameString(STR_MENU), id, listener, IMAGE_MAP_MENU_BUTTON_BLANK, FONT_MEDIUM);
    button->labelOffsetY = GetGameStringInt(STR_MENU, "SmallButtonDY", 0);
    FitToLabel(button, 35);
    button->Move(centreX - button->width / 2, y);
    return button;
}

int MaxButtonWidth(Lumo::ButtonWidget* b1, Lumo::ButtonWidget* b2, Lumo::ButtonWidget* b3, Lumo::ButtonWidget* b4,
                   Lumo::ButtonWidget* b5) {
    int widest = 0;
    for (Lumo::ButtonWidget* button : {b1, b2, b3, b4, b5})
        if (button != nullptr && button->visible)
            widest = std::max(widest, button->GetLabelWidth());
    return widest;
}

void AnimateDialogIn(Lumo::SimpleDialog* dialog) {
    // A dialog opened during a screen transition would stay in place; transitions run only on the touch
    // interface, which this edition does not have, so a dialog always slides in.
    if (dialog != nullptr)
        dialog->SlideInFromTop();
}

} // namespace Mervale
