// The look of every skinned dialog and of the controls inside one: images, fonts and a click sound, and the
// factory that builds controls dressed in them. One skin is current at a time; DialogSkinDef paints its own.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"

namespace Lumo {

class Font;
class Image;

// The per-dialog decoration a skin may attach to one dialog. The base does nothing.
class DialogSkinInst : public RefCount {
public:
    ~DialogSkinInst() override;
    virtual void Update();
    virtual void BeforeDraw(class Graphics& g);
    virtual void AfterDraw(class Graphics& g);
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
    // The framed background of the list boxes it builds (none in the default skin).
    Image* listBackgroundImage = nullptr;
    bool ownsListBackgroundImage = false;
};

// The framework's skin: system fonts and images painted in memory, so that dialogs work before any art is loaded.
class DialogSkinDef : public DialogSkin {
public:
    DialogSkinDef();
    ~DialogSkinDef() override;
};

// The current skin (empty until one is installed); dialogs take their own reference when they are built.
RefCountPtr<DialogSkin>& CurrentDialogSkin();
// Makes a DialogSkinDef current, releasing the previous skin.
void InstallDefaultDialogSkin();
// Releases the current skin and leaves none.
void ReleaseDialogSkin();

} // namespace Lumo
