// LevelParser: reading a customer file into the choice trees (Item, Flair, Customer, CustomerTime and
// CustomerImage elements, their entry lists and the item language of order letters).
#include "base/KivException.h"
#include "base/ScopeGuard.h"
#include "base/StringUtils.h"
#include "game/data/LevelParser.h"
#include "game/model/GameNames.h"

#include <cctype>
#include <cmath>

namespace Mervale {

namespace {

// One word of an item entry and the order-string letter it adds; a letter means something only
// within its table, since 'c' is Cheese, Crouton and SnackCarrot in different tables.
struct Letter {
    const char* word;
    char letter;
};

// Toppings are accepted only after a sandwich has been started in the same entry.
const Letter kSandwichToppings[] = {{"Lettuce", 'l'}, {"Tomato", 't'}, {"Cheese", 'c'}};
const Letter kSaladLetters[] = {{"Lettuce", 'l'}, {"Tomato", 't'}, {"Onion", 'o'}, {"Olive", 'v'}, {"Crouton", 'c'}};
const Letter kSnackLetters[] = {{"SnackNugget", 'n'}, {"SnackWing", 'w'},  {"SnackCarrot", 'c'}, {"SnackCelery", 'e'},
                                {"Fries", 'f'},       {"OnionRings", 'o'}, {"CurlyFries", 'u'},  {"Toy", 't'}};
// Sandwich bases: each starts a sandwich or adds to the pending one; EmptySandwich adds a space.
const Letter kSandwichLetters[] = {{"Beef", 'b'}, {"Chicken", 'k'}, {"Bacon", 'a'}, {"EmptySandwich", ' '}};

// Case-insensitive lookup returning the letter as a non-negative int, or -1 when the word is not
// in the table, so callers can test with < 0.
template <size_t N> int FindLetter(const Letter (&table)[N], const std::string& word) {
    for (const Letter& entry : table) {
        if (Lumo::CompareNoCase(entry.word, word.c_str()) == 0)
            return entry.letter;
    }
    return -1;
}

// Lookup ignores case through LessNoCase; a missing id gives null rather than throwing, leaving
// the error text to the caller.
template <class T> T* Find(const LevelParser::IdMap<T>& map, const std::string& id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second.Get();
}

// Ids are unique per kind regardless of case, so "Burger" after "burger" fails. Callers register
// only after the element's entries are parsed, so an element cannot name itself in its own list.
template <class T> void Register(LevelParser::IdMap<T>& map, T* node, const char* kind) {
    if (map.count(node->id) != 0)
        Lumo::ThrowKivException("%s id already exists: %s", kind, node->id.c_str());
    map[node->id] = node;
}

// Only leading blanks are skipped; a token ends at a space or a comma alone, so a newline between
// two words leaves them in one token.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A float of level data: finite, else "Float expected".
float ParseFiniteFloat(const std::string& text, const char* name) {
    // Infinite and NaN values are rejected; name is null for bare numbers in a CustomerTime list,
    // which gives the shorter message.
    float value = Lumo::ParseFloatValue(text, name, true, 0.0f);
    if (!std::isfinite(value)) {
        if (name != nullptr)
            Lumo::ThrowKivException("Float expected (%s)", name);
        throw Lumo::KivException("Float expected");
    }
    return value;
}

} // namespace

// Clearing the flag sends HandleDocument to ParseCustomerFile.
bool LevelParser::LoadCustomerFile(const std::string& path) {
    ReadingGameFile = false;
    return ParseFile(path, false);
}

EvalCustomer* LevelParser::FindCustomer(const std::string& id) const {
    return Find(CustomerIds, id);
}

EvalItem* LevelParser::FindItem(const std::string& id) const {
    return Find(ItemIds, id);
}

EvalFlair* LevelParser::FindFlair(const std::string& id) const {
    return Find(FlairIds, id);
}

// Each customer file starts from empty id tables and the built-in wait defaults, and is read in
// one pass from top to bottom, so an element can refer only to ids defined above it.
void LevelParser::ParseCustomerFile() {
    CustomerImageIds.clear();
    CustomerIds.clear();
    CustomerTimeIds.clear();
    FlairIds.clear();
    ItemIds.clear();
    defaultWait = 3000.0f;
    defaultDecwait = 800.0f;
    CurrentCustomerElement = nullptr;
    while (ExpectElement(Lumo::XMLElement::TYPE_START)) {
        const Lumo::UniString& name = mElement.value;
        if (name == "Item")
            ParseItem();
        else if (name == "Flair")
            ParseFlair();
        else if (name == "Customer")
            ParseCustomer();
        else if (name == "CustomerTime")
            ParseCustomerTime();
        else if (name == "CustomerImage")
            ParseCustomerImage();
        else if (name == "IncludeFile")
            HandleInclude();
        else
            Lumo::ThrowKivException("Unexpected element: %s", name.ToStdString().c_str());
    }
}

// type picks the mode: none reads picknum (default 1, upper bound kMaxPickCount), pickone forces
// 1, pickmult and list set multiple, list and shufflelist also take all, shufflelist also
// shuffles, pickvar sets pickCount to -1. The id is required for every kind; the pickvar attribute
// is read whatever the type.
void LevelParser::ParseChoiceAttributes(EvalChance& node) {
    const std::string& type = mElement.GetAttribute("type");
    if (type.empty()) {
        node.pickCount = mElement.GetAttributeInt("picknum", 1);
        if (node.pickCount > kMaxPickCount)
            Lumo::ThrowKivException("Pick count out of range: %d", node.pickCount);
    } else if (Lumo::CompareNoCase(type.c_str(), "pickone") == 0) {
        node.pickCount = 1;
    } else if (Lumo::CompareNoCase(type.c_str(), "pickmult") == 0) {
        node.multiple = true;
    } else if (Lumo::CompareNoCase(type.c_str(), "list") == 0) {
        node.takeAll = true;
        node.multiple = true;
    } else if (Lumo::CompareNoCase(type.c_str(), "shufflelist") == 0) {
        node.takeAll = true;
        node.multiple = true;
        node.shuffle = true;
    } else if (Lumo::CompareNoCase(type.c_str(), "pickvar") == 0) {
        node.pickCount = -1;
    } else {
        Lumo::ThrowKivException("Invalid type: %s", type.c_str());
    }
    node.id = mElement.RequireAttribute("id");
    const std::string& pickVar = mElement.GetAttribute("pickvar");
    if (!pickVar.empty())
        node.SetPickVar(pickVar);
}

std::string LevelParser::ExpectEntryText() {
    ExpectElement(Lumo::XMLElement::TYPE_TEXT, true);
    return mElement.value.ToStdString();
}

// Entries are separated by commas and their tokens by spaces; a number as the first token is the
// weight (a '+' anywhere in it sets sameSeed), and each later token goes to the builder with the
// node it returned last. "2 Beef Lettuce, Chicken" adds a weight-2 entry built from Beef then
// Lettuce, and a weight-1 entry from Chicken.
void LevelParser::ParseChoiceEntries(EvalChance& node, const std::string& text, EntryBuilder builder) {
    Lumo::RefCountPtr<EvalChance> pending;
    int32_t weight = 1;
    bool sameSeed = false;
    bool atStart = true;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        size_t tokenStart = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != ',')
            ++pos;
        std::string token = text.substr(tokenStart, pos - tokenStart);
        if (token.empty())
            break;
        if (pending) {
            pending = (this->*builder)(pending, token);
        } else if (atStart && std::isdigit(static_cast<unsigned char>(token[0]))) {
            weight = Lumo::ParseIntValue(token, nullptr, false, 0);
            sameSeed = token.find('+') != std::string::npos;
            // A weight of 0 means one per pickvar value: with three in pickVarList the weight
            // becomes 3; with none it stays 0, which passes the range check.
            if (weight == 0)
                weight = static_cast<int32_t>(std::min<size_t>(node.pickVarList.size(), INT32_MAX));
            if (weight < 0 || weight > kMaxEntryWeight)
                Lumo::ThrowKivException("Weight out of range: %s", token.c_str());
        } else {
            pending = (this->*builder)(nullptr, token);
        }
        atStart = false;
        if (pos < text.size() && text[pos] == ' ') {
            ++pos;
            continue;
        }
        // A comma or the end of the text ends the entry.
        if (!pending)
            Lumo::ThrowKivException("Weight without a choice: %s", token.c_str());
        // An entry that is only a weight, such as "3,", has already failed above; the finished
        // entry is added and the state reset, so the next entry without a number weighs 1.
        node.AddEntry(pending, weight, sameSeed);
        pending = nullptr;
        weight = 1;
        sameSeed = false;
        atStart = true;
        if (pos < text.size())
            ++pos;
    }
}

void LevelParser::ParseItem() {
    Lumo::RefCountPtr<EvalItem> node = new EvalItem();
    ParseChoiceAttributes(*node);
    // The flair must name a Flair element that appears earlier in the file; a later one is not yet
    // in FlairIds.
    const std::string& flair = mElement.GetAttribute("flair");
    if (!flair.empty()) {
        node->flairNode = FindFlair(flair);
        if (!node->flairNode)
            Lumo::ThrowKivException("Flair not found: %s", flair.c_str());
        node->NoteChildDepth(node->flairNode);
    }
    mElement.GetAttributeBool("AllowPrune", &node->AllowPrune);
    // The entry text must follow the start tag; an Item element may not be empty.
    ParseChoiceEntries(*node, ExpectEntryText(), &LevelParser::ItemEntry);
    Register(ItemIds, node.Get(), "Item");
    ExpectEndElement(true);
}

void LevelParser::ParseFlair() {
    Lumo::RefCountPtr<EvalFlair> node = new EvalFlair();
    ParseChoiceAttributes(*node);
    const std::string& category = mElement.GetAttribute("cat");
    if (!category.empty()) {
        // The category is stored as its index in this list, 0 for Side to 4 for Snack, matched
        // without regard to case.
        static const char* const kCategories[] = {"Side", "Salad", "Burger", "Chicken", "Snack"};
        node->category = -1;
        for (int i = 0; i < 5; ++i) {
            if (Lumo::CompareNoCase(category.c_str(), kCategories[i]) == 0)
                node->category = i;
        }
        if (node->category < 0)
            Lumo::ThrowKivException("Invalid Flair Category: %s", category.c_str());
    }
    ParseChoiceEntries(*node, ExpectEntryText(), &LevelParser::FlairEntry);
    Register(FlairIds, node.Get(), "Flair");
    ExpectEndElement(true);
}

void LevelParser::ParseCustomer() {
    Lumo::RefCountPtr<EvalCustomer> node = new EvalCustomer();
    ParseChoiceAttributes(*node);
    // wait and decwait are not per-element: a value read here becomes the default for this and
    // every later Customer that omits it, until the next customer file. A Customer with
    // wait="5000" followed by one without wait gives both 5000.
    if (const std::string* wait = mElement.FindAttribute("wait"))
        defaultWait = ParseFiniteFloat(*wait, "wait");
    if (const std::string* decwait = mElement.FindAttribute("decwait"))
        defaultDecwait = ParseFiniteFloat(*decwait, "decwait");
    const std::string& image = mElement.GetAttribute("image");
    if (!image.empty()) {
        // A built-in customer type name is tried before a CustomerImage id, so an image id spelled
        // like a type name is never reached.
        int type = CustomerTypeFromName(image);
        if (type >= 0) {
            node->imageType = type;
        } else {
            node->imageNode = Find(CustomerImageIds, image);
            if (!node->imageNode)
                Lumo::ThrowKivException("Customer image not found: %s", image.c_str());
            node->NoteChildDepth(node->imageNode);
        }
    }
    const std::string& time = mElement.GetAttribute("time");
    if (!time.empty()) {
        node->timeNode = Find(CustomerTimeIds, time);
        if (!node->timeNode)
            Lumo::ThrowKivException("Customer time not found: %s", time.c_str());
        node->NoteChildDepth(node->timeNode);
    }
    node->wait = defaultWait;
    node->decwait = defaultDecwait;
    node->SpaceItemNum = mElement.GetAttributeInt("SpaceItemNum", 0);
    node->SpaceCustomerNum = mElement.GetAttributeInt("SpaceCustomerNum", 0);
    // When absent, the four restrictions default to on and weird orders to off.
    node->SundaeShakeRestriction = mElement.GetAttributeBool("SundaeShakeRestriction", true);
    node->ShakeDrinkRestriction = mElement.GetAttributeBool("ShakeDrinkRestriction", true);
    node->SideSnackRestriction = mElement.GetAttributeBool("SideSnackRestriction", true);
    node->SnackFlairRestriction = mElement.GetAttributeBool("SnackFlairRestriction", true);
    node->AllowWeirdOrders = mElement.GetAttributeBool("AllowWeirdOrders", false);

    // A Customer may be empty; it is then registered with no entries.
    if (!NextElement(true))
        throw Lumo::KivException("Expecting end element");
    if (mElement.type == Lumo::XMLElement::TYPE_TEXT) {
        std::string text = mElement.value.ToStdString();
        {
            // Set for CustomerEntry, which copies this element's settings into the customers it
            // wraps around items, so the settings above must be filled before this point; the
            // guard clears it even when an entry throws.
            CurrentCustomerElement = node;
            const Lumo::ScopeGuard clearElement([this] { CurrentCustomerElement = nullptr; });
            ParseChoiceEntries(*node, text, &LevelParser::CustomerEntry);
        }
        Register(CustomerIds, node.Get(), "Customer");
        ExpectEndElement(true);
    } else if (mElement.type == Lumo::XMLElement::TYPE_END) {
        Register(CustomerIds, node.Get(), "Customer");
    } else {
        throw Lumo::KivException("Expecting end element");
    }
}

void LevelParser::ParseCustomerTime() {
    Lumo::RefCountPtr<EvalCustomerTime> node = new EvalCustomerTime();
    ParseChoiceAttributes(*node);
    ParseChoiceEntries(*node, ExpectEntryText(), &LevelParser::CustomerTimeEntry);
    Register(CustomerTimeIds, node.Get(), "CustomerTime");
    ExpectEndElement(true);
}

void LevelParser::ParseCustomerImage() {
    Lumo::RefCountPtr<EvalCustomerImage> node = new EvalCustomerImage();
    ParseChoiceAttributes(*node);
    ParseChoiceEntries(*node, ExpectEntryText(), &LevelParser::CustomerImageEntry);
    Register(CustomerImageIds, node.Get(), "CustomerImage");
    ExpectEndElement(true);
}

// ---------------------------------------------------------------------------------------------------------------
// Entry builders: each takes the pending node (or none) and one token, and gives the pending node.

Lumo::RefCountPtr<EvalChance> LevelParser::CustomerEntry(EvalChance* pending, const std::string& token) {
    // An entry is a single token: a Customer id, or else an Item id wrapped in a new customer with
    // this element's settings. Customer ids are looked up first, so a Customer and an Item sharing
    // an id resolve to the Customer.
    if (pending != nullptr)
        throw Lumo::KivException("No multi customer items allowed.");
    if (EvalCustomer* customer = FindCustomer(token))
        return customer;
    if (EvalItem* item = FindItem(token)) {
        Lumo::RefCountPtr<EvalCustomer> made = new EvalCustomer();
        made->itemNode = item;
        made->NoteChildDepth(item);
        if (CurrentCustomerElement != nullptr)
            made->CopySettingsFrom(*CurrentCustomerElement);
        return made.Get();
    }
    Lumo::ThrowKivException("Id not found: %s", token.c_str());
}

Lumo::RefCountPtr<EvalChance> LevelParser::CustomerImageEntry(EvalChance* pending, const std::string& token) {
    // A second token in an entry means two images were written without a comma between them.
    if (pending != nullptr)
        throw Lumo::KivException("You probably missed a comma in your image list.");
    // A built-in type name becomes a new leaf holding that type; otherwise the token must be an
    // earlier CustomerImage id.
    int type = CustomerTypeFromName(token);
    if (type >= 0) {
        Lumo::RefCountPtr<EvalCustomerImage> made = new EvalCustomerImage();
        made->image = type;
        return made.Get();
    }
    if (EvalCustomerImage* image = Find(CustomerImageIds, token))
        return image;
    Lumo::ThrowKivException("Customer image not found: %s", token.c_str());
}

Lumo::RefCountPtr<EvalChance> LevelParser::CustomerTimeEntry(EvalChance* pending, const std::string& token) {
    // An entry starts with the word "time", which makes a new node, or with an earlier
    // CustomerTime id; each following token is a float appended to the node's values, at most
    // four. "time 2000 500" gives values 2000 and 500 with valueCount 2.
    if (pending == nullptr) {
        if (token == "time")
            return new EvalCustomerTime();
        if (EvalCustomerTime* time = Find(CustomerTimeIds, token))
            return time;
        Lumo::ThrowKivException("Time not found: %s", token.c_str());
    }
    auto* time = static_cast<EvalCustomerTime*>(pending);
    float value = ParseFiniteFloat(token, nullptr);
    if (time->valueCount >= 4)
        throw Lumo::KivException("Too many parameters for customer time.");
    time->values[time->valueCount++] = value;
    return time;
}

Lumo::RefCountPtr<EvalChance> LevelParser::FlairEntry(EvalChance* pending, const std::string& token) {
    // Flair bit names in one entry are ORed into a single node, so two names give a node with both
    // bits; any other token must be an earlier Flair id.
    if (IsFlairName(token)) {
        int bits = FlairFromName(token);
        if (pending != nullptr) {
            static_cast<EvalFlair*>(pending)->flairBits |= bits;
            return pending;
        }
        Lumo::RefCountPtr<EvalFlair> made = new EvalFlair();
        made->flairBits = bits;
        return made.Get();
    }
    if (EvalFlair* flair = FindFlair(token))
        return flair;
    Lumo::ThrowKivException("Unknown flair type: %s", token.c_str());
}

void LevelParser::SetPartsNode(EvalItem& dish, EvalItem* parts) {
    dish.partsNode = parts;
    dish.NoteChildDepth(parts);
}

// Starts a sandwich when nothing is pending and otherwise extends the pending one; a pending item
// of another type, such as a salad, fails. "Beef Bacon Lettuce" builds the order string "bal": b
// and a through here, l as a topping.
Lumo::RefCountPtr<EvalChance> LevelParser::AppendSandwichLetter(EvalItem* pending, char letter) {
    Lumo::RefCountPtr<EvalItem> item = pending;
    if (!item)
        item = new EvalItem();
    if (item->itemType == ITEM_NONE)
        item->itemType = ITEM_SANDWICH;
    else if (item->itemType != ITEM_SANDWICH)
        throw Lumo::KivException("Invalid sandwich");
    item->orderString += letter;
    return item.Get();
}

// For a pending item the token is tried in turn as a topping (sandwich) or bowl or tray letter
// (salad, snack), as an Item id that becomes the salad's or tray's parts, as a sandwich base, and
// last as a flair decoration. With nothing pending it may open a SaladBowl or SnackTray, start a
// sandwich, name a plain item type, or name an earlier Item id.
Lumo::RefCountPtr<EvalChance> LevelParser::ItemEntry(EvalChance* pendingNode, const std::string& token) {
    auto* pending = static_cast<EvalItem*>(pendingNode);
    if (pending != nullptr) {
        int letter = -1;
        if (pending->itemType == ITEM_SANDWICH) {
            letter = FindLetter(kSandwichToppings, token);
        } else if (pending->itemType == ITEM_SALAD || pending->itemType == ITEM_SNACK) {
            letter =
                pending->itemType == ITEM_SALAD ? FindLetter(kSaladLetters, token) : FindLetter(kSnackLetters, token);
            if (letter < 0) {
                // Reached only when the token is not a letter of the dish's table; "SnackTray
                // Fries Toy" stays a letter list "ft".
                if (EvalItem* parts = FindItem(token)) {
                    SetPartsNode(*pending, parts);
                    return pending;
                }
            }
        }
        if (letter >= 0) {
            pending->orderString += static_cast<char>(letter);
            return pending;
        }
    } else if (Lumo::CompareNoCase(token.c_str(), "SaladBowl") == 0 ||
               Lumo::CompareNoCase(token.c_str(), "SnackTray") == 0) {
        Lumo::RefCountPtr<EvalItem> made = new EvalItem();
        // A salad bowl or snack tray begins empty; its letters and parts come from the tokens that
        // follow.
        made->itemType = Lumo::CompareNoCase(token.c_str(), "SaladBowl") == 0 ? ITEM_SALAD : ITEM_SNACK;
        return made.Get();
    }
    int sandwichLetter = FindLetter(kSandwichLetters, token);
    if (sandwichLetter >= 0)
        return AppendSandwichLetter(pending, static_cast<char>(sandwichLetter));
    if (pending != nullptr) {
        Lumo::RefCountPtr<EvalItem> item = pending;
        if (!item->id.empty()) {
            // A named node is decorated through an anonymous item of its own, so that it keeps no flair.
            Lumo::RefCountPtr<EvalItem> wrapper = new EvalItem();
            // The named node becomes the wrapper's only entry, with weight 1.
            wrapper->AddEntry(item, 1, false);
            item = wrapper;
        }
        if (IsFlairName(token)) {
            // Bit names gather in one anonymous EvalFlair on the item, while an id of a Flair
            // element replaces the item's flair node as a whole.
            if (!item->flairNode)
                item->flairNode = new EvalFlair();
            item->flairNode->flairBits |= FlairFromName(token);
        } else if (EvalFlair* flair = FindFlair(token)) {
            item->flairNode = flair;
            item->NoteChildDepth(flair);
        } else {
            Lumo::ThrowKivException("Invalid item combo: %s", token.c_str());
        }
        return item.Get();
    }
    // Plain item type names are tried before Item ids, so an id spelled like a type name is never
    // reached as an id.
    int type = ItemTypeFromName(token);
    if (type != ITEM_NONE) {
        Lumo::RefCountPtr<EvalItem> made = new EvalItem();
        made->itemType = type;
        return made.Get();
    }
    if (EvalItem* item = FindItem(token))
        return item;
    Lumo::ThrowKivException("Unknown item type: %s", token.c_str());
}

} // namespace Mervale
