// What the game's string table (data/strings/strings.xml) must hold for the code that reads it by position.
// The string-table data test loads the file through Localizer and walks the tables below.
//
// How the tables read (every id is a position in the table; ranges are inclusive):
// - kStringCount: the number of strings. Every full id is the decimal position, except the names in kNamedIds.
// - kTextRules: one rule per position, the ranges sorted and together covering 0 .. kStringCount - 1 exactly once.
//   A rule applies to first, first + step, ... up to last (step 2 separates names from descriptions).
//   Raw strings are drawn as written: they hold no "%s" and no "%%". Formatted strings pass the placeholder
//   substitution: every '%' starts "%%" (one literal percent) or "%s" and a digit whose bit is set in `allowed`;
//   each placeholder whose bit is set in `required` is present (bit k - 1 stands for "%s<k>").
//   `content` is a set of Content flags; `contains`, when not null, must occur in the text.
//   Every text holds only printable ASCII and line feeds (the bitmap fonts cover that set) and no '^', which
//   starts a colour tag in drawn text.
// - kValueRules: named values that must be present, as integers within [min, max].
// - kStoryEntries: the captions and speech bubbles of the story pages, checked against the story area.
// - kTutorialBubbles: the bubbles of the tutorial steps, checked against the board size.
// - The credit lines, the help pages and the switch strings have their own constants further down.
#pragma once

namespace StringTableExpectations {

// Relative to the source folder.
inline constexpr const char* kStringTablePath = "data/strings/strings.xml";

inline constexpr int kStringCount = 1264;

// ---------------------------------------------------------------------------------------------------------------
// Full ids that are names instead of positions: the help page starts (a full id beginning with "Page" starts a
// page) and the entry after the last help page, which stops that page's layout.
struct NamedId {
    int id;
    const char* fullId;
};

inline constexpr NamedId kNamedIds[] = {
    {1173, "Page1173"}, {1176, "Page1176"}, {1182, "Page1182"}, {1189, "Page1189"},
    {1199, "Page1199"}, {1206, "Page1206"}, {1213, "Page1213"}, {1220, "PageEnd"},
};

// ---------------------------------------------------------------------------------------------------------------
// Texts.
enum class Form { Raw, Formatted };

enum Content : unsigned {
    kAny = 0,
    kNonEmpty = 1u << 0,
    kEmpty = 1u << 1,
    // Labels, button captions, headers and names: one line.
    kSingleLine = 1u << 2,
    // Trophy descriptions: the hall of fame appends the achievement text and moves a final "." behind it.
    kEndsWithFullStop = 1u << 3,
    // Achievement texts are appended directly to a description, so they begin with their own blank.
    kStartsWithBlank = 1u << 4,
    // The mode introduction appends the next string directly; the reader drops trailing blanks, so the
    // separator is an entity (a blank or a line break) at the end.
    kEndsWithBlankOrBreak = 1u << 5,
};

inline constexpr unsigned kP1 = 1u << 0;
inline constexpr unsigned kP2 = 1u << 1;
inline constexpr unsigned kP3 = 1u << 2;
inline constexpr unsigned kP4 = 1u << 3;

struct TextRule {
    int first;
    int last;
    int step;
    Form form;
    unsigned required;
    unsigned allowed;
    unsigned content;
    const char* contains;
};

inline constexpr unsigned kLabel = kNonEmpty | kSingleLine;

inline constexpr TextRule kTextRules[] = {
    // Framework: dialog buttons, item-history page buttons, money formats, tip, date.
    {0, 5, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {6, 6, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {7, 7, 1, Form::Formatted, kP1, kP1, kLabel, "-"},
    {8, 8, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {9, 9, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kLabel, nullptr},
    // Thousands separator (a switch, see kSwitchStrings), page buttons, back button, notice header.
    {10, 14, 1, Form::Raw, 0, 0, kLabel, nullptr},
    // Framework alert texts.
    {15, 19, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Board labels and the payment bubble's ratings.
    {20, 27, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {28, 32, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Customer introduction: header, button, captions, patience words, then name, description, favourite.
    {33, 41, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {42, 86, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Default player name (a switch) and the hall of fame.
    {87, 91, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {92, 92, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {93, 95, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {96, 96, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kNonEmpty, nullptr},
    {97, 97, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {98, 98, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kLabel, nullptr},
    // Tab positions and column shifts: only their named values would be read.
    {99, 102, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    // Help dialog.
    {103, 104, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {105, 105, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kLabel, nullptr},
    // Item choices: names at even ids, descriptions at odd ids; then header and sub-heading.
    {106, 226, 2, Form::Raw, 0, 0, kLabel, nullptr},
    {107, 227, 2, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {228, 251, 1, Form::Raw, 0, 0, kLabel, nullptr},
    // Money-title sentence of the results check; restaurant names; main menu.
    {252, 252, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {253, 278, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {279, 283, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Map screen and level dialog.
    {284, 285, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {286, 291, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {292, 293, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {294, 299, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {300, 303, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {304, 305, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    // Challenge and relax introduction.
    {306, 306, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {307, 307, 1, Form::Formatted, kP1, kP1, kNonEmpty | kEndsWithBlankOrBreak, nullptr},
    {308, 308, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {309, 309, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {310, 310, 1, Form::Formatted, kP1, kP1, kNonEmpty | kEndsWithBlankOrBreak, nullptr},
    {311, 311, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {312, 314, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {315, 315, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    // Mode screen.
    {316, 316, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {317, 317, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {318, 319, 1, Form::Raw, 0, 0, kLabel, nullptr},
    // Picture and sign positions: only their named values are read.
    {320, 329, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    // Medal names and medal lines.
    {330, 333, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {334, 334, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {335, 335, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kLabel, nullptr},
    {336, 337, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    // Options dialog: header, buttons, check boxes, slider labels, then message headers and texts.
    {338, 346, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {347, 351, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Player dialogs; the delete question names the player.
    {352, 352, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {353, 353, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {354, 364, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Money titles (arguments of formatted strings, so raw).
    {365, 390, 1, Form::Raw, 0, 0, kLabel, nullptr},
    // Trophy dialog.
    {391, 393, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {394, 395, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {396, 396, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {397, 398, 1, Form::Formatted, kP1, kP1, kLabel, nullptr},
    {399, 401, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Trophy progress and achievement texts.
    {402, 403, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {404, 404, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kNonEmpty, nullptr},
    {405, 405, 1, Form::Formatted, kP1, kP1, kNonEmpty | kStartsWithBlank, nullptr},
    {406, 406, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kNonEmpty, nullptr},
    {407, 407, 1, Form::Formatted, kP1, kP1, kNonEmpty | kStartsWithBlank, nullptr},
    {408, 409, 1, Form::Formatted, kP1 | kP2, kP1 | kP2, kNonEmpty, nullptr},
    {410, 410, 1, Form::Formatted, kP1, kP1, kNonEmpty | kStartsWithBlank, nullptr},
    {411, 411, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    // Singular and plural nouns of the progress texts.
    {412, 461, 1, Form::Raw, 0, 0, kLabel, nullptr},
    // Trophies: names at even ids, descriptions at odd ids.
    {462, 652, 2, Form::Raw, 0, 0, kLabel, nullptr},
    {463, 653, 2, Form::Raw, 0, 0, kNonEmpty | kEndsWithFullStop, nullptr},
    // Credits: back button, cast block and closing title; the credit lines follow their own rules below.
    {654, 664, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {665, 739, 1, Form::Raw, 0, 0, kAny, nullptr},
    {740, 790, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Level descriptions of the map.
    {791, 950, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Story dialog: button labels, header, page texts.
    {951, 953, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {954, 1068, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Tutorial: dialog titles, flavour words, then dialog and bubble texts; two bubbles name the flavour.
    {1069, 1074, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {1075, 1114, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1115, 1115, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {1116, 1120, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1121, 1121, 1, Form::Formatted, kP1, kP1, kNonEmpty, nullptr},
    {1122, 1152, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    // Medium-font switch, unused ids, tell-a-friend (the mail body names the game through a define).
    {1153, 1153, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1154, 1155, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    {1156, 1157, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1158, 1158, 1, Form::Raw, 0, 0, kNonEmpty, "$(name)"},
    {1159, 1167, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    // Quit-to-menu confirmation (a switch) and its question.
    {1168, 1168, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {1169, 1169, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1170, 1172, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    // Help text pages, then the page stop.
    {1173, 1219, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1220, 1220, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    // Social buttons, single-trophy dialog, wait dialog, posts, notices, audio output, widescreen option.
    {1221, 1222, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {1223, 1223, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    {1224, 1225, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {1226, 1226, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    {1227, 1228, 1, Form::Raw, 0, 0, kLabel, nullptr},
    {1229, 1229, 1, Form::Formatted, kP3, kP1 | kP2 | kP3 | kP4, kNonEmpty, nullptr},
    {1230, 1230, 1, Form::Formatted, kP1, kP1 | kP2, kNonEmpty, nullptr},
    {1231, 1232, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1233, 1257, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    {1258, 1261, 1, Form::Raw, 0, 0, kNonEmpty, nullptr},
    {1262, 1262, 1, Form::Raw, 0, 0, kEmpty, nullptr},
    {1263, 1263, 1, Form::Raw, 0, 0, kLabel, nullptr},
};

// Characters the fonts draw; a line feed is the only other character a text may hold.
inline constexpr char kFirstPrintable = ' ';
inline constexpr char kLastPrintable = '~';
inline constexpr char kColourTagMark = '^';

// ---------------------------------------------------------------------------------------------------------------
// Named values that must be present (as integers within [min, max]).
struct ValueRule {
    int first;
    int last;
    const char* name;
    int min;
    int max;
};

inline constexpr ValueRule kValueRules[] = {
    // The relax label of the board; the customer count is right-aligned at x 135, so the label starts well left.
    {25, 25, "xpos", 0, 60},
    // Gap between the trophy room's page buttons; the page label is centred in it, so it must be wider than
    // the label.
    {98, 98, "space", 120, 400},
    // With captions on, the restaurant sign of each mode-screen panel stands at ("x" = centre, "y" = top);
    // without these values every sign would stand at the top-left corner of the screen. Each stays inside its
    // 168 by 184 panel.
    {320, 320, "x", 49, 217},
    {320, 320, "y", 158, 342},
    {321, 321, "x", 226, 394},
    {321, 321, "y", 158, 342},
    {322, 322, "x", 403, 571},
    {322, 322, "y", 158, 342},
    {323, 323, "x", 580, 748},
    {323, 323, "y", 158, 342},
    {324, 324, "x", 49, 217},
    {324, 324, "y", 347, 531},
    {325, 325, "x", 226, 394},
    {325, 325, "y", 347, 531},
    {326, 326, "x", 403, 571},
    {326, 326, "y", 347, 531},
    {327, 327, "x", 580, 748},
    {327, 327, "y", 347, 531},
    // Top-left corners of the challenge and relax neon signs; they stand at the top of the screen, above the
    // relax totals (baseline 126).
    {328, 329, "x", 0, 400},
    {328, 329, "y", 0, 40},
};

// ---------------------------------------------------------------------------------------------------------------
// Story pages. Captions take "x" (default 10), "y" (default 10), "width" and "valign"; boxes take "x", "y",
// "width", "height" and "valign" and have no usable defaults for "x", "y" and "width". With "valign" 1, "y" is the
// bottom edge. The tails are those the page scripts pass for the entry:
// - tail >= 0 and tail2 >= 0: pointers below the box at x = tail (0: the box's middle), tail2 and tail3 (each when
//   not 0);
// - tail >= 0 and tail2 < 0: one pointer above the box at x = -tail2 (and one at tail3 when not 0);
// - tail -1: pointer on the left side; -2: on both sides; -3: on the right side; -10: none.
// Checks: a caption stays inside the area ("x", default 10, plus "width", default 465 - x). A box has "x", "y" and
// "width"; its width is at least kStoryMinBoxWidth; it lies inside the area horizontally; its "y" lies inside the
// area (with "valign" 1 it is the bottom edge and above 0); every pointer above or below lies at least
// kStoryPointerInset inside the box's ends; side pointers have kStoryLeftPointerReach or kStoryRightPointerReach of
// room beside the box; a box with a pointer above and no "valign" has kStoryUpPointerReach of room above it.
enum class StoryKind { Caption, Box, RobotBox };
enum class StoryArea { Picture, Scene };

struct StoryEntry {
    int id;
    StoryKind kind;
    StoryArea area;
    int tail;
    int tail2;
    int tail3;
};

// The story pictures and the saucer scene are both drawn 480 by 300 in this data set; boxes are laid out in
// coordinates of that area.
inline constexpr int kStoryAreaWidth = 480;
inline constexpr int kStoryAreaHeight = 300;
// A box needs room for a few words besides its 10-pixel margins.
inline constexpr int kStoryMinBoxWidth = 100;
// A pointer above or below is centred on its x; keeping it this far from the box's ends keeps it clear of the
// bubble's rounded corners.
inline constexpr int kStoryPointerInset = 24;
// Side pointers stick out of the box: the left one ends 14 pixels left of it, the right one 15 pixels right.
inline constexpr int kStoryLeftPointerReach = 14;
inline constexpr int kStoryRightPointerReach = 15;
// A pointer above the box starts 16 pixels above its top.
inline constexpr int kStoryUpPointerReach = 16;

inline constexpr StoryKind kCaption = StoryKind::Caption;
inline constexpr StoryKind kBox = StoryKind::Box;
inline constexpr StoryKind kRobotBox = StoryKind::RobotBox;
inline constexpr StoryArea kPicture = StoryArea::Picture;
inline constexpr StoryArea kScene = StoryArea::Scene;

inline constexpr StoryEntry kStoryEntries[] = {
    // Story set, chapters 0 to 7.
    {954, kCaption, kPicture, 0, 0, 0},
    {955, kCaption, kPicture, 0, 0, 0},
    {956, kBox, kPicture, -1, 0, 0},
    {957, kCaption, kPicture, 0, 0, 0},
    {958, kBox, kPicture, -1, -5, 0},
    {959, kCaption, kPicture, 0, 0, 0},
    {960, kBox, kPicture, -10, 0, 0},
    {961, kBox, kPicture, -10, 0, 0},
    {962, kBox, kPicture, -2, -5, 0},
    {963, kCaption, kPicture, 0, 0, 0},
    {964, kCaption, kPicture, 0, 0, 0},
    {965, kCaption, kPicture, 0, 0, 0},
    {966, kCaption, kPicture, 0, 0, 0},
    {967, kCaption, kPicture, 0, 0, 0},
    {968, kBox, kPicture, -10, -5, 0},
    {969, kBox, kPicture, -10, 0, 0},
    {970, kRobotBox, kPicture, -3, -5, 0},
    {971, kBox, kPicture, -10, 0, 0},
    {972, kCaption, kPicture, 0, 0, 0},
    {973, kCaption, kPicture, 0, 0, 0},
    {974, kBox, kPicture, -10, -5, 0},
    {975, kBox, kPicture, -10, 0, 0},
    {976, kCaption, kPicture, 0, 0, 0},
    {977, kCaption, kPicture, 0, 0, 0},
    {978, kCaption, kPicture, 0, 0, 0},
    {979, kCaption, kPicture, 0, 0, 0},
    {980, kCaption, kPicture, 0, 0, 0},
    {981, kCaption, kPicture, 0, 0, 0},
    {982, kCaption, kPicture, 0, 0, 0},
    {983, kCaption, kPicture, 0, 0, 0},
    {984, kBox, kPicture, -10, -3, 0},
    {985, kBox, kPicture, -10, -3, 0},
    {986, kCaption, kPicture, 0, 0, 0},
    {987, kCaption, kPicture, 0, 0, 0},
    {988, kCaption, kPicture, 0, 0, 0},
    {989, kCaption, kPicture, 0, 0, 0},
    {990, kBox, kPicture, -10, -3, 0},
    {991, kBox, kPicture, -10, -5, 0},
    {992, kBox, kPicture, -1, -5, 0},
    {993, kBox, kPicture, -10, -3, 0},
    {994, kCaption, kPicture, 0, 0, 0},
    // Story set, the ending: the pointers at 90, 222 and 364 point at the left, centre and right alien.
    {995, kBox, kScene, 90, 0, 0},
    {996, kBox, kScene, 364, 0, 0},
    {997, kBox, kScene, 222, 0, 0},
    {998, kBox, kScene, 364, 0, 0},
    {999, kBox, kScene, 90, 0, 0},
    {1000, kBox, kScene, 222, 0, 0},
    {1001, kBox, kScene, 222, 0, 0},
    {1002, kBox, kScene, 90, 0, 0},
    {1003, kBox, kScene, 222, 0, 0},
    {1004, kBox, kScene, 90, 0, 0},
    {1005, kBox, kScene, 90, 222, 364},
    // Expert set, chapter 0.
    {1006, kBox, kScene, -10, 0, 0},
    {1007, kBox, kScene, 90, 0, 0},
    {1008, kBox, kScene, 222, 0, 0},
    {1009, kBox, kScene, 364, 0, 0},
    {1010, kBox, kScene, -10, 0, 0},
    {1011, kCaption, kPicture, 0, 0, 0},
    {1012, kBox, kPicture, -10, 0, 0},
    {1013, kBox, kPicture, 0, -397, 0},
    {1014, kBox, kPicture, -10, 0, 0},
    // Expert set, chapters 1 to 6.
    {1015, kCaption, kPicture, 0, 0, 0},
    {1016, kCaption, kPicture, 0, 0, 0},
    {1017, kBox, kPicture, -3, 0, 0},
    {1018, kBox, kPicture, -3, 0, 0},
    {1019, kBox, kPicture, -10, 0, 0},
    {1020, kBox, kPicture, -3, 0, 0},
    {1021, kCaption, kPicture, 0, 0, 0},
    {1022, kCaption, kPicture, 0, 0, 0},
    {1023, kBox, kPicture, -10, 0, 0},
    {1024, kBox, kPicture, -3, 0, 0},
    {1025, kBox, kPicture, 0, -440, 0},
    {1026, kBox, kPicture, -3, 0, 0},
    {1027, kBox, kPicture, -10, 0, 0},
    {1028, kBox, kPicture, -3, 0, 0},
    {1029, kBox, kPicture, -10, 0, 0},
    {1030, kCaption, kPicture, 0, 0, 0},
    {1031, kBox, kPicture, 245, 0, 0},
    {1032, kBox, kPicture, -3, 0, 0},
    {1033, kBox, kPicture, -10, 0, 0},
    {1034, kBox, kPicture, -10, 0, 0},
    {1035, kCaption, kPicture, 0, 0, 0},
    {1036, kBox, kPicture, -10, 0, 0},
    {1037, kBox, kPicture, 0, -206, 0},
    {1038, kBox, kPicture, -3, 0, 0},
    {1039, kBox, kPicture, -10, 0, 0},
    {1040, kBox, kPicture, -3, 0, 0},
    {1041, kBox, kPicture, 0, -206, 0},
    {1042, kCaption, kPicture, 0, 0, 0},
    {1043, kCaption, kPicture, 0, 0, 0},
    {1044, kCaption, kPicture, 0, 0, 0},
    {1045, kCaption, kPicture, 0, 0, 0},
    {1046, kBox, kPicture, -10, 0, 0},
    {1047, kBox, kPicture, -1, 0, 0},
    {1048, kBox, kPicture, -10, 0, 0},
    {1049, kBox, kPicture, -10, 0, 0},
    // Expert set, chapter 7 and the ending.
    {1050, kCaption, kPicture, 0, 0, 0},
    {1051, kBox, kScene, -10, 0, 0},
    {1052, kBox, kScene, 90, 0, 0},
    {1053, kBox, kScene, 364, 0, 0},
    {1054, kBox, kScene, 222, 0, 0},
    {1055, kBox, kScene, 364, 0, 0},
    {1056, kBox, kScene, 90, 0, 0},
    {1057, kBox, kScene, 222, 0, 0},
    {1058, kBox, kScene, 222, 0, 0},
    {1059, kBox, kScene, 90, 0, 0},
    {1060, kBox, kScene, -10, 0, 0},
    {1061, kBox, kScene, -10, 0, 0},
    {1062, kBox, kScene, 90, 0, 0},
    {1063, kBox, kScene, 364, 0, 0},
    {1064, kBox, kScene, -10, 0, 0},
    {1065, kBox, kScene, 364, 0, 0},
    {1066, kBox, kScene, 222, 0, 0},
    {1067, kBox, kScene, -10, 0, 0},
    {1068, kBox, kScene, 90, 222, 364},
};

// ---------------------------------------------------------------------------------------------------------------
// Tutorial bubbles. Each takes "x", "y", "width", "xanchor" (1: x is the right edge) and "yanchor" (1: y is the
// bottom edge); a bubble without "width" is never drawn. The bubbles that teach the right-click are
// left-aligned and carry the right-button picture at their right end: "rx" > 0 places it (and leaves it inside
// the bubble), "ry" its height. Every other bubble has no "rx".
// Checks: "x", "y" and "width" are present; the width is at least kBubbleMinWidth; the bubble's left edge (x, or
// x - width with "xanchor" 1) and right edge lie within the board's width; 0 <= y <= kBubbleLowestTop; with the
// picture, 0 < rx and rx + kRightClickPictureWidth <= width.
struct TutorialBubble {
    int id;
    bool rightClickPicture;
};

inline constexpr int kBoardWidth = 800;
// The bubble is moved up until its bottom is at 590, so a top edge below that is never shown as written.
inline constexpr int kBubbleLowestTop = 590;
inline constexpr int kBubbleMinWidth = 120;
inline constexpr int kRightClickPictureWidth = 28;

inline constexpr TutorialBubble kTutorialBubbles[] = {
    {1076, false}, {1077, false}, {1078, false}, {1079, false}, {1080, false}, {1081, true},  {1083, false},
    {1084, false}, {1087, false}, {1088, false}, {1089, false}, {1090, false}, {1091, false}, {1092, false},
    {1093, false}, {1094, false}, {1095, false}, {1096, false}, {1097, false}, {1098, false}, {1099, false},
    {1100, true},  {1101, false}, {1102, false}, {1103, false}, {1104, false}, {1105, false}, {1106, true},
    {1109, false}, {1110, true},  {1111, true},  {1114, false}, {1115, false}, {1116, false}, {1117, false},
    {1120, false}, {1121, false}, {1122, false}, {1123, false}, {1126, false}, {1127, false}, {1128, false},
    {1129, false}, {1130, false}, {1131, false}, {1132, false}, {1135, false}, {1136, false}, {1137, false},
    {1138, false}, {1139, false}, {1142, false}, {1143, false}, {1146, false}, {1147, false}, {1148, false},
    {1149, false}, {1150, true},  {1151, false},
};

// ---------------------------------------------------------------------------------------------------------------
// Credit lines: read from kCreditLinesFirst upward until the first empty string. That string must come before
// kCreditLinesLimit (the cast block's strings follow), every line before it has a "type" from 1 to 4 (other
// kinds draw nothing) and a "yadd" of 0 or more when present, and every string after it up to the limit is empty.
inline constexpr int kCreditLinesFirst = 665;
inline constexpr int kCreditLinesLimit = 740;
inline constexpr int kCreditTypeMin = 1;
inline constexpr int kCreditTypeMax = 4;

// ---------------------------------------------------------------------------------------------------------------
// Help text pages: exactly the entries in kHelpPageStarts begin a page (full id beginning with "Page", compared
// without regard to case); kHelpStop begins with "Page" so that the last page ends at kHelpLast. Values, when
// present: "font" 0 to 2, "color" 0 to 1, "justify" -1 to 1, "image" one of kHelpImages.
inline constexpr int kHelpFirst = 1173;
inline constexpr int kHelpLast = 1219;
inline constexpr int kHelpStop = 1220;
inline constexpr const char* kHelpPagePrefix = "Page";
inline constexpr int kHelpPageStarts[] = {1173, 1176, 1182, 1189, 1199, 1206, 1213};
inline constexpr const char* kHelpImages[] = {"workstation", "assemblybot", "treattray",  "pow_speed",
                                              "pow_happy",   "pow_money",   "pow_cookie", "mainmenu"};

// ---------------------------------------------------------------------------------------------------------------
// Strings whose emptiness switches a feature, and the choice made for each.
struct SwitchString {
    int id;
    bool empty;
};

inline constexpr SwitchString kSwitchStrings[] = {
    // Thousands separator: grouped numbers read "1,234" (its first character is the separator).
    {10, false},
    // Default player name: the first start creates this player without asking, and the hall of fame's name
    // column has a header. Empty would ask for a name at the first start but leave that header blank.
    {87, false},
    // Medium-font switch: the medium fonts are used as their descriptors draw them; empty would shift them
    // 6 pixels up at every font set-up.
    {1153, false},
    // Quit-to-menu confirmation: leaving a running level from the options asks first, because the level's
    // progress is lost. Empty would return at once.
    {1168, false},
    // Widescreen check box of the options (shown in full screen with 3-D on): checked keeps the picture's
    // shape with side bars, unchecked stretches it. Empty would drop the option.
    {1263, false},
};

inline constexpr char kThousandsSeparator = ',';

} // namespace StringTableExpectations
