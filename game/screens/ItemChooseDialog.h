// The dialog in which the player picks the menu item for the coming level: up to three choice buttons, each with a
// drawn picture of the offered food, its name and its description; a click stores the choice in the profile and
// tells the dialog's owner (OnDialogClick(DIALOG_ITEM_CHOICE, button)). In cheat mode it also shows the player's
// history of choices or the whole table, in pages of three.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "game/data/ItemChooser.h"
#include "game/model/GameIds.h"
#include "widget/Dialog.h"
#include "widget/SimpleDialog.h"

#include <vector>

namespace Lumo {
class Graphics;
} // namespace Lumo

namespace Mervale {

class GameApp;
class Item;
class MervaleProfile;

// True while a dialog shows a history: salad toppings are then pictured on plain lettuce.
extern bool ItemChooserHistoryView;

class ItemChooseButton : public Lumo::DialogButton {
public:
    // Button id = index; pressing plays the current dialog skin's click sound; draws outside its rectangle.
    ItemChooseButton(int index, Lumo::ButtonListener* buttonListener);
    ~ItemChooseButton() override;

    // Shows the entry with its picture (null hides the button).
    void SetEntry(const ItemChoice* shown);

    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;

    int textLayoutMode = 0;
    const ItemChoice* entry = nullptr;
    bool selected = false;
    Lumo::RefCountPtr<Item> pictureItem;
    std::vector<Lumo::RefCountPtr<Item>> extraItems;
    Lumo::Rect pictureWindow;

private:
    void MakeToppingPicture(char letter);
    void MakeCodePicture(int code);
    void MakeFlairPicture(int flair);
    void AddExtraItem(Item* item, int px, int py);
    void DrawCodeImage(Lumo::Graphics& g, int code);
    void DrawTexts(Lumo::Graphics& g);
};

class ItemChooseDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_ITEM_CHOICE;
    static constexpr int kNextPageId = BUTTON_CHOICE_NEXT_PAGE;
    static constexpr int kPreviousPageId = BUTTON_CHOICE_PREVIOUS_PAGE;
    static constexpr int kWidth = 600;

    // Header STR_CHOOSE_MENU_ITEM_TITLE; the three choice buttons and the page buttons (hidden); then the offers.
    explicit ItemChooseDialog(GameApp* owner);
    ~ItemChooseDialog() override;

    // The offers for the coming level; true when there are any.
    bool ShowChoices();
    // The profile's choices so far, in pages.
    void ShowHistory();
    // Every entry of the table, in pages.
    void ShowAllEntries();
    bool HasChoices() const { return !entries.empty(); }
    // The page's three entries on the buttons.
    void ShowPage();
    // Stores the button's entry as the choice (as cheat mode allows) and tells the owner.
    void Choose(int buttonIndex);

    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    int GetPreferredHeight(int preferredWidth) override;
    void ButtonPress(int buttonId) override;
    void ButtonClick(int buttonId) override;

    GameApp* app;
    ItemChooseButton* buttons[3] = {nullptr, nullptr, nullptr};
    std::vector<ItemChoice> entries;
    int page = 0;
    int repickLevel = -1;
    bool history = false;
    Lumo::DialogButton* nextPageButton = nullptr;
    Lumo::DialogButton* previousPageButton = nullptr;
    MervaleProfile* profile = nullptr;

private:
    void SetPageButtonsVisible(bool on);
    // Sized to its preferred height and centred on the screen, when it is shown.
    void Recentre();
    void Notify(int buttonId);
    int CurrentLevelIndex() const;
};

} // namespace Mervale
