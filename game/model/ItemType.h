// The game's numbers for food, add-ons and guests: item types 0 to 78, flair bits and power-up kinds. The
// numbers are stored in player files, served-item counts and saved challenges, so they never change.
#pragma once

namespace Mervale {

enum ItemType : int {
    ITEM_BOTTOMBUN = 0,
    ITEM_BEEFPATTY = 1,
    ITEM_CHICKENPATTY = 2,
    ITEM_CHEESE = 3,
    ITEM_LETTUCE = 4,
    ITEM_TOMATO = 5,
    ITEM_BACON = 6,
    ITEM_TOPBUN = 7,
    ITEM_CHEESEMELT = 8,
    ITEM_TOMATOCONVEYOR = 9,
    ITEM_ONION = 10,
    ITEM_OLIVE = 11,
    ITEM_CROUTON = 12,
    ITEM_SALADLETTUCE = 13,
    ITEM_SALADTOMATO = 14,
    ITEM_SALADONION = 15,
    ITEM_SALADOLIVE = 16,
    ITEM_SALADCROUTON = 17,
    ITEM_SALADBOWL = 18,
    ITEM_SNACKTRAY = 19,
    ITEM_SNACKNUGGET = 20,
    ITEM_SNACKWING = 21,
    ITEM_SNACKCELERY = 22,
    ITEM_SNACKCARROT = 23,
    ITEM_SNACKFRIES = 24,
    ITEM_SNACKONIONRINGS = 25,
    ITEM_SNACKCURLYFRIES = 26,
    ITEM_SNACKTOY = 27,
    ITEM_CHICKENNUGGET = 28,
    ITEM_CHICKENWING = 29,
    ITEM_CELERY = 30,
    ITEM_CARROT = 31,
    ITEM_SMALLDRINKCONT = 32,
    ITEM_LARGEDRINKCONT = 33,
    ITEM_SMALLSIDECONT = 34,
    ITEM_LARGESIDECONT = 35,
    ITEM_SMALLSUNDAECONT = 36,
    ITEM_LARGESUNDAECONT = 37,
    ITEM_TREAT = 38,
    ITEM_CHERRY = 39,
    ITEM_SPRINKLES = 40,
    ITEM_SMALLCOLA = 41,
    ITEM_LARGECOLA = 42,
    ITEM_SMALLORANGESODA = 43,
    ITEM_LARGEORANGESODA = 44,
    ITEM_SMALLLEMONLIMESODA = 45,
    ITEM_LARGELEMONLIMESODA = 46,
    ITEM_SMALLVANILLACOLAFLOAT = 47,
    ITEM_LARGEVANILLACOLAFLOAT = 48,
    ITEM_SMALLFRIES = 49,
    ITEM_LARGEFRIES = 50,
    ITEM_SMALLONIONRINGS = 51,
    ITEM_LARGEONIONRINGS = 52,
    ITEM_SMALLCURLYFRIES = 53,
    ITEM_LARGECURLYFRIES = 54,
    ITEM_SMALLVANILLASHAKEPRE = 55,
    ITEM_LARGEVANILLASHAKEPRE = 56,
    ITEM_SMALLCHOCOLATESHAKEPRE = 57,
    ITEM_LARGECHOCOLATESHAKEPRE = 58,
    ITEM_SMALLSTRAWBERRYSHAKEPRE = 59,
    ITEM_LARGESTRAWBERRYSHAKEPRE = 60,
    ITEM_SMALLVANILLASHAKE = 61,
    ITEM_LARGEVANILLASHAKE = 62,
    ITEM_SMALLCHOCOLATESHAKE = 63,
    ITEM_LARGECHOCOLATESHAKE = 64,
    ITEM_SMALLSTRAWBERRYSHAKE = 65,
    ITEM_LARGESTRAWBERRYSHAKE = 66,
    ITEM_SMALLVANILLASUNDAE = 67,
    ITEM_LARGEVANILLASUNDAE = 68,
    ITEM_SMALLCHOCOLATESUNDAE = 69,
    ITEM_LARGECHOCOLATESUNDAE = 70,
    ITEM_SMALLSTRAWBERRYSUNDAE = 71,
    ITEM_LARGESTRAWBERRYSUNDAE = 72,
    // No item: the answer of a lookup that finds nothing.
    ITEM_NONE = 73,
    ITEM_SANDWICH = 74,
    ITEM_SALAD = 75,
    ITEM_SNACK = 76,
    ITEM_ROBOT = 77,
    ITEM_SAMPLER = 78,
};

// Item types 0 to 78: the size of every per-type table.
constexpr int kItemTypeCount = 79;
// Types 0 to 72 have a picture and a per-kind inventory list of their own.
constexpr int kConcreteItemTypeCount = 73;

// The picture of item type t is resource id kItemPictureBase + t.
constexpr int kItemPictureBase = 361;

// Flair bits: add-ons an item carries as a bit mask.
enum FlairBit : int {
    FLAIR_NONE = 0,
    FLAIR_HOTFUDGE = 1,
    FLAIR_SPRINKLES = 2,
    FLAIR_KETCHUP = 4,
    FLAIR_MUSTARD = 8,
    FLAIR_MAYO = 16,
    FLAIR_CHERRY = 256,
};

// The three condiments, drawn as icons rather than pictures on the item.
constexpr int kCondimentFlairs = FLAIR_KETCHUP | FLAIR_MUSTARD | FLAIR_MAYO;
// Flair coordinate records, one per bit number.
constexpr int kFlairRecordCount = 32;

// Power-up kinds, indexed the same way in level records, on belt items and on the board.
enum PowerUpKind : int {
    POWERUP_COOKIE = 0,
    POWERUP_ALLHAPPY = 1,
    POWERUP_MONEY = 2,
    POWERUP_SPEED = 3,
};
constexpr int kPowerUpKindCount = 4;

// Customer types 0 to 14; the customer's picture is resource id kCustomerPictureBase + type.
constexpr int kCustomerTypeCount = 15;
constexpr int kCustomerPictureBase = 218;

} // namespace Mervale
