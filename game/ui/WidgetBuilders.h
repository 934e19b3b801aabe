// The game's buttons and labels in their few fixed styles (pictures, fonts, colours, sizes), the common width of a
// row of buttons, and the slide-in of a dialog. Every widget built here is new and not yet added anywhere: the
// caller adds it to a container and owns it.
#pragma once

#include "base/UniString.h"

namespace Lumo {
class ButtonListener;
class ButtonWidget;
class DialogButton;
class Font;
class Image;
class SimpleDialog;
class SimpleLabelButton;
} // namespace Lumo

namespace Mervale {

// A button of the current dialog skin on the given picture, with the label in the font drawn in the game's
// label colours; the label neither fades nor moves when pressed.
Lumo::DialogButton* CreateLabelButton(const Lumo::UniString& label, int id, Lumo::ButtonListener* listener,
                                      Lumo::Image* image, Lumo::Font* font);
// The arrow button of a paged dialog: with the localised captions a blank arrow labelled "previous" or "next"
// from the string table, otherwise the skin's picture button whose picture carries the word.
Lumo::DialogButton* CreatePageButton(int id, Lumo::ButtonListener* listener, bool left);
// A button drawn from the cels of one image: 0 normal, 1 under the pointer, 2 pressed, and 3 disabled when the
// image has four or more cel rows; one cel in size, pressing with the skin's click sound. Placed at (0, 0).
Lumo::DialogButton* CreateImageButton(int id, Lumo::ButtonListener* listener, Lumo::Image* image);
// A button at (x, y) drawn from the cels of one image. With hasNormal, cel 0 is its normal picture and cel 1 its
// hover picture; without, nothing is drawn until the pointer is over it and cel 0 is the hover picture. It shows
// the cel after the hover cel when pressed (the hover cel when the image has no further cel), is as large as the
// hover cel, fades its hover picture in and out, and presses with the skin's click sound.
Lumo::DialogButton* CreateImageButtonAt(int id, Lumo::ButtonListener* listener, Lumo::Image* image, int x, int y,
                                        bool hasNormal);
// A button that is its text in the font, extraWidth pixels wider than the text, in the game's label colours
// with the font's "Outline" layers tinted by state, fading between states and pressing with the skin's click
// sound.
Lumo::SimpleLabelButton* CreateLabel(Lumo::Font* font, int id, Lumo::ButtonListener* listener,
                                     const Lumo::UniString& text, int extraWidth);
// The small "menu" button on the small-button picture, at least as wide as its label + 35, its top at y and
// its centre at centreX.
Lumo::DialogButton* CreateSmallButton(int id, Lumo::ButtonListener* listener, int centreX, int y);

// The widest label among the buttons that exist and are visible; 0 when none is. Gives a row of buttons one width.
int MaxButtonWidth(Lumo::ButtonWidget* b1, Lumo::ButtonWidget* b2 = nullptr, Lumo::ButtonWidget* b3 = nullptr,
                   Lumo::ButtonWidget* b4 = nullptr, Lumo::ButtonWidget* b5 = nullptr);

// Starts the dialog's slide in from the top of the screen. Nothing for null.
void AnimateDialogIn(Lumo::SimpleDialog* dialog);

} // namespace Mervale
