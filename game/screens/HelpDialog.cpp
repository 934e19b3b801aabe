// The help dialog: construction, the page buttons and their layout, turning pages, the picture pages, and the
// debug keys. The text pages' layout is in HelpTextPages.cpp.
#include "game/screens/HelpDialog.h"

#include "app/LumoAppBase.h"
#include "base/Rect.h"
#include "base/StringUtils.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/ui/KeyRow.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"
#include "widget/ButtonWidget.h"
#include "widget/TouchScrollHelper.h"

#include <algorithm>

namespace Mervale {

namespace {

// Width given to the closing button; Resize centres it.
constexpr int kButtonWidth = 165;
const Lumo::Color kPageNumberColor(0xAB, 0x4D, 0x0F);

// Null when there is no application.
Lumo::ResourceManager* Resources() {
    return Lumo::gApp != nullptr ? Lumo::gApp->mResourceManager : nullptr;
}

// The help pictures that are loaded on demand while the dialog is shown.
constexpr int kFirstHelpPicture = IMAGE_HELP_PAGE1_ID;
// Help picture ids run consecutively from the first to this one, inclusive; DetachFromManager
// clears each.
constexpr int kLastHelpPicture = IMAGE_HELP_MENU_ID;

} // namespace

// Touch screens start on text pages. BuildPages must run before Resize, which places nothing until
// the page buttons exist.
HelpDialog::HelpDialog()
    : SimpleDialog(kDialogId, true, GetGameString(STR_HELP_TITLE), Lumo::UniString(), GetGameString(STR_HELP_DONE),
                   Lumo::DIALOG_BUTTONS_FOOTER),
      textPages(IsTouchInterface()) {
    width = 600;
    height = 520;
    // Centres the 500-wide page in the 600-wide dialog: x 50.
    pageX = (width - 500) / 2;
    BuildPages();
    Resize(x, y, width, height);
}

HelpDialog::~HelpDialog() {
    RemoveAllWidgets(true, false);
}

void HelpDialog::AttachToManager(Lumo::WidgetManager* widgetManager) {
    SimpleDialog::AttachToManager(widgetManager);
}

void HelpDialog::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    SimpleDialog::DetachFromManager(widgetManager);
    // The group's pictures are unloaded each time the dialog leaves its manager.
    if (Lumo::ResourceManager* resources = Resources())
        resources->DeleteResources("Help");
    // The pictures are gone: their globals must not point at them until they are loaded again.
    for (int picture = kFirstHelpPicture; picture <= kLastHelpPicture; ++picture)
        *FetchImageSlotById(ResourceId(picture)) = nullptr;
}

Lumo::Image* HelpDialog::LoadHelpPicture(int id) {
    Lumo::ResourceManager* resources = Resources();
    return resources != nullptr ? LoadImageById(resources, ResourceId(id)) : nullptr;
}

void HelpDialog::BuildPages() {
    // On the first build there is no scroller yet, so it starts at page 0.
    const int keep = scroller != nullptr ? scroller->currentPage : 0;
    RemoveAllWidgets(true, false);
    scroller = new Lumo::TouchScrollHelper();
    scroller->ResizeToRect(Lumo::Rect(pageX, pageY, pageWidth, pageHeight));
    // Pages are still counted and turned through the hidden scroller when it is not shown.
    scroller->SetVisible(IsTouchInterface());
    scroller->currentPage = keep;
    AddWidget(scroller);
    previousButton = CreatePageButton(kPreviousPageId, this, true);
    nextButton = CreatePageButton(kNextPageId, this, false);
    // Both page buttons take the wider width, so 80 and 95 both become 95.
    const int buttonWidth = std::max(previousButton->width, nextButton->width);
    previousButton->Resize(previousButton->x, previousButton->y, buttonWidth, previousButton->height);
    nextButton->Resize(nextButton->x, nextButton->y, buttonWidth, nextButton->height);
    AddWidget(previousButton);
    AddWidget(nextButton);
    // Last, because ReadPages needs the new scroller.
    ReadPages();
}

void HelpDialog::ReadPages() {
    if (textPages) {
        pageGroups.clear();
        pageSubpages.clear();
        std::vector<int> counts;
        // Each entry in the range whose id begins with "Page" opens a group of one page, so 7 such
        // entries give pages 0 to 6, each its own group with index 0.
        for (int entry = kFirstTextEntry; entry <= kLastTextEntry; ++entry) {
            if (Lumo::StartsWithNoCase(GetGameStringId(entry), "Page", 10000000))
                counts.push_back(1);
        }
        for (int group = 0; group < int(counts.size()); ++group) {
            for (int k = 0; k < counts[size_t(group)]; ++k) {
                pageGroups.push_back(group);
                pageSubpages.push_back(k);
            }
        }
        // The scroller's page count is the total over all groups.
        scroller->SetPageCount(int(pageGroups.size()));
    } else {
        scroller->SetPageCount(kPicturePageCount);
    }
    // Without pages there is no current page: the page text reads "0" of "0".
    if (scroller->pageCount == 0)
        scroller->currentPage = -1;
}

int HelpDialog::CurrentPage() const {
    return scroller->currentPage;
}

int HelpDialog::PageCount() const {
    return scroller->pageCount;
}

// The base handles every button first; only the page buttons go on.
void HelpDialog::ButtonClick(int buttonId) {
    SimpleDialog::ButtonClick(buttonId);
    if (buttonId != kNextPageId && buttonId != kPreviousPageId)
        return;
    // Pages wrap around within the form shown: after the last comes the first. With no pages there is nothing to
    // turn to.
    if (PageCount() > 0)
        scroller->ScrollPages(buttonId == kNextPageId ? 1 : -1);
    // Marked dirty even when no page turns.
    MarkDirty();
}

void HelpDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    // Calls before the buttons exist only resize the dialog.
    if (firstButton == nullptr || previousButton == nullptr)
        return;
    // The closing button lies in the manager's coordinates, the page buttons in the dialog's.
    firstButton->Resize(x + (width - kButtonWidth) / 2, firstButton->y, kButtonWidth, firstButton->height);
    // The page buttons overlap the closing button's edges by this many pixels.
    const int squeeze = GetGameStringInt(STR_HELP_PAGE_NUMBER, "squeeze", 0);
    // The page buttons' bottoms meet the closing button's top, converted to dialog coordinates.
    const int top = firstButton->y - previousButton->height - y;
    previousButton->Move(firstButton->x + squeeze - x - previousButton->width, top);
    nextButton->Move(firstButton->x + kButtonWidth - squeeze - x, top);
}

void HelpDialog::Update() {
    SimpleDialog::Update();
    if (LocalizationReloaded) {
        // New strings can change button widths and page counts; Resize then places the new
        // buttons.
        BuildPages();
        Resize(x, y, width, height);
        MarkDirty();
    }
    // The power-ups page animates its pictures.
    if (textPages && CurrentPage() == 3)
        MarkDirty();
}

void HelpDialog::Draw(Lumo::Graphics* g) {
    SimpleDialog::Draw(g);
    // The page number is one-based, so a current page of -1 prints 0.
    const Lumo::UniString text =
        FormatGameString(STR_HELP_PAGE_NUMBER, Lumo::UniString(std::to_string(CurrentPage() + 1)),
                         Lumo::UniString(std::to_string(PageCount())));
    g->SetColor(kPageNumberColor);
    g->SetFont(FONT_LABEL);
    const Lumo::ButtonWidget* l = previousButton;
    const Lumo::ButtonWidget* r = nextButton;
    const int textWidth = g->GetFont() != nullptr ? g->StringWidth(text) : 0;
    if (g->GetFont() != nullptr)
        g->DrawString(text, l->x + l->width + (r->x - textWidth - l->width - l->x) / 2, l->y + l->height - 12);
    if (textPages)
        DrawTextPages(g);
    else
        DrawPictureOfPage(g);
}

void HelpDialog::DrawPictureOfPage(Lumo::Graphics* g) {
    const int page = CurrentPage();
    // Also covers -1 when there are no pages.
    if (page < 0 || page >= kPicturePageCount)
        return;
    // Loaded on demand at each draw, by page offset from the first picture's id.
    Lumo::Image* image = LoadHelpPicture(IMAGE_HELP_PAGE1_ID + page);
    if (image == nullptr)
        return;
    const int left = (width - image->GetWidth()) / 2;
    // The picture carries its own words.
    g->DrawImage(image, left, pageY);
    // The frame starts 9 pixels outside the picture's top-left corner and is 21 pixels wider and
    // taller.
    if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(left - 9, pageY - 9, image->GetWidth() + 21, image->GetHeight() + 21),
                        IMAGE_DIALOG_INNER_WINDOW);
}

void HelpDialog::DrawTextPages(Lumo::Graphics* g) {
    g->SetColor(Lumo::Color(0xFF, 0xFF, 0xFF));
    // A white ground under the scroller's area, then the scroller draws the pages through
    // DrawPage.
    g->FillRect(scroller->x, scroller->y, scroller->width, scroller->height);
    scroller->DrawPages(g, this);
    if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(pageX - 9, pageY - 9, pageWidth + 21, pageHeight + 21), IMAGE_DIALOG_INNER_WINDOW);
}

void HelpDialog::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    // A positive row index jumps to page row - 1; the scroller receives it unchecked.
    const int row = KeyRowIndex(character, 1000);
    if (row > 0) {
        scroller->SetPage(row - 1);
        MarkDirty();
    } else if (character == 'n' || character == 'N') {
        // The two forms have different page counts, so the count is read again.
        textPages = !textPages;
        ReadPages();
        MarkDirty();
    }
}

} // namespace Mervale
