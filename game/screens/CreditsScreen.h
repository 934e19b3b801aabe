// The credits: titles, lines and framed portraits scrolling slowly upward on a cream band between two black
// bars. From the options dialog they open with the game's title; after the story's ending with the cast (the
// customers and the aliens, portrait by portrait). The player may drag them and leaves with the back button.
#pragma once

#include "base/Color.h"
#include "base/UniString.h"
#include "widget/ButtonListener.h"
#include "widget/TouchScrollListener.h"
#include "widget/Widget.h"

#include <vector>

namespace Lumo {
class Font;
class Image;
class TouchScrollWidget;
} // namespace Lumo

namespace Mervale {

class GameApp;

// One element of the content, in content coordinates (0 at the first element, growing downward).
struct CreditsLine {
    int x = 0;
    int y = 0;
    int width = 0;
    // The measured height of the text.
    int height = 0;
    // -1: the font's own.
    int lineSpacing = -1;
    // -1 left, 0 centred, 1 right.
    int justification = 0;
    // -1: the whole image.
    int imageCel = -1;
    Lumo::Color color{255, 255, 255};
    // Without a font no text is drawn.
    Lumo::Font* font = nullptr;
    // A resource image (not owned) framed beside the text; null for none.
    Lumo::Image* image = nullptr;
    int imageX = 0;
    int imageY = 0;
    Lumo::UniString text;
    bool underline = false;
};

class CreditsScreen : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::TouchScrollListener {
public:
    // The scroll at the start: the first element enters at screen row 520.
    static constexpr int kStartScroll = -520;

    CreditsScreen(GameApp* app, bool fromOptions);
    ~CreditsScreen() override;
    // Releases the story's pictures (the alien portraits).
    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    // Scrolls 0.2 pixels an update until the end, unless a press or touch holds the content.
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // Debug keys.
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    // The back button (BUTTON_CREDITS_BACK): the main menu.
    void OnClick(int id) override;
    // A drag of delta pixels; false when the scroll met a limit (and was held there).
    bool OnTouchScroll(float delta) override;

    // Builds the content again; reset puts the scroll back to the start, readProfile takes the campaign again.
    void BuildText(bool reset, bool readProfile);
    // The debug key that reloads the screen.
    void Reload() { BuildText(false, true); }

    void AddTitle(const Lumo::UniString& text, bool underline);
    // colour: packed 0xRRGGBB, -1 brown; font null: FONT_LABEL.
    void AddLine(const Lumo::UniString& text, int justification, int extra, int color, Lumo::Font* font);
    void AddSubLine(const Lumo::UniString& text, bool big);
    void AddPortrait(Lumo::Image* image, const Lumo::UniString& name, const Lumo::UniString& role,
                     const Lumo::UniString& alternateRole);
    // Name, role and expert role are the strings id, id + 1 and id + 2.
    void AddPortraitById(Lumo::Image* image, int id);
    void AddCastBlock();

    int yCursor = 0;
    GameApp* app;
    int scrollMinimum = kStartScroll;
    std::vector<CreditsLine> lines;
    int scrollMaximum = 0;
    bool expert = false;
    bool fromOptions;
    float scroll = kStartScroll;
    Lumo::TouchScrollWidget* scrollOverlay = nullptr;

private:
    // Measures the line's text and appends it.
    CreditsLine& Append(CreditsLine line);
};

} // namespace Mervale
