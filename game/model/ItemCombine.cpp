/*
 * Decides what happens when item a is dropped on item b, and carries it out. Rules are tried in a
 * fixed order: an existing composite takes the other item as a part, then the sandwich, salad and
 * snack pair rules start a new composite, then a cherry goes onto sprinkles, then a cherry or
 * sprinkles topping goes onto a sundae. Every result takes b's position and sort key. With
 * testOnly, each branch shown here returns before it changes an item. The file also builds wanted
 * composites from order letter strings and picks the belt picture for a tomato.
 */
#include "game/model/ItemCombine.h"

#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <algorithm>

namespace Mervale {

namespace {

// These three small sides are the ones that, under the default snack rule, start a tray only with
// a partner that is not also a small side.
bool IsSmallSideType(int type) {
    return type == ITEM_SMALLFRIES || type == ITEM_SMALLONIONRINGS || type == ITEM_SMALLCURLYFRIES;
}

// The snack pair rule read from the first type.
bool SnackPairFrom(int t1, int t2) {
    // Some traced cases: (ITEM_CHICKENNUGGET, ITEM_CHICKENWING) is false, (ITEM_CHICKENNUGGET,
    // ITEM_CHICKENNUGGET) is true, and (ITEM_SMALLFRIES, ITEM_SMALLONIONRINGS) reaches the default
    // and is false because both are small sides.
    switch (t1) {
    case ITEM_SNACKTRAY:
        return t2 != ITEM_SNACKTRAY;
    case ITEM_SNACKTOY:
    case ITEM_CELERY:
    case ITEM_CARROT:
        return true;
    case ITEM_CHICKENNUGGET:
        return t2 != ITEM_CHICKENWING;
    case ITEM_CHICKENWING:
        return t2 != ITEM_CHICKENNUGGET;
    default:
        return IsSmallSideType(t1) && !IsSmallSideType(t2);
    }
}

// Any dish value other than sandwich or salad, ITEM_SNACK included, gives a snack tray.
ComplexItem* NewDish(int dish) {
    switch (dish) {
    case ITEM_SANDWICH:
        return new SandwichItem();
    case ITEM_SALAD:
        return new SaladItem();
    default:
        return new SnackItem();
    }
}

// A new composite of the dish holding base and then other; false (and nothing changed) unless both are
// taken whole, which is first tried on copies so that a refused part leaves the originals as they were.
bool MakeDish(int dish, Item* base, Item* other, Lumo::RefCountPtr<Item>& made) {
    {
        // The trial composite and the clones live only inside this block, so they are let go
        // before the real dish is built. The original items are never offered to the trial.
        Lumo::RefCountPtr<Item> trial(NewDish(dish));
        Lumo::RefCountPtr<Item> baseCopy(base->Clone());
        Lumo::RefCountPtr<Item> otherCopy(other->Clone());
        auto* composite = static_cast<ComplexItem*>(trial.Get());
        if (!composite->AddPart(baseCopy.Get(), false) || !composite->AddPart(otherCopy.Get(), false))
            return false;
    }
    // The real build repeats the same adds in the same order, base first, on the originals. The
    // trial has already accepted identical copies of them.
    made = NewDish(dish);
    auto* composite = static_cast<ComplexItem*>(made.Get());
    composite->AddPart(base, false);
    composite->AddPart(other, false);
    return true;
}

// Adds a fresh single part of the given type. AddPart's answer is not checked, so a part the dish
// refuses is simply missing from the result.
template <class Dish> void AddLetterPart(Dish& dish, int type) {
    Lumo::RefCountPtr<Item> part(new Item(type));
    dish.AddPart(part.Get(), false);
}

} // namespace

// Both types must lie from ITEM_BOTTOMBUN (0) to ITEM_TOPBUN (7). Two different types always pair,
// e.g. (0, 7) or (1, 3). A bun never pairs with itself, and two equal fillings pair only when
// LayerOf gives at most 999 for that type.
bool SandwichPair(int t1, int t2) {
    int lo = std::min(t1, t2);
    int hi = std::max(t1, t2);
    if (lo < ITEM_BOTTOMBUN || hi > ITEM_TOPBUN)
        return false;
    if (t1 != t2)
        return true;
    if (t1 == ITEM_BOTTOMBUN || t1 == ITEM_TOPBUN)
        return false;
    return LayerOf(t1) <= 999;
}

bool SaladPair(const Item& p, const Item& q) {
    int tp = p.type;
    int tq = q.type;
    // Equal types never pair, and this also rules out two sandwich composites.
    if (tp == tq)
        return false;
    if (tp != ITEM_SANDWICH && tq != ITEM_SANDWICH)
        return SaladPartSet.Contains(tp) && SaladPartSet.Contains(tq);
    // One side is a sandwich-typed composite. It pairs with a single salad part of type C only
    // when every one of its parts is a salad part and none is of type C.
    const Item& sandwich = tp == ITEM_SANDWICH ? p : q;
    int single = tp == ITEM_SANDWICH ? tq : tp;
    if (!SaladPartSet.Contains(single))
        return false;
    for (const Lumo::RefCountPtr<Item>& part : static_cast<const ComplexItem&>(sandwich).parts) {
        if (!SaladPartSet.Contains(part->type) || part->type == single)
            return false;
    }
    return true;
}

bool SnackPair(int t1, int t2) {
    // Both types must be snack parts before the type-specific rule is read, with t1 as the
    // deciding type.
    if (!SnackPartSet.Contains(t1) || !SnackPartSet.Contains(t2))
        return false;
    return SnackPairFrom(t1, t2);
}

bool CombineItems(Item* a, Item* b, bool testOnly, Lumo::RefCountPtr<Item>* result) {
    // b's position and sort key are read before anything moves, so the result lands where b was
    // even when b itself becomes a part. result is written only when the caller passed one.
    float placeX = b->x;
    float placeY = b->y;
    float placeSortKey = b->sortKey;
    auto place = [&](Item* item) {
        item->sortKey = placeSortKey;
        item->SetPosition(placeX, placeY);
        if (result != nullptr)
            *result = item;
    };
    // base is a when a is complex; otherwise it is b, whether or not b is complex.
    Item* base = a->IsComplex() ? a : b;
    Item* other = base == a ? b : a;

    // Growing an existing composite is tried before any new-dish rule.
    if (base->IsComplex() && static_cast<ComplexItem*>(base)->AddPart(other, testOnly)) {
        if (!testOnly)
            place(base);
        return true;
    }

    int dish = ITEM_NONE;
    // The pair rules get (other, base) in that order. The sandwich rule wins over the salad rule,
    // and the salad rule wins over the snack rule.
    if (SandwichPair(other->type, base->type))
        dish = ITEM_SANDWICH;
    else if (SaladPair(*other, *base))
        dish = ITEM_SALAD;
    else if (SnackPair(other->type, base->type))
        dish = ITEM_SNACK;
    if (dish != ITEM_NONE) {
        // A test answers from the pair rules alone. The part-by-part acceptance in MakeDish runs
        // only on a real combine, where it can still refuse.
        if (testOnly)
            return true;
        Lumo::RefCountPtr<Item> made;
        if (!MakeDish(dish, base, other, made))
            return false;
        place(made.Get());
        return true;
    }

    bool cherryOnSprinkles =
        (a->type == ITEM_CHERRY && b->type == ITEM_SPRINKLES) || (a->type == ITEM_SPRINKLES && b->type == ITEM_CHERRY);
    if (cherryOnSprinkles) {
        // A sprinkles item that already carries a cherry, or a cherry with any flair, refuses.
        if (a->flairMask != 0 || b->flairMask != 0)
            return false;
        if (testOnly)
            return true;
        Item* sprinkles = a->type == ITEM_SPRINKLES ? a : b;
        Item* cherry = sprinkles == a ? b : a;
        sprinkles->TransferPowerUpsFrom(*cherry);
        sprinkles->AddFlair(FLAIR_CHERRY);
        place(sprinkles);
        return true;
    }

    // If neither item is a cherry or sprinkles, topping falls to other and the check below
    // refuses.
    Item* topping = (base->type == ITEM_CHERRY || base->type == ITEM_SPRINKLES) ? base : other;
    Item* target = topping == base ? other : base;
    if ((topping->type != ITEM_CHERRY && topping->type != ITEM_SPRINKLES) || !IsSundaeType(target->type))
        return false;
    int flair = topping->type == ITEM_SPRINKLES ? FLAIR_SPRINKLES : FLAIR_CHERRY;
    bool has = target->HasFlairs(flair);
    // A sundae that already has this flair refuses in both modes. Otherwise a test returns true.
    if (testOnly || has)
        return !has;
    // A sprinkles item carrying a cherry passes the cherry on as well. For example, such sprinkles
    // dropped on a plain small vanilla sundae give it FLAIR_CHERRY and then FLAIR_SPRINKLES.
    if (topping->type == ITEM_SPRINKLES && (topping->flairMask & FLAIR_CHERRY))
        target->AddFlair(FLAIR_CHERRY);
    target->TransferPowerUpsFrom(*topping);
    target->AddFlair(flair);
    place(target);
    return true;
}

bool CombineItemsTest(Item* a, Item* b, bool testOnly, Lumo::RefCountPtr<Item>* result) {
    // Same rules and results as CombineItems.
    return CombineItems(a, b, testOnly, result);
}

// The dish always gets a bottom bun first and a top bun last. For example, "bct" gives bottom bun,
// beef patty, cheese, tomato, top bun, and unknown letters add nothing.
Lumo::RefCountPtr<SandwichItem> MakeSandwichFromOrder(const std::string& letters) {
    Lumo::RefCountPtr<SandwichItem> sandwich(new SandwichItem());
    AddLetterPart(*sandwich, ITEM_BOTTOMBUN);
    for (char letter : letters) {
        switch (letter) {
        case 'a':
            AddLetterPart(*sandwich, ITEM_BACON);
            break;
        case 'b':
            AddLetterPart(*sandwich, ITEM_BEEFPATTY);
            break;
        case 'c':
            AddLetterPart(*sandwich, ITEM_CHEESE);
            break;
        case 'k':
            AddLetterPart(*sandwich, ITEM_CHICKENPATTY);
            break;
        case 'l':
            AddLetterPart(*sandwich, ITEM_LETTUCE);
            break;
        case 't':
            AddLetterPart(*sandwich, ITEM_TOMATO);
            break;
        default:
            break;
        }
    }
    AddLetterPart(*sandwich, ITEM_TOPBUN);
    return sandwich;
}

Lumo::RefCountPtr<SaladItem> MakeSaladFromOrder(const std::string& letters) {
    // A salad starts with the bowl and has no closing part.
    Lumo::RefCountPtr<SaladItem> salad(new SaladItem());
    AddLetterPart(*salad, ITEM_SALADBOWL);
    for (char letter : letters) {
        switch (letter) {
        case 'c':
            AddLetterPart(*salad, ITEM_CROUTON);
            break;
        case 'l':
            AddLetterPart(*salad, ITEM_LETTUCE);
            break;
        case 'o':
            AddLetterPart(*salad, ITEM_ONION);
            break;
        case 't':
            AddLetterPart(*salad, ITEM_TOMATO);
            break;
        case 'v':
            AddLetterPart(*salad, ITEM_OLIVE);
            break;
        default:
            break;
        }
    }
    return salad;
}

Lumo::RefCountPtr<SnackItem> MakeSnackFromOrder(const std::string& letters) {
    // Starts with the tray. 'n' and 'w' add three nuggets or wings each, and both 'f' and 's' add
    // small fries; for example, "nc" gives tray, three nuggets, carrot.
    Lumo::RefCountPtr<SnackItem> snack(new SnackItem());
    AddLetterPart(*snack, ITEM_SNACKTRAY);
    for (char letter : letters) {
        int type = ITEM_NONE;
        int count = 1;
        switch (letter) {
        case 'c':
            type = ITEM_CARROT;
            break;
        case 'e':
            type = ITEM_CELERY;
            break;
        case 'f':
        case 's':
            type = ITEM_SMALLFRIES;
            break;
        case 'n':
            type = ITEM_CHICKENNUGGET;
            count = 3;
            break;
        case 'o':
            type = ITEM_SMALLONIONRINGS;
            break;
        case 't':
            type = ITEM_SNACKTOY;
            break;
        case 'u':
            type = ITEM_SMALLCURLYFRIES;
            break;
        case 'w':
            type = ITEM_CHICKENWING;
            count = 3;
            break;
        default:
            break;
        }
        // A type of ITEM_NONE, from an unknown letter, runs the loop zero times.
        for (int i = 0; type != ITEM_NONE && i < count; ++i)
            AddLetterPart(*snack, type);
    }
    return snack;
}

void SetBeltDisplayType(Item& item) {
    // Only the display type changes; the logical type stays ITEM_TOMATO.
    item.SetDisplayType(item.type == ITEM_TOMATO ? ITEM_TOMATOCONVEYOR : item.type);
}

} // namespace Mervale
