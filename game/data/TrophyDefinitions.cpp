// The 96 trophy definitions, in the order of the trophy room: each row sets the definition template and adds one
// trophy through it.
#include "game/data/LevelRecord.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"

namespace Mervale {

namespace {

struct TrophyRow {
    int id;
    // The name is this string, the description the next.
    int nameId;
    int category;
    int parameter;
    int threshold;
    int cup;
    int tier;
    int decorations;
    int priority;
    int modeFilter;
    int campaign;
    // Top-rated services: the singular noun string, the plural the next; 0 for none.
    int noun;
};

// Ids 0 to 96; 69 is not used.
const TrophyRow kTrophyRows[] = {
    {64, 462, 18, -1, 25, 3, 2, 0, 0, -1, 0, 0},
    {57, 464, 18, -1, 100, 3, 2, 64, 0, -1, 0, 0},
    {65, 466, 18, -1, 250, 3, 2, 128, 0, -1, 0, 0},
    {58, 468, 18, -1, 500, 3, 1, 1, 0, -1, 0, 0},
    {59, 470, 18, -1, 1000, 3, 1, 5, 0, -1, 0, 0},
    {66, 472, 18, -1, 1500, 3, 1, 3, 0, -1, 0, 0},
    {67, 474, 18, -1, 2000, 3, 0, 7, 0, -1, 0, 0},
    {68, 476, 18, -1, 2500, 3, 0, 135, 0, -1, 0, 0},
    {56, 478, 17, -1, 5, 5, 2, 0, 0, MODE_STORY, 0, 0},
    {70, 480, 19, -1, 1000, 2, 2, 0, 0, MODE_STORY, 0, 0},
    {60, 482, 19, -1, 5000, 4, 1, 0, 0, MODE_STORY, 0, 0},
    {61, 484, 19, -1, 10000, 3, 1, 1, 0, MODE_STORY, 0, 0},
    {62, 486, 19, -1, 20000, 2, 0, 66, 0, MODE_STORY, 0, 0},
    {71, 488, 19, -1, 30000, 3, 0, 3, 0, MODE_STORY, 0, 0},
    {80, 490, 19, -1, 40000, 1, 0, 131, 0, MODE_STORY, 0, 0},
    {63, 492, 20, -1, 0, 1, 0, 3, 100, MODE_STORY, 0, 0},
    {40, 494, 8, 219, 25, 4, 1, 2, 0, -1, 0, 432},
    {41, 496, 8, 226, 25, 1, 0, 2, 0, -1, 0, 434},
    {42, 498, 8, 229, 25, 5, 1, 2, 0, -1, 0, 436},
    {43, 500, 8, 231, 25, 2, 0, 2, 0, -1, 0, 438},
    {44, 502, 8, 232, 25, 3, 0, 2, 0, -1, 0, 440},
    {45, 504, 8, 227, 25, 3, 1, 2, 0, -1, 0, 442},
    {46, 506, 8, 225, 25, 4, 0, 2, 0, -1, 0, 444},
    {47, 508, 8, 221, 25, 2, 1, 2, 0, -1, 0, 446},
    {72, 510, 8, 218, 100, 1, 2, 2, 0, -1, 0, 448},
    {73, 512, 8, 222, 50, 2, 1, 2, 0, -1, 0, 450},
    {74, 514, 8, 223, 25, 3, 1, 2, 0, -1, 0, 452},
    {75, 516, 8, 220, 25, 4, 0, 2, 0, -1, 0, 454},
    {76, 518, 8, 228, 25, 5, 0, 2, 0, -1, 0, 456},
    {77, 520, 8, 230, 25, 4, 1, 2, 0, -1, 0, 458},
    {78, 522, 8, 224, 25, 3, 1, 2, 0, -1, 0, 460},
    {79, 524, 8, -42, 500, 2, 0, 2, 0, -1, 0, 428},
    {48, 526, 9, -1, 500, 2, 2, 64, 0, -1, 0, 0},
    {49, 528, 10, -1, 500, 3, 2, 64, 0, -1, 0, 0},
    {50, 530, 11, -1, 500, 4, 2, 64, 0, -1, 0, 0},
    {51, 532, 12, -1, 100, 5, 2, 64, 0, -1, 0, 0},
    {52, 534, 13, -1, 100, 4, 1, 128, 0, -1, 0, 0},
    {53, 536, 14, -1, 50, 1, 1, 128, 0, -1, 0, 0},
    {54, 538, 15, -1, 50, 2, 1, 128, 0, -1, 0, 0},
    {55, 540, 16, -1, 500, 3, 1, 128, 0, -1, 0, 0},
    {32, 542, 3, 0, 0, 5, 2, 66, 10, MODE_STORY, 0, 0},
    {33, 544, 3, 1, 0, 4, 2, 66, 10, MODE_STORY, 0, 0},
    {34, 546, 3, 2, 0, 1, 2, 66, 10, MODE_STORY, 0, 0},
    {35, 548, 3, 3, 0, 5, 1, 66, 10, MODE_STORY, 0, 0},
    {36, 550, 3, 4, 0, 4, 1, 66, 10, MODE_STORY, 0, 0},
    {37, 552, 3, 5, 0, 1, 1, 66, 10, MODE_STORY, 0, 0},
    {38, 554, 3, 6, 0, 4, 0, 66, 10, MODE_STORY, 0, 0},
    {39, 556, 3, 7, 0, 1, 0, 66, 10, MODE_STORY, 0, 0},
    {16, 558, 4, 0, 0, 3, 2, 130, 20, MODE_STORY, 0, 0},
    {17, 560, 4, 1, 0, 4, 2, 134, 20, MODE_STORY, 0, 0},
    {18, 562, 4, 2, 0, 3, 1, 130, 20, MODE_STORY, 0, 0},
    {19, 564, 4, 3, 0, 4, 1, 132, 20, MODE_STORY, 0, 0},
    {20, 566, 4, 4, 0, 4, 1, 134, 20, MODE_STORY, 0, 0},
    {21, 568, 4, 5, 0, 4, 0, 132, 20, MODE_STORY, 0, 0},
    {22, 570, 4, 6, 0, 3, 0, 134, 20, MODE_STORY, 0, 0},
    {23, 572, 4, 7, 0, 4, 0, 134, 20, MODE_STORY, 0, 0},
    {0, 574, 1, 0, 0, 3, 0, 1, 30, MODE_CHALLENGE, 0, 0},
    {1, 576, 1, 1, 0, 5, 0, 1, 30, MODE_CHALLENGE, 0, 0},
    {2, 578, 1, 2, 0, 3, 0, 3, 30, MODE_CHALLENGE, 0, 0},
    {3, 580, 1, 3, 0, 5, 0, 3, 30, MODE_CHALLENGE, 0, 0},
    {4, 582, 1, 4, 0, 3, 0, 6, 30, MODE_CHALLENGE, 0, 0},
    {5, 584, 1, 5, 0, 5, 0, 6, 30, MODE_CHALLENGE, 0, 0},
    {6, 586, 1, 6, 0, 3, 0, 7, 30, MODE_CHALLENGE, 0, 0},
    {7, 588, 1, 7, 0, 5, 0, 7, 30, MODE_CHALLENGE, 0, 0},
    {8, 590, 2, 0, 0, 5, 0, 64, 30, MODE_RELAX, 0, 0},
    {9, 592, 2, 1, 0, 3, 0, 64, 30, MODE_RELAX, 0, 0},
    {10, 594, 2, 2, 0, 5, 0, 66, 30, MODE_RELAX, 0, 0},
    {11, 596, 2, 3, 0, 3, 0, 66, 30, MODE_RELAX, 0, 0},
    {12, 598, 2, 4, 0, 5, 0, 6, 30, MODE_RELAX, 0, 0},
    {13, 600, 2, 5, 0, 3, 0, 6, 30, MODE_RELAX, 0, 0},
    {14, 602, 2, 6, 0, 5, 0, 7, 30, MODE_RELAX, 0, 0},
    {15, 604, 2, 7, 0, 3, 0, 7, 30, MODE_RELAX, 0, 0},
    {24, 606, 5, 0, 0, 1, 2, 7, 40, MODE_CHALLENGE, 0, 0},
    {25, 608, 5, 1, 0, 1, 1, 7, 41, MODE_CHALLENGE, 0, 0},
    {26, 610, 5, 2, 0, 1, 0, 7, 42, MODE_CHALLENGE, 0, 0},
    {27, 612, 6, 0, 0, 4, 2, 6, 40, MODE_RELAX, 0, 0},
    {28, 614, 6, 1, 0, 4, 1, 6, 41, MODE_RELAX, 0, 0},
    {29, 616, 6, 2, 0, 4, 0, 6, 42, MODE_RELAX, 0, 0},
    {30, 618, 7, 1, 0, 1, 1, 135, 50, -1, 0, 0},
    {31, 620, 7, 2, 0, 1, 0, 135, 51, -1, 0, 0},
    {81, 622, 17, -1, 5, 5, 0, 0, 0, MODE_STORY, 1, 0},
    {82, 624, 19, -1, 5000, 2, 0, 0, 0, MODE_STORY, 1, 0},
    {83, 626, 19, -1, 10000, 4, 0, 0, 0, MODE_STORY, 1, 0},
    {84, 628, 19, -1, 20000, 3, 0, 1, 0, MODE_STORY, 1, 0},
    {85, 630, 19, -1, 30000, 2, 0, 66, 0, MODE_STORY, 1, 0},
    {86, 632, 19, -1, 40000, 3, 0, 3, 0, MODE_STORY, 1, 0},
    {87, 634, 19, -1, 50000, 1, 0, 135, 0, MODE_STORY, 1, 0},
    {88, 636, 20, -1, 0, 1, 0, 3, 100, MODE_STORY, 1, 0},
    {89, 638, 4, 0, 0, 3, 0, 130, 20, MODE_STORY, 1, 0},
    {90, 640, 4, 1, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
    {91, 642, 4, 2, 0, 3, 0, 130, 20, MODE_STORY, 1, 0},
    {92, 644, 4, 3, 0, 4, 0, 132, 20, MODE_STORY, 1, 0},
    {93, 646, 4, 4, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
    {94, 648, 4, 5, 0, 4, 0, 132, 20, MODE_STORY, 1, 0},
    {95, 650, 4, 6, 0, 3, 0, 134, 20, MODE_STORY, 1, 0},
    {96, 652, 4, 7, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
};

} // namespace

void TrophyMgr::DefineTrophies() {
    definitions.clear();
    trophiesById.clear();
    lastDefined = nullptr;
    for (const TrophyRow& row : kTrophyRows) {
        definitionTemplate.category = row.category;
        definitionTemplate.threshold = row.threshold;
        definitionTemplate.parameter = row.parameter;
        definitionTemplate.priority = row.priority;
        definitionTemplate.modeFilter = row.modeFilter;
        definitionTemplate.campaign = row.campaign;
        TrophyInfo* trophy = AddTrophy(row.id, row.nameId, row.cup, row.tier, row.decorations);
        if (row.noun != 0) {
            trophy->singularNoun = GetGameString(row.noun);
            trophy->pluralNoun = GetGameString(row.noun + 1);
        }
    }
}

} // namespace Mervale
