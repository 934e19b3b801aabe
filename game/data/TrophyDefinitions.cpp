// The 96 trophy definitions, in the order of the trophy room: each row sets the definition template and adds one
// trophy through it.
#include "game/data/LevelRecord.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"

namespace Mervale {

namespace {

// One trophy. The fields from category to campaign are copied into the definition template; id,
// nameId, cup, tier and decorations are passed to AddTrophy.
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
    // Always 0 or 1 in the table, and copied into the template's campaign.
    int campaign;
    // Top-rated services: the singular noun string, the plural the next; 0 for none.
    int noun;
};

// Ids 0 to 96; 69 is not used.
const TrophyRow kTrophyRows[] = {
    {64, STR_TROPHY_FIRST_SHIFT, 18, -1, 25, 3, 2, 0, 0, -1, 0, 0},
    {57, STR_TROPHY_REGULAR_CROWD, 18, -1, 100, 3, 2, 64, 0, -1, 0, 0},
    {65, STR_TROPHY_BUSY_COUNTER, 18, -1, 250, 3, 2, 128, 0, -1, 0, 0},
    {58, STR_TROPHY_LINE_OUT_THE_DOOR, 18, -1, 500, 3, 1, 1, 0, -1, 0, 0},
    {59, STR_TROPHY_THOUSAND_SERVED, 18, -1, 1000, 3, 1, 5, 0, -1, 0, 0},
    {66, STR_TROPHY_CROWD_PLEASER, 18, -1, 1500, 3, 1, 3, 0, -1, 0, 0},
    {67, STR_TROPHY_LOCAL_LEGEND, 18, -1, 2000, 3, 0, 7, 0, -1, 0, 0},
    {68, STR_TROPHY_TOWN_FAVORITE, 18, -1, 2500, 3, 0, 135, 0, -1, 0, 0},
    {56, STR_TROPHY_FIVE_STARS, 17, -1, 5, 5, 2, 0, 0, MODE_STORY, 0, 0},
    {70, STR_TROPHY_POCKET_MONEY, 19, -1, 1000, 2, 2, 0, 0, MODE_STORY, 0, 0},
    {60, STR_TROPHY_NEST_EGG, 19, -1, 5000, 4, 1, 0, 0, MODE_STORY, 0, 0},
    {61, STR_TROPHY_BIG_EARNER, 19, -1, 10000, 3, 1, 1, 0, MODE_STORY, 0, 0},
    {62, STR_TROPHY_HIGH_ROLLER, 19, -1, 20000, 2, 0, 66, 0, MODE_STORY, 0, 0},
    {71, STR_TROPHY_MONEY_MAKER, 19, -1, 30000, 3, 0, 3, 0, MODE_STORY, 0, 0},
    {80, STR_TROPHY_BURGER_BARON, 19, -1, 40000, 1, 0, 131, 0, MODE_STORY, 0, 0},
    {63, STR_TROPHY_HAPPY_ENDING, 20, -1, 0, 1, 0, 3, 100, MODE_STORY, 0, 0},
    {40, STR_TROPHY_POWER_LUNCH, 8, 219, 25, 4, 1, 2, 0, -1, 0, STR_NOUN_BUSINESSWOMAN},
    {41, STR_TROPHY_PUNK_ROCK, 8, 226, 25, 1, 0, 2, 0, -1, 0, STR_NOUN_PUNK},
    {42, STR_TROPHY_FAN_FAVORITE, 8, 229, 25, 5, 1, 2, 0, -1, 0, STR_NOUN_SPORTS_FAN},
    {43, STR_TROPHY_HEAVYWEIGHT, 8, 231, 25, 2, 0, 2, 0, -1, 0, STR_NOUN_SUMO_WRESTLER},
    {44, STR_TROPHY_OUT_OF_THIS_WORLD, 8, 232, 25, 3, 0, 2, 0, -1, 0, STR_NOUN_ALIEN},
    {45, STR_TROPHY_SCHOOLS_OUT, 8, 227, 25, 3, 1, 2, 0, -1, 0, STR_NOUN_PAIR_OF_SCHOOLGIRLS},
    {46, STR_TROPHY_CATCH_A_WAVE, 8, 225, 25, 4, 0, 2, 0, -1, 0, STR_NOUN_SURFER},
    {47, STR_TROPHY_CLASS_CLOWN, 8, 221, 25, 2, 1, 2, 0, -1, 0, STR_NOUN_CLOWN},
    {72, STR_TROPHY_THE_USUAL, 8, 218, 100, 1, 2, 2, 0, -1, 0, STR_NOUN_REGULAR},
    {73, STR_TROPHY_HOWDY_PARTNER, 8, 222, 50, 2, 1, 2, 0, -1, 0, STR_NOUN_COWBOY},
    {74, STR_TROPHY_YEEHAW, 8, 223, 25, 3, 1, 2, 0, -1, 0, STR_NOUN_COWGIRL},
    {75, STR_TROPHY_CLOSING_THE_DEAL, 8, 220, 25, 4, 0, 2, 0, -1, 0, STR_NOUN_BUSINESSMAN},
    {76, STR_TROPHY_FAMILY_TIME, 8, 228, 25, 5, 0, 2, 0, -1, 0, STR_NOUN_MOM_AND_KID},
    {77, STR_TROPHY_HOME_RUN, 8, 230, 25, 4, 1, 2, 0, -1, 0, STR_NOUN_SOFTBALL_PLAYER},
    {78, STR_TROPHY_FAR_OUT, 8, 224, 25, 3, 1, 2, 0, -1, 0, STR_NOUN_HIPPIE},
    {79, STR_TROPHY_FIVE_STAR_SERVICE, 8, -42, 500, 2, 0, 2, 0, -1, 0, STR_NOUN_CUSTOMER},
    {48, STR_TROPHY_BURGER_FLIPPER, 9, -1, 500, 2, 2, 64, 0, -1, 0, 0},
    {49, STR_TROPHY_SODA_JERK, 10, -1, 500, 3, 2, 64, 0, -1, 0, 0},
    {50, STR_TROPHY_FRY_MASTER, 11, -1, 500, 4, 2, 64, 0, -1, 0, 0},
    {51, STR_TROPHY_SHAKE_IT_UP, 12, -1, 100, 5, 2, 64, 0, -1, 0, 0},
    {52, STR_TROPHY_GREEN_THUMB, 13, -1, 100, 4, 1, 128, 0, -1, 0, 0},
    {53, STR_TROPHY_TOY_BOX, 14, -1, 50, 1, 1, 128, 0, -1, 0, 0},
    {54, STR_TROPHY_FLOAT_ON, 15, -1, 50, 2, 1, 128, 0, -1, 0, 0},
    {55, STR_TROPHY_NUGGET_HUNTER, 16, -1, 500, 3, 1, 128, 0, -1, 0, 0},
    {32, STR_TROPHY_DINER_PRO, 3, 0, 0, 5, 2, 66, 10, MODE_STORY, 0, 0},
    {33, STR_TROPHY_SALOON_PRO, 3, 1, 0, 4, 2, 66, 10, MODE_STORY, 0, 0},
    {34, STR_TROPHY_CITY_CAFE_PRO, 3, 2, 0, 1, 2, 66, 10, MODE_STORY, 0, 0},
    {35, STR_TROPHY_BOARDWALK_PRO, 3, 3, 0, 5, 1, 66, 10, MODE_STORY, 0, 0},
    {36, STR_TROPHY_SPORTS_BAR_PRO, 3, 4, 0, 4, 1, 66, 10, MODE_STORY, 0, 0},
    {37, STR_TROPHY_BEACH_HUT_PRO, 3, 5, 0, 1, 1, 66, 10, MODE_STORY, 0, 0},
    {38, STR_TROPHY_PAGODA_PRO, 3, 6, 0, 4, 0, 66, 10, MODE_STORY, 0, 0},
    {39, STR_TROPHY_SPACESHIP_PRO, 3, 7, 0, 1, 0, 66, 10, MODE_STORY, 0, 0},
    {16, STR_TROPHY_DINER_MASTER, 4, 0, 0, 3, 2, 130, 20, MODE_STORY, 0, 0},
    {17, STR_TROPHY_SALOON_MASTER, 4, 1, 0, 4, 2, 134, 20, MODE_STORY, 0, 0},
    {18, STR_TROPHY_CITY_CAFE_MASTER, 4, 2, 0, 3, 1, 130, 20, MODE_STORY, 0, 0},
    {19, STR_TROPHY_BOARDWALK_MASTER, 4, 3, 0, 4, 1, 132, 20, MODE_STORY, 0, 0},
    {20, STR_TROPHY_SPORTS_BAR_MASTER, 4, 4, 0, 4, 1, 134, 20, MODE_STORY, 0, 0},
    {21, STR_TROPHY_BEACH_HUT_MASTER, 4, 5, 0, 4, 0, 132, 20, MODE_STORY, 0, 0},
    {22, STR_TROPHY_PAGODA_MASTER, 4, 6, 0, 3, 0, 134, 20, MODE_STORY, 0, 0},
    {23, STR_TROPHY_SPACESHIP_MASTER, 4, 7, 0, 4, 0, 134, 20, MODE_STORY, 0, 0},
    {0, STR_TROPHY_DINER_CHAMP, 1, 0, 0, 3, 0, 1, 30, MODE_CHALLENGE, 0, 0},
    {1, STR_TROPHY_SALOON_CHAMP, 1, 1, 0, 5, 0, 1, 30, MODE_CHALLENGE, 0, 0},
    {2, STR_TROPHY_CITY_CAFE_CHAMP, 1, 2, 0, 3, 0, 3, 30, MODE_CHALLENGE, 0, 0},
    {3, STR_TROPHY_BOARDWALK_CHAMP, 1, 3, 0, 5, 0, 3, 30, MODE_CHALLENGE, 0, 0},
    {4, STR_TROPHY_SPORTS_BAR_CHAMP, 1, 4, 0, 3, 0, 6, 30, MODE_CHALLENGE, 0, 0},
    {5, STR_TROPHY_BEACH_HUT_CHAMP, 1, 5, 0, 5, 0, 6, 30, MODE_CHALLENGE, 0, 0},
    {6, STR_TROPHY_PAGODA_CHAMP, 1, 6, 0, 3, 0, 7, 30, MODE_CHALLENGE, 0, 0},
    {7, STR_TROPHY_SPACESHIP_CHAMP, 1, 7, 0, 5, 0, 7, 30, MODE_CHALLENGE, 0, 0},
    {8, STR_TROPHY_DINER_CHILL, 2, 0, 0, 5, 0, 64, 30, MODE_RELAX, 0, 0},
    {9, STR_TROPHY_SALOON_CHILL, 2, 1, 0, 3, 0, 64, 30, MODE_RELAX, 0, 0},
    {10, STR_TROPHY_CITY_CAFE_CHILL, 2, 2, 0, 5, 0, 66, 30, MODE_RELAX, 0, 0},
    {11, STR_TROPHY_BOARDWALK_CHILL, 2, 3, 0, 3, 0, 66, 30, MODE_RELAX, 0, 0},
    {12, STR_TROPHY_SPORTS_BAR_CHILL, 2, 4, 0, 5, 0, 6, 30, MODE_RELAX, 0, 0},
    {13, STR_TROPHY_BEACH_HUT_CHILL, 2, 5, 0, 3, 0, 6, 30, MODE_RELAX, 0, 0},
    {14, STR_TROPHY_PAGODA_CHILL, 2, 6, 0, 5, 0, 7, 30, MODE_RELAX, 0, 0},
    {15, STR_TROPHY_SPACESHIP_CHILL, 2, 7, 0, 3, 0, 7, 30, MODE_RELAX, 0, 0},
    {24, STR_TROPHY_CHALLENGE_BRONZE, 5, 0, 0, 1, 2, 7, 40, MODE_CHALLENGE, 0, 0},
    {25, STR_TROPHY_CHALLENGE_SILVER, 5, 1, 0, 1, 1, 7, 41, MODE_CHALLENGE, 0, 0},
    {26, STR_TROPHY_CHALLENGE_GOLD, 5, 2, 0, 1, 0, 7, 42, MODE_CHALLENGE, 0, 0},
    {27, STR_TROPHY_RELAX_BRONZE, 6, 0, 0, 4, 2, 6, 40, MODE_RELAX, 0, 0},
    {28, STR_TROPHY_RELAX_SILVER, 6, 1, 0, 4, 1, 6, 41, MODE_RELAX, 0, 0},
    {29, STR_TROPHY_RELAX_GOLD, 6, 2, 0, 4, 0, 6, 42, MODE_RELAX, 0, 0},
    {30, STR_TROPHY_SILVER_COLLECTOR, 7, 1, 0, 1, 1, 135, 50, -1, 0, 0},
    {31, STR_TROPHY_GOLDEN_TOUCH, 7, 2, 0, 1, 0, 135, 51, -1, 0, 0},
    {81, STR_TROPHY_EXPERT_STARS, 17, -1, 5, 5, 0, 0, 0, MODE_STORY, 1, 0},
    {82, STR_TROPHY_EXPERT_SAVINGS, 19, -1, 5000, 2, 0, 0, 0, MODE_STORY, 1, 0},
    {83, STR_TROPHY_EXPERT_EARNER, 19, -1, 10000, 4, 0, 0, 0, MODE_STORY, 1, 0},
    {84, STR_TROPHY_EXPERT_ROLLER, 19, -1, 20000, 3, 0, 1, 0, MODE_STORY, 1, 0},
    {85, STR_TROPHY_EXPERT_TYCOON, 19, -1, 30000, 2, 0, 66, 0, MODE_STORY, 1, 0},
    {86, STR_TROPHY_EXPERT_MOGUL, 19, -1, 40000, 3, 0, 3, 0, MODE_STORY, 1, 0},
    {87, STR_TROPHY_EXPERT_FORTUNE, 19, -1, 50000, 1, 0, 135, 0, MODE_STORY, 1, 0},
    {88, STR_TROPHY_GALACTIC_CHEF, 20, -1, 0, 1, 0, 3, 100, MODE_STORY, 1, 0},
    {89, STR_TROPHY_EXPERT_DINER, 4, 0, 0, 3, 0, 130, 20, MODE_STORY, 1, 0},
    {90, STR_TROPHY_EXPERT_SALOON, 4, 1, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
    {91, STR_TROPHY_EXPERT_CITY_CAFE, 4, 2, 0, 3, 0, 130, 20, MODE_STORY, 1, 0},
    {92, STR_TROPHY_EXPERT_BOARDWALK, 4, 3, 0, 4, 0, 132, 20, MODE_STORY, 1, 0},
    {93, STR_TROPHY_EXPERT_SPORTS_BAR, 4, 4, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
    {94, STR_TROPHY_EXPERT_BEACH_HUT, 4, 5, 0, 4, 0, 132, 20, MODE_STORY, 1, 0},
    {95, STR_TROPHY_EXPERT_PAGODA, 4, 6, 0, 3, 0, 134, 20, MODE_STORY, 1, 0},
    {96, STR_TROPHY_EXPERT_SPACESHIP, 4, 7, 0, 4, 0, 134, 20, MODE_STORY, 1, 0},
};

} // namespace

void TrophyMgr::DefineTrophies() {
    // Clears the definitions, the id index and lastDefined first, so a second call rebuilds the
    // set instead of adding each trophy again.
    definitions.clear();
    trophiesById.clear();
    lastDefined = nullptr;
    // Rows are added in table order. Each row reassigns all six template fields, so no value
    // carries over from one row to the next trophy.
    for (const TrophyRow& row : kTrophyRows) {
        definitionTemplate.category = row.category;
        definitionTemplate.threshold = row.threshold;
        definitionTemplate.parameter = row.parameter;
        definitionTemplate.priority = row.priority;
        definitionTemplate.modeFilter = row.modeFilter;
        definitionTemplate.campaign = row.campaign;
        TrophyInfo* trophy = AddTrophy(row.id, row.nameId, row.cup, row.tier, row.decorations);
        // The noun strings are attached to the trophy that AddTrophy returned; rows with noun 0
        // get no nouns set here.
        if (row.noun != 0) {
            trophy->singularNoun = GetGameString(row.noun);
            trophy->pluralNoun = GetGameString(row.noun + 1);
        }
    }
}

} // namespace Mervale
