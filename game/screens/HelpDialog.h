// The help dialog (DIALOG_HELP): pages turned with a previous and a next button, with the page number between them and
// one button that closes it. The pages are pictures of the group "Help" (which carry their own words), or pages
// laid out from the string table with a small rich-text layout whose tags are the entries' named values: those
// are shown on touch screens, or after the debug key 'n'. The pages of either form wrap around.
#pragma once

#include "widget/SimpleDialog.h"

#include "game/model/GameIds.h"
#include <string>
#include <vector>

namespace Lumo {
class ButtonWidget;
class Image;
class TouchScrollHelper;
} // namespace Lumo

namespace Mervale {

class HelpDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_HELP;
    static constexpr int kPreviousPageId = BUTTON_HELP_PREVIOUS_PAGE;
    static constexpr int kNextPageId = BUTTON_HELP_NEXT_PAGE;
    static constexpr int kPicturePageCount = 7;
    // The string-table entries that hold the text pages.
    static constexpr int kFirstTextEntry = STR_HELP_PAGE_COUNTER;
    static constexpr int kLastTextEntry = STR_HELP_MODES_OPEN;

    HelpDialog();
    ~HelpDialog() override;

    void AttachToManager(Lumo::WidgetManager* widgetManager) override;
    // Releases the help pictures.
    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // Places the closing button (165 wide, centred) and the page buttons on either side of it, just above.
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // One text page, called by the page scroller with the origin at the page's top-left corner.
    void DrawPage(Lumo::Graphics* g, int parameter, int page) override;
    // Debug keys (cheat mode only): the number row jumps to a page, 'n' switches between the two forms.
    void KeyChar(int character) override;
    void ButtonClick(int buttonId) override;

    // The page scroller and the two page buttons, made anew; the current page is kept.
    void BuildPages();
    // The page count of the form shown; for text pages the page lists from the entries' "Page" ids.
    void ReadPages();
    void DrawPictureOfPage(Lumo::Graphics* g);
    void DrawTextPages(Lumo::Graphics* g);
    int CurrentPage() const;
    int PageCount() const;

    // Text pages.
    void DrawTextPage(Lumo::Graphics* g, int page);
    void LayOutRichText(Lumo::Graphics* g, int firstEntry, int page);
    // "+bN": base + extra + N; "+N": base + N; anything else the number itself; absent: the default.
    static int ReadPositionValue(const char* tag, int entry, int base, int defaultValue, int extra);
    // Comma-separated numbers of the tag into the list; false when the tag is absent or empty.
    static bool ReadIntList(int entry, const char* tag, std::vector<int>& list);
    void DrawNamedImage(Lumo::Graphics* g, const std::string& name, int px, int py);
    static void DrawTreatTray(Lumo::Graphics* g, int px, int py);
    static void DrawCounterPicture(Lumo::Graphics* g);
    void DrawOrderBubblePicture(Lumo::Graphics* g);
    static void DrawMenuPicture(Lumo::Graphics* g);
    // A picture of the group "Help" by resource id, loaded on demand; null when the resources lack it.
    static Lumo::Image* LoadHelpPicture(int id);
    static void DrawMenuButtonPicture(Lumo::Graphics* g, Lumo::Image* image, int px, int py, int stringId);

    bool textPages;
    // Relative to the dialog.
    int pageX = 50;
    int pageY = 110;
    int pageWidth = 500;
    int pageHeight = 283;
    Lumo::ButtonWidget* nextButton = nullptr;
    // Per text page: its group (0-6) and its index in the group.
    std::vector<int> pageGroups;
    std::vector<int> pageSubpages;
    Lumo::ButtonWidget* previousButton = nullptr;
    // Holds the page count and the current page; shown and dragged only on touch screens.
    Lumo::TouchScrollHelper* scroller = nullptr;
};

} // namespace Mervale
