/*
 * Builds the menu item choice dialog and its choice buttons. ItemChooseButton::SetEntry turns an
 * ItemChoice into a picture made of live game items (a salad, sandwich, snack, flair-topped food
 * or a group of small items) or, for some codes, a fixed image drawn in Draw. The text column
 * beside it shows the entry's name and description. ItemChooseDialog fills its entries vector with
 * the offers for the coming level, the profile's history or the whole table. ShowPage then hands
 * three of them at a time to the buttons, which keep pointers into that vector. A click goes
 * through Choose, which stores the choice in the profile according to cheat mode and re-pick
 * state, then Notify passes it to the listener.
 */
#include "game/screens/ItemChooseDialog.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ItemCombine.h"
#include "game/model/ItemType.h"
#include "game/model/ResourceIds.h"
#include "game/model/SaladItem.h"
#include "game/model/SamplerItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/DialogListener.h"
#include "widget/DialogSkin.h"

#include <algorithm>
#include <cctype>

namespace Mervale {

// Set true by ShowHistory and ShowAllEntries, false by ShowChoices; MakeToppingPicture and Choose
// read it.
bool ItemChooserHistoryView = false;

namespace {

// Rows of choice buttons: the first at y 145, each 100 high and 20 apart.
constexpr int kFirstRowY = 145;
constexpr int kRowHeight = 100;
constexpr int kRowStep = 120;
// Recentre centres the dialog's height on this y.
constexpr int kHistoryCentreY = 300;

// Adds the flair and returns the same item, so an item can be made and flaired inside a single
// call's argument.
Lumo::RefCountPtr<Item> WithFlair(Lumo::RefCountPtr<Item> item, int flair) {
    item->AddFlair(flair);
    return item;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// ItemChooseButton

ItemChooseButton::ItemChooseButton(int index, Lumo::ButtonListener* buttonListener)
    : DialogButton(IMAGE_ITEM_BUTTON, index, buttonListener) {
    // The face from the image's cels: normal, mouse-over, pressed.
    if (IMAGE_ITEM_BUTTON != nullptr)
        Lumo::GetButtonCelRects(*IMAGE_ITEM_BUTTON, normalRect, overRect, downRect);
    if (Lumo::CurrentDialogSkin())
        pressSound = Lumo::CurrentDialogSkin()->clickSound;
    // Draw paints the window frame 10 pixels beyond each side and 15 above and below, which needs
    // drawing outside the rectangle.
    clip = false;
}

ItemChooseButton::~ItemChooseButton() = default;

// Positions are in the picture origin that Draw sets up: the button's left edge and vertical
// middle. Each item gets its fizz before it is stored.
void ItemChooseButton::AddExtraItem(Item* item, int px, int py) {
    item->SetPosition(static_cast<float>(px), static_cast<float>(py));
    item->CreateFizz();
    extraItems.emplace_back(item);
}

// In a history view the topping is shown alone on lettuce ('t' gives "lt", lettuce itself just
// "l"). Otherwise it is added to the chooser's current SaladLetters, so the picture is the salad
// so far plus the new topping.
void ItemChooseButton::MakeToppingPicture(char letter) {
    std::string recipe;
    if (ItemChooserHistoryView)
        recipe = letter == 'l' ? std::string("l") : std::string("l") + letter;
    else
        recipe = gItemChooser.SaladLetters + letter;
    pictureItem = MakeSaladFromOrder(recipe).Get();
}

// Codes not handled here build no item; DrawCodeImage draws their image instead.
void ItemChooseButton::MakeCodePicture(int code) {
    switch (code) {
    case CODE_SAMPLETRAY: {
        auto* tray = new SamplerItem();
        tray->sampleCount = 4;
        pictureItem = tray;
        break;
    }
    case CODE_SMALLSODAS:
        AddExtraItem(new Item(ITEM_SMALLCOLA), 68, 5);
        AddExtraItem(new Item(ITEM_SMALLORANGESODA), 44, 35);
        AddExtraItem(new Item(ITEM_SMALLLEMONLIMESODA), 92, 35);
        break;
    case CODE_SMALLSIDES:
        AddExtraItem(new Item(ITEM_SMALLONIONRINGS), 39, 35);
        AddExtraItem(new Item(ITEM_SMALLCURLYFRIES), 87, 35);
        AddExtraItem(new Item(ITEM_SMALLFRIES), 63, -5);
        break;
    case CODE_SHAKES:
        pictureItem = new Item(ITEM_LARGEVANILLASHAKE);
        break;
    default:
        // Drawn as images (DrawCodeImage).
        break;
    }
}

// Sundae flairs top a vanilla sundae as the main picture; condiment flairs are shown on extra
// items; other values build nothing.
void ItemChooseButton::MakeFlairPicture(int flair) {
    switch (flair) {
    case FLAIR_HOTFUDGE:
    case FLAIR_SPRINKLES:
    case FLAIR_CHERRY:
        pictureItem = WithFlair(new Item(ITEM_LARGEVANILLASUNDAE), flair);
        break;
    case FLAIR_KETCHUP:
        AddExtraItem(WithFlair(MakeSandwichFromOrder("b").Get(), FLAIR_KETCHUP), 47, 20);
        AddExtraItem(WithFlair(new Item(ITEM_LARGEFRIES), FLAIR_KETCHUP), 80, 20);
        break;
    case FLAIR_MUSTARD:
        AddExtraItem(WithFlair(MakeSandwichFromOrder("b").Get(), FLAIR_MUSTARD), 65, 15);
        break;
    case FLAIR_MAYO:
        AddExtraItem(WithFlair(MakeSaladFromOrder("lt").Get(), FLAIR_MAYO), 65, 20);
        break;
    default:
        break;
    }
}

// Clears the previous picture first. The picture is chosen in order: topping types; then a recipe
// (category 4 as a snack, otherwise a sandwich); then a code; then a value as a flair; then a
// plain item type. Draw still adds the code image whenever code is non-zero, whatever picture was
// chosen.
void ItemChooseButton::SetEntry(const ItemChoice* shown) {
    pictureItem = nullptr;
    extraItems.clear();
    entry = shown;
    if (entry == nullptr) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    static const std::pair<int, char> kToppings[] = {
        {ITEM_LETTUCE, 'l'}, {ITEM_TOMATO, 't'}, {ITEM_ONION, 'o'}, {ITEM_OLIVE, 'v'}, {ITEM_CROUTON, 'c'}};
    bool topping = false;
    // The pairs have distinct item types, so at most one of them matches.
    for (const auto& t : kToppings) {
        if (entry->itemType == t.first) {
            MakeToppingPicture(t.second);
            topping = true;
        }
    }
    // Empty on purpose: a topping picture was already made, and the later branches must not
    // replace it.
    if (topping) {
    } else if (!entry->recipe.empty()) {
        if (entry->category == 4)
            pictureItem = MakeSnackFromOrder(entry->recipe).Get();
        else
            pictureItem = MakeSandwichFromOrder(entry->recipe).Get();
    } else if (entry->code != 0) {
        MakeCodePicture(entry->code);
    } else if (entry->value != 0) {
        MakeFlairPicture(entry->value);
    } else if (entry->itemType != ITEM_NONE) {
        pictureItem = new Item(entry->itemType);
    }
    if (pictureItem) {
        pictureItem->CreateFizz();
        // Centred at x 63 in the picture origin, lowered by half the item's top offset; snacks go
        // 6 pixels further right.
        pictureItem->SetPosition(63.0f, static_cast<float>(pictureItem->GetTopOffset() / 2));
        if (pictureItem->type == ITEM_SNACK)
            pictureItem->SetPosition(pictureItem->x + 6.0f, pictureItem->y);
    }
}

void ItemChooseButton::Update() {
    ButtonWidget::Update();
    // Animation pauses while the app lacks focus, but the base update still runs first.
    if (Lumo::gApp != nullptr && !Lumo::gApp->mHasFocus)
        return;
    if (pictureItem)
        pictureItem->Update();
    for (auto& item : extraItems)
        item->Update();
    // Marked dirty every update, so the fizz and animations are redrawn.
    MarkDirty();
}

void ItemChooseButton::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    if (IMAGE_ITEM_BUTTON == nullptr)
        return;
    int celHeight = IMAGE_ITEM_BUTTON->GetCelHeight();
    // A window one cel high, centred vertically in the button and starting at x 14; DrawCodeImage
    // clips to it.
    pictureWindow = Lumo::Rect(14, (height - celHeight) / 2, IMAGE_ITEM_BUTTON->GetWidth(), celHeight);
}

void ItemChooseButton::Draw(Lumo::Graphics* g) {
    if (IMAGE_ITEM_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(-10, -15, width + 20, height + 30), IMAGE_ITEM_WINDOW);
    DialogButton::Draw(g);
    // When pressed with the pointer still over it, the contents shift 2 pixels right and down.
    int d = isDown && isOver ? 2 : 0;
    // Moves the origin to the vertical middle, the origin SetEntry and AddExtraItem positioned
    // items in; it is undone before the text is drawn.
    g->Translate(d, height / 2 + d);
    if (pictureItem)
        pictureItem->Draw(*g);
    for (auto& item : extraItems)
        item->Draw(*g);
    if (entry != nullptr && entry->code != 0)
        DrawCodeImage(*g, entry->code);
    g->Translate(-d, -(height / 2 + d));
    DrawTexts(*g);
}

// Each code maps to one image; unknown codes and unloaded images draw nothing.
void ItemChooseButton::DrawCodeImage(Lumo::Graphics& g, int code) {
    Lumo::Image* image = nullptr;
    int cel = 0;
    int shift = 0;
    switch (code) {
    case CODE_TIPMETER:
        image = IMAGE_ASSEMBLYBOT_DORMANT;
        break;
    case CODE_WORKPLATE:
        image = IMAGE_WORKSTATION_EXAMPLE;
        shift = 5;
        break;
    case CODE_SPEED:
        image = IMAGE_POWERUP_SPEED;
        break;
    case CODE_ALLHAPPY:
        image = IMAGE_POWERUP_ALLHAPPY;
        break;
    case CODE_MONEY:
        image = IMAGE_POWERUP_MONEY;
        break;
    case CODE_COOKIE:
        image = IMAGE_POWERUP_COOKIE;
        break;
    default:
        return;
    }
    if (image == nullptr)
        return;
    // Codes from CODE_SPEED upward are the animated power-ups. With 4 cels, updateCount 10 gives
    // cel 2; the max stops a division by zero when the image has no cels.
    if (code >= CODE_SPEED)
        cel = (updateCount / 4) % std::max(image->GetCelCount(), 1);
    Lumo::Rect oldClip = g.mClipRect;
    // Clips to the picture window inset by 8 pixels on each side. The y is moved up by half the
    // height because the origin is at the button's middle.
    g.ClipRect(pictureWindow.x + 8, pictureWindow.y - height / 2 + 8, pictureWindow.width - 16,
               pictureWindow.height - 16);
    g.DrawImageCel(image, shift - image->GetCelWidth() / 2 + 65, shift - image->GetCelHeight() / 2, cel);
    // The clip is restored so that the later drawing is not clipped.
    g.mClipRect = oldClip;
}

void ItemChooseButton::DrawTexts(Lumo::Graphics& g) {
    if (entry == nullptr)
        return;
    // The text column starts at x 140 and stops 20 pixels short of the right edge.
    int column = width - 160;
    int bottom = 2;
    if (FONT_MEDIUM != nullptr) {
        g.SetFont(FONT_MEDIUM);
        g.SetColor(Lumo::Color(0x552708));
        // The returned bottom of the name places the description 6 pixels below it; without the
        // medium font the description starts at y 8.
        bottom = g.WriteWordWrapped(Lumo::Rect(140, 2, column, height), entry->name, FONT_MEDIUM->GetLineSpacing(), -1);
    }
    if (FONT_SMALL != nullptr) {
        g.SetFont(FONT_SMALL);
        g.SetColor(Lumo::Color(0xA94D0E));
        g.WriteWordWrapped(Lumo::Rect(140, bottom + 6, column, height), entry->description,
                           FONT_SMALL->GetLineSpacing(), -1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// ItemChooseDialog

ItemChooseDialog::ItemChooseDialog(GameApp* owner)
    : SimpleDialog(kDialogId, true, GetGameString(STR_CHOOSE_MENU_ITEM_TITLE), Lumo::UniString(), Lumo::UniString(), 2),
      app(owner) {
    // Read once here, so a later change of profile is not seen by this dialog.
    profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    if (firstButton != nullptr)
        firstButton->SetVisible(false);
    Lumo::DialogSkin* dialogSkin = Lumo::CurrentDialogSkin();
    if (dialogSkin != nullptr) {
        // The page buttons exist only when a dialog skin is current; every later use checks them
        // for null.
        nextPageButton = dialogSkin->CreateButton(kNextPageId, this, GetGameString(STR_NEXT), nullptr);
        previousPageButton = dialogSkin->CreateButton(kPreviousPageId, this, GetGameString(STR_BACK), nullptr);
        AddWidget(nextPageButton);
        AddWidget(previousPageButton);
    }
    SetPageButtonsVisible(false);
    for (int i = 0; i < 3; ++i) {
        // Ids run from BUTTON_CHOICE_FIRST_OFFER; ButtonClick subtracts it to get back the index 0
        // to 2.
        buttons[i] = new ItemChooseButton(BUTTON_CHOICE_FIRST_OFFER + i, this);
        buttons[i]->SetVisible(false);
        AddWidget(buttons[i]);
    }
    ShowChoices();
}

ItemChooseDialog::~ItemChooseDialog() {
    RemoveAllWidgets(true, false);
}

// Level 0 when there is no profile.
int ItemChooseDialog::CurrentLevelIndex() const {
    return profile != nullptr ? profile->GetCurrentLevel() : 0;
}

void ItemChooseDialog::SetPageButtonsVisible(bool on) {
    if (nextPageButton != nullptr)
        nextPageButton->SetVisible(on);
    if (previousPageButton != nullptr)
        previousPageButton->SetVisible(on);
}

// With width 600, x is 100. With two entries the height is 145 + 70 + 240 = 455, so y is 300 - 227
// = 73.
void ItemChooseDialog::Recentre() {
    int h = GetPreferredHeight(kWidth);
    Resize(400 - kWidth / 2, kHistoryCentreY - h / 2, kWidth, h);
}

// When re-picking, repickLevel replaces the current level and the header shows its stage and
// number. Offers are asked for level + 1, the coming level. The dialog recentres only when there
// are entries and it already has a manager.
bool ItemChooseDialog::ShowChoices() {
    ItemChooserHistoryView = false;
    entries.clear();
    int level = CurrentLevelIndex();
    if (repickLevel >= 0) {
        level = repickLevel;
        int stage = 0;
        int number = 0;
        LevelParser* levels = app != nullptr ? app->GetLevelParser() : nullptr;
        if (levels != nullptr)
            levels->GetStageAndNumber(level, &stage, &number);
        header = Lumo::UniString(Lumo::FormatStd("Choose Item (Level %d-%d)", stage, number).c_str());
        MarkDirty();
    }
    // Without a player nothing is offered.
    if (profile != nullptr)
        gItemChooser.GetCandidates(*profile, entries, level + 1);
    SetPageButtonsVisible(false);
    page = 0;
    // Must follow the clear above, since the buttons still point into the old entries until
    // ShowPage reassigns them.
    ShowPage();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);
    if (!entries.empty() && manager != nullptr)
        Recentre();
    return !entries.empty();
}

void ItemChooseDialog::ShowHistory() {
    ItemChooserHistoryView = true;
    entries.clear();
    if (profile != nullptr) {
        const std::vector<char>& list = profile->CurrentItemChoices();
        // With temporary choices the whole list is shown. Otherwise it is capped at current level
        // + 1 entries: a list of 10 at level 3 gives 4. Ids missing from the table are skipped.
        size_t count = profile->useTempItemChoices
                           ? list.size()
                           : std::min(list.size(), static_cast<size_t>(std::max(CurrentLevelIndex() + 1, 0)));
        for (size_t i = 0; i < count; ++i) {
            if (const ItemChoice* choice = gItemChooser.GetEntry(static_cast<signed char>(list[i])))
                entries.push_back(*choice);
        }
    }
    page = 0;
    // Page buttons are needed only past three entries.
    SetPageButtonsVisible(entries.size() > 3);
    history = true;
    Recentre();
    ShowPage();
}

void ItemChooseDialog::ShowAllEntries() {
    ItemChooserHistoryView = true;
    entries.clear();
    // Ids 1 to 79; any id without an entry is skipped.
    for (int entryId = 1; entryId <= 79; ++entryId) {
        if (const ItemChoice* choice = gItemChooser.GetEntry(entryId))
            entries.push_back(*choice);
    }
    SetPageButtonsVisible(true);
    history = true;
    Recentre();
    ShowPage();
}

// Page p shows entries 3p to 3p + 2; a slot past the end gets null and its button is hidden.
void ItemChooseDialog::ShowPage() {
    if (history)
        header = Lumo::UniString(Lumo::FormatStd("History (Page %d)", page + 1).c_str());
    for (int i = 0; i < 3; ++i) {
        size_t index = static_cast<size_t>(page) * 3 + static_cast<size_t>(i);
        buttons[i]->SetEntry(index < entries.size() ? &entries[index] : nullptr);
    }
    MarkDirty();
}

void ItemChooseDialog::Notify(int buttonId) {
    if (listener != nullptr)
        listener->OnDialogClick(kDialogId, buttonId);
}

// Outside cheat mode the choice is stored for the current level. In cheat re-pick it is stored for
// repickLevel, which then advances. If that level is still reached and has offers, they are shown
// and the owner is not told: with repickLevel 1 at level 3, the choice goes to 1 and level 2's
// offers appear. In plain cheat mode a choice made while viewing a history is not stored.
void ItemChooseDialog::Choose(int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex > 2 || buttons[buttonIndex]->entry == nullptr)
        return;
    int choice = buttons[buttonIndex]->entry->id;
    if (profile != nullptr) {
        if (!IsCheatMode()) {
            profile->SetItemChoice(choice, CurrentLevelIndex());
        } else if (repickLevel >= 0) {
            profile->SetItemChoice(choice, repickLevel);
            ++repickLevel;
            if (CurrentLevelIndex() >= repickLevel && ShowChoices())
                return;
        } else if (!ItemChooserHistoryView) {
            profile->SetItemChoice(choice, CurrentLevelIndex());
        }
    }
    Notify(buttonIndex);
}

void ItemChooseDialog::ButtonPress(int buttonId) {
    (void)buttonId;
}

void ItemChooseDialog::ButtonClick(int buttonId) {
    int count = static_cast<int>(entries.size());
    switch (buttonId) {
    case kNextPageId:
        // Wraps to the first page past the end: page 2 with 7 entries becomes 3, and 9 >= 7 gives
        // 0.
        ++page;
        if (page * 3 >= count)
            page = 0;
        ShowPage();
        break;
    case kPreviousPageId:
        --page;
        // Wraps to the last page: 7 entries give 6 / 3 = 2; no entries give 0.
        if (page < 0)
            page = std::max(count - 1, 0) / 3;
        ShowPage();
        break;
    case BUTTON_CHOICE_FIRST_OFFER:
    case BUTTON_CHOICE_FIRST_OFFER + 1:
    case BUTTON_CHOICE_FIRST_OFFER + 2:
        Choose(buttonId - BUTTON_CHOICE_FIRST_OFFER);
        break;
    case Lumo::Dialog::kFirstButtonId:
        // The touch interface's confirm button; this edition has none.
        break;
    default:
        Notify(buttonId);
        break;
    }
}

void ItemChooseDialog::KeyChar(int character) {
    if (!IsCheatMode()) {
        SimpleDialog::KeyChar(character);
        return;
    }
    // Cheat keys: '-' steps re-pick back but never below level 1; 'i' leaves re-picking and
    // history; 'r' restarts re-picking at level 1; 'd' notifies with button 0.
    switch (std::tolower(character)) {
    case '-':
        if (repickLevel >= 2) {
            --repickLevel;
            ShowChoices();
        }
        break;
    case 'c':
        ShowChoices();
        break;
    case 'd':
        Notify(0);
        break;
    case 'h':
        ShowHistory();
        break;
    case 'i':
        repickLevel = -1;
        history = false;
        ShowChoices();
        break;
    case 'q':
        if (Lumo::gApp != nullptr)
            Lumo::gApp->KillDialog(this);
        break;
    case 'r':
        repickLevel = 1;
        ShowChoices();
        break;
    default:
        SimpleDialog::KeyChar(character);
        break;
    }
}

void ItemChooseDialog::KeyDown(int key) {
    // Only a hardware back key clicks the second button here, and this edition has none.
    SimpleDialog::KeyDown(key);
}

void ItemChooseDialog::Update() {
    SimpleDialog::Update();
    if (!LocalizationReloaded)
        return;
    // Names and descriptions follow the new language; the offers stay.
    for (ItemChoice& shown : entries) {
        // Entries are assigned in place, never added or removed, so the buttons' pointers into the
        // vector stay valid.
        if (const ItemChoice* current = gItemChooser.GetEntry(shown.id))
            shown = *current;
    }
    MarkDirty();
}

void ItemChooseDialog::Draw(Lumo::Graphics* g) {
    SimpleDialog::Draw(g);
    if (FONT_MEDIUM == nullptr)
        return;
    const Lumo::UniString& text = GetGameString(STR_CHOOSE_MENU_ITEM_TEXT);
    g->SetFont(FONT_MEDIUM);
    g->SetColor(Lumo::Color(0xAB4D0F));
    // Centred across the dialog at y 121, just above the first row at 145.
    g->DrawString(text, (width - FONT_MEDIUM->StringWidth(text)) / 2, 121);
}

int ItemChooseDialog::GetPreferredHeight(int preferredWidth) {
    (void)preferredWidth;
    // Up to three entries: 145 + 70 + 120n, so three give 575. More entries always give 145 + 105
    // + 360 = 610, which is 35 more than three entries get.
    int n = static_cast<int>(entries.size());
    if (n <= 3)
        return kFirstRowY + 70 + n * kRowStep;
    return kFirstRowY + 105 + 3 * kRowStep;
}

void ItemChooseDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    for (int i = 0; i < 3; ++i)
        buttons[i]->Resize(60, kFirstRowY + kRowStep * i, width - 120, kRowHeight);
    if (secondButton != nullptr) {
        // The label width plus 50, kept between 165 and 1000.
        int w = std::clamp(secondButton->GetLabelWidth() + 50, 165, 1000);
        // The dialog's buttons belong to the widget manager: their coordinates are the window's, not the dialog's.
        secondButton->Resize(x + (width - w) / 2, secondButton->y, w, secondButton->height);
    }
    if (nextPageButton != nullptr)
        nextPageButton->Resize(width - 150, height - 70, 120, nextPageButton->height);
    if (previousPageButton != nullptr && nextPageButton != nullptr)
        previousPageButton->Layout(16403, nextPageButton, 30, 0, 0, 0);
}

} // namespace Mervale
