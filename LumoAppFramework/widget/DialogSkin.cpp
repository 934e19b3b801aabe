#include "widget/DialogSkin.h"
#include "app/LumoAppBase.h"
#include "base/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"

namespace Lumo {

namespace {

template <class T> void ReplaceSlot(T*& slot, bool& owned, T* value, bool ownsValue) {
    if (owned && slot != value)
        delete slot;
    slot = value;
    owned = ownsValue;
}

template <class T> void FreeSlot(T*& slot, bool& owned) {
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

// A system font from the platform's factory, or the placeholder system font when the platform has none.
Font* NewSkinFont(const char* face, int pointSize) {
    Font* font = gApp ? gApp->NewSysFont(face, pointSize, false, false, false) : nullptr;
    return font ? font : new SysFont(face, pointSize, false, false, false);
}

} // namespace

DialogSkinInst::~DialogSkinInst() = default;

void DialogSkinInst::Update() {}

void DialogSkinInst::BeforeDraw(Graphics&) {}

void DialogSkinInst::AfterDraw(Graphics&) {}

void DialogSkinInst::Resize(int, int, int, int) {}

bool GetButtonCelRects(const Image& image, Rect& normal, Rect& over, Rect& down) {
    const int rows = image.mRows;
    if (rows == 1 || rows == 3) {
        const int celHeight = image.GetHeight() / 3;
        const int width = image.GetWidth();
        normal = Rect(0, 0, width, celHeight);
        over = Rect(0, celHeight, width, celHeight);
        down = Rect(0, 2 * celHeight, width, celHeight);
        return true;
    }
    if (rows == 2) {
        normal = image.GetCelRect(0);
        over = normal;
        down = image.GetCelRect(1);
        return true;
    }
    return false;
}

DialogSkin::DialogSkin() = default;

DialogSkin::~DialogSkin() {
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

void DialogSkin::SetBackgroundImage(Image* image, bool owned) {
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
    SetHeaderFont(NewSkinFont("Arial", 14), true);
    SetTextFont(NewSkinFont("Tahoma", 8), true);
    SetControlFont(NewSkinFont("Arial", 10), true);
    const Color white(255, 255, 255);
    {
        MemoryImage* background = NewPaintedImage("@DialogBack.png", 100, 100);
        Graphics g(background);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, 100, 100);
        g.SetColor(white);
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
        MemoryImage* track = NewPaintedImage("@Slider.png", 30, 4);
        Graphics g(track);
        g.SetColor(white);
        g.FillRect(5, 0, 20, 2);
        g.SetColor(Color(128, 128, 128));
        g.FillRect(5, 2, 20, 2);
        SetSliderTrackImage(track, true);
    }
    {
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

RefCountPtr<DialogSkin>& CurrentDialogSkin() {
    static RefCountPtr<DialogSkin> current;
    return current;
}

void InstallDefaultDialogSkin() {
    CurrentDialogSkin() = new DialogSkinDef();
}

void ReleaseDialogSkin() {
    CurrentDialogSkin() = nullptr;
}

} // namespace Lumo
