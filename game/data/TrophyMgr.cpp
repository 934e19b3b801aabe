// The trophy test: which definitions a level end tests, the category tests with their progress texts, the
// awarding and the order of the new-award queue. The definitions themselves are in TrophyDefinitions.cpp.
#include "game/data/TrophyMgr.h"
#include "game/model/GameIds.h"
#include "graphics/MemoryImage.h"

#include "game/data/LevelParser.h"
#include "game/data/PlayerProgress.h"
#include "game/model/GameStrings.h"
#include "game/model/ItemType.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Mervale {

namespace {

// Stage numbers whose first levels hold the challenge and relax levels; CheckTrophies looks up
// their first level indices in the catalogue before each test.
constexpr int kChallengeStage = 10;
constexpr int kRelaxStage = 11;
// The parameter of the trophy that counts the top-rated services of every customer type.
constexpr int kAllCustomerTypes = -42;
// The picture id of customer type 0: a diner picture id minus this is the type.
[[maybe_unused]] constexpr int kFirstDinerImageId = 218;

// Decimal text of a count for the progress strings; it takes int64_t, so the summed counts pass in
// without narrowing.
Lumo::UniString Number(int64_t value) {
    return Lumo::UniString(std::to_string(value));
}

// The singular noun string when the count is 1, else the plural one that follows it.
const Lumo::UniString& CountNoun(int64_t count, int pluralString) {
    // Relies on the string table keeping each singular noun directly before its plural. For
    // example, a count of 1 with STR_NOUN_LEVELS reads string STR_NOUN_LEVELS - 1. Zero and
    // negative counts take the plural.
    return GetGameString(count == 1 ? pluralString - 1 : pluralString);
}

// The item types a served-count category (9 to 16) adds up, as inclusive ranges.
struct ServedRange {
    int first;
    int last;
};
// Indexed by category - 9, so the rows must follow categories 9 to 16 in order; TestServedItems
// also steps the noun strings by 2 per category in the same order. Each range is walked by
// item-type value, so the types from first to last must be contiguous.
const ServedRange kServedRanges[] = {
    {ITEM_SANDWICH, ITEM_SANDWICH},
    {ITEM_SMALLCOLA, ITEM_LARGELEMONLIMESODA},
    {ITEM_SMALLFRIES, ITEM_LARGECURLYFRIES},
    {ITEM_SMALLVANILLASHAKE, ITEM_LARGESTRAWBERRYSHAKE},
    {ITEM_SALAD, ITEM_SALAD},
    {ITEM_SNACKTOY, ITEM_SNACKTOY},
    {ITEM_SMALLVANILLACOLAFLOAT, ITEM_LARGEVANILLACOLAFLOAT},
    {ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET},
};

} // namespace

TrophyInfo::TrophyInfo() = default;
TrophyInfo::~TrophyInfo() = default;

// The catalogue is held, not owned, and may be null; then every challenge and relax medal reads as
// missing (-1).
TrophyMgr::TrophyMgr(LevelParser* levels) : levelParser(levels) {}

TrophyMgr::~TrophyMgr() = default;

// Name and description are read as the consecutive strings nameId and nameId + 1. The threshold,
// priority, mode filter and campaign are copied from definitionTemplate, and so is the category
// when the argument is 0. The template's parameter is post-incremented, so a run of calls numbers
// levels or stages in sequence. For example, a template parameter of 3 gives two calls the
// parameters 3 and 4 and leaves 5. Set the template before each run.
TrophyInfo* TrophyMgr::AddTrophy(int id, int nameId, int cup, int tier, int decorations, int category) {
    Lumo::RefCountPtr<TrophyInfo> trophy(new TrophyInfo());
    trophy->id = id;
    trophy->nameId = nameId;
    trophy->name = GetGameString(nameId);
    trophy->description = GetGameString(nameId + 1);
    trophy->cup = cup;
    trophy->tier = tier;
    trophy->decorations = decorations;
    // The position before the push, so definitions[index] and GetTrophy(index) return this trophy.
    trophy->index = static_cast<int>(definitions.size());
    trophy->category = category != 0 ? category : definitionTemplate.category;
    trophy->parameter = definitionTemplate.parameter++;
    trophy->threshold = definitionTemplate.threshold;
    trophy->priority = definitionTemplate.priority;
    trophy->modeFilter = definitionTemplate.modeFilter;
    // Clamped to 0 or 1 because CheckTrophies writes it into the profile's active campaign: a
    // template value of 2 gives 1, and -1 gives 0.
    trophy->campaign = std::max(0, std::min(1, definitionTemplate.campaign));
    definitions.push_back(trophy);
    // A repeated id replaces the earlier map entry, while both trophies stay in definitions.
    trophiesById[id] = trophy;
    lastDefined = trophy.Get();
    return trophy.Get();
}

void TrophyMgr::CheckTrophies(PlayerProgress* profile, int mode) {
    if (!profile)
        return;
    // The queue holds only this test's awards; the previous test's are dropped here.
    newAwards.clear();
    // Refreshed on every test, so a catalogue filled after construction is used. Without a
    // catalogue, both bases are -1 and every mode-level medal is missing.
    challengeBase = levelParser ? levelParser->GetFirstLevelOfStage(kChallengeStage) : -1;
    relaxBase = levelParser ? levelParser->GetFirstLevelOfStage(kRelaxStage) : -1;
    const int campaign = profile->activeCampaign;
    for (const Lumo::RefCountPtr<TrophyInfo>& trophy : definitions) {
        // A mode of -1 or a filter of -1 lets the trophy through. Otherwise the filter must equal
        // the mode, and at a story end the trophy's campaign must also be the one in play. For
        // example, at a story end in campaign 1, a story-filtered trophy of campaign 0 is skipped.
        if (mode != -1 && trophy->modeFilter != -1 &&
            (trophy->modeFilter != mode || (mode == MODE_STORY && trophy->campaign != campaign)))
            continue;
        // Each test runs with the trophy's own campaign active, because category tests read the
        // profile's active campaign; the player's campaign is restored after the loop.
        profile->activeCampaign = trophy->campaign;
        // Re-read from the profile first, so a trophy that fails its test still shows an award
        // held from earlier.
        trophy->earned = profile->HasTrophy(trophy->id);
        if (IsConditionMet(*trophy, *profile)) {
            trophy->earned = true;
            // Queued only when AwardTrophy returns true; per the header, those are the trophies
            // the profile did not yet hold, so a trophy met again at later level ends is not shown
            // twice.
            if (profile->AwardTrophy(trophy->id))
                newAwards.push_back(trophy);
        }
    }
    profile->activeCampaign = campaign;
    SortNewAwards();
}

bool TrophyMgr::IsConditionMet(TrophyInfo& trophy, const PlayerProgress& profile) {
    // Both texts are cleared first, so a category that sets only one of them leaves the other
    // empty rather than stale. Categories 20 and unknown categories set neither.
    trophy.progress = Lumo::UniString();
    trophy.secondaryProgress = Lumo::UniString();
    switch (trophy.category) {
    case 1:
        return TestMedalTrophy(trophy, profile, false);
    case 2:
        return TestMedalTrophy(trophy, profile, true);
    case 3:
        return TestStageRatings(trophy, profile, 4.0f);
    case 4:
        return TestStageRatings(trophy, profile, 5.0f);
    case 5:
        return TestNoMedalBelow(trophy, profile, true, false);
    case 6:
        return TestNoMedalBelow(trophy, profile, false, true);
    case 7:
        return TestNoMedalBelow(trophy, profile, true, true);
    case 8:
        return TestTopServices(trophy, profile);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return TestServedItems(trophy, profile);
    case 17:
        return TestFiveStarLevels(trophy, profile);
    case 18:
        return TestCustomersServed(trophy, profile);
    case 19:
        return TestCampaignScore(trophy, profile);
    case 20:
        return profile.IsCampaignComplete();
    default:
        return false;
    }
}

// The number is range-checked before any indexing. The record at base + number must also exist in
// the catalogue and carry the expected stage, so a stage with fewer levels yields null instead of
// borrowing a level of the next stage. For example, base 80 and number 3 read level 83 and accept
// it only if its Stage is 10 for a challenge lookup.
const LevelRecord* TrophyMgr::ModeLevel(int base, int stage, int number) const {
    if (!levelParser || base < 0 || number < 0 || number >= kModeLevels)
        return nullptr;
    const int index = base + number;
    if (index >= levelParser->GetLevelCount())
        return nullptr;
    const LevelRecord* record = levelParser->GetLevel(index);
    return record && record->Stage == stage ? record : nullptr;
}

int TrophyMgr::ChallengeMedal(const PlayerProgress& profile, int number) const {
    const LevelRecord* record = ModeLevel(challengeBase, kChallengeStage, number);
    // challengeBest is indexed only after ModeLevel accepted the number, so an out-of-range number
    // never reaches the array.
    return record ? record->GetMedal(profile.challengeBest[number]) : -1;
}

int TrophyMgr::RelaxMedal(const PlayerProgress& profile, int number) const {
    const LevelRecord* record = ModeLevel(relaxBase, kRelaxStage, number);
    // Relax money is asked for with number + 1: the profile numbers relax levels from 1, while
    // challenge bests are indexed from 0.
    return record ? record->GetMedal(profile.GetRelaxMoney(number + 1)) : -1;
}

bool TrophyMgr::TestMedalTrophy(TrophyInfo& trophy, const PlayerProgress& profile, bool relax) {
    const int medal = relax ? RelaxMedal(profile, trophy.parameter) : ChallengeMedal(profile, trophy.parameter);
    trophy.progress = medal >= 0 ? FormatGameString(relax ? STR_PROGRESS_RELAX_MEDAL : STR_PROGRESS_CHALLENGE_MEDAL,
                                                    GetMedalName(medal))
                                 : GetGameString(STR_MEDAL_NONE);
    // Only the highest medal, 2, passes; a missing level (-1) still writes the no-medal text.
    return medal == 2;
}

// Story stage parameter covers level indices parameter*10 to parameter*10+9; for example, stage 3
// reads levels 30 to 39. A rating exactly at the stars threshold counts.
bool TrophyMgr::TestStageRatings(TrophyInfo& trophy, const PlayerProgress& profile, float stars) {
    int qualifying = 0;
    for (int i = 0; i < 10; ++i)
        if (profile.GetLevelRating(trophy.parameter * 10 + i) >= stars)
            ++qualifying;
    trophy.progress = FormatGameString(STR_PROGRESS_STAGE_LEVELS, Number(qualifying));
    return qualifying == 10;
}

bool TrophyMgr::TestNoMedalBelow(TrophyInfo& trophy, const PlayerProgress& profile, bool challenge, bool relax) {
    // A level the catalogue lacks has no medal, so it counts as below: nobody wins these for levels they never
    // could play.
    int below = 0;
    // With both flags set, each level number can add 2, once per mode, so the count to go can
    // reach twice kModeLevels.
    for (int number = 0; number < kModeLevels; ++number) {
        if (challenge && ChallengeMedal(profile, number) < trophy.parameter)
            ++below;
        if (relax && RelaxMedal(profile, number) < trophy.parameter)
            ++below;
    }
    trophy.progress = FormatGameString(STR_PROGRESS_LEVELS_TO_GO, Number(below));
    return below == 0;
}

bool TrophyMgr::TestTopServices(TrophyInfo& trophy, const PlayerProgress& profile) {
    int64_t count = 0;
    // -42 sums every customer type's count with the second argument true; any other parameter
    // reads the single type given, with false.
    if (trophy.parameter == kAllCustomerTypes) {
        for (int type = 0; type < kCustomerTypeCount; ++type)
            count += profile.GetTopServiceCount(type, true);
    } else {
        count = profile.GetTopServiceCount(trophy.parameter, false);
    }
    trophy.progress = FormatGameString(STR_PROGRESS_HAPPY_CUSTOMERS, Number(count),
                                       count == 1 ? trophy.singularNoun : trophy.pluralNoun);
    trophy.secondaryProgress = FormatGameString(STR_PROGRESS_HAPPY_CUSTOMERS_SHORT, Number(count));
    return count >= trophy.threshold;
}

bool TrophyMgr::TestServedItems(TrophyInfo& trophy, const PlayerProgress& profile) {
    // Categories 9 to 16 map to rows 0 to 7; for example, category 11 sums the fries range.
    const ServedRange& range = kServedRanges[trophy.category - 9];
    int64_t sum = 0;
    for (int type = range.first; type <= range.last; ++type)
        sum += profile.servedCounts[type];
    trophy.progress = FormatGameString(STR_PROGRESS_ITEMS_SERVED, Number(sum),
                                       CountNoun(sum, STR_NOUN_BURGERS + 2 * (trophy.category - 9)));
    trophy.secondaryProgress = FormatGameString(STR_PROGRESS_ITEMS_SERVED_SHORT, Number(sum));
    return sum >= trophy.threshold;
}

bool TrophyMgr::TestFiveStarLevels(TrophyInfo& trophy, const PlayerProgress& profile) {
    // Reads the campaign that CheckTrophies made active for this trophy. Any rating of 5.0 or more
    // counts.
    const std::vector<float>& ratings = profile.ActiveCampaign().levelRatings;
    const int64_t count = std::count_if(ratings.begin(), ratings.end(), [](float r) { return r >= 5.0f; });
    trophy.progress = FormatGameString(STR_PROGRESS_PERFECT_LEVELS, Number(count), CountNoun(count, STR_NOUN_LEVELS));
    return count >= trophy.threshold;
}

bool TrophyMgr::TestCustomersServed(TrophyInfo& trophy, const PlayerProgress& profile) {
    const int count = profile.customersServed;
    trophy.progress =
        FormatGameString(STR_PROGRESS_CUSTOMERS_SERVED, Number(count), CountNoun(count, STR_NOUN_CUSTOMERS));
    trophy.secondaryProgress = FormatGameString(STR_PROGRESS_CUSTOMERS_SERVED_SHORT, Number(count));
    return count >= trophy.threshold;
}

bool TrophyMgr::TestCampaignScore(TrophyInfo& trophy, const PlayerProgress& profile) {
    const int score = profile.GetCampaignScore();
    trophy.progress = FormatGameString(STR_PROGRESS_MONEY_EARNED, FormatMoney(score, true));
    return score >= trophy.threshold;
}

void TrophyMgr::SortNewAwards() {
    // stable_sort keeps definition order among equal priorities, and the split below preserves
    // that order within each half.
    std::stable_sort(newAwards.begin(), newAwards.end(),
                     [](const Lumo::RefCountPtr<TrophyInfo>& a, const Lumo::RefCountPtr<TrophyInfo>& b) {
                         return a->priority > b->priority;
                     });
    std::vector<Lumo::RefCountPtr<TrophyInfo>> front;
    std::vector<Lumo::RefCountPtr<TrophyInfo>> back;
    // Set by the first category-4 trophy met, so only category-3 trophies sorted after it go
    // behind. Example: [4, 3, 5, 5] becomes front [4, 5] and back [3, 5], giving [4, 5, 3, 5].
    bool fiveStarStage = false;
    // One flag per category 5, 6 and 7, indexed by category - 5; the first trophy of each stays in
    // front.
    bool firstOfCategory[3] = {false, false, false};
    for (const Lumo::RefCountPtr<TrophyInfo>& trophy : newAwards) {
        bool toBack = false;
        switch (trophy->category) {
        case 4:
            fiveStarStage = true;
            break;
        case 3:
            toBack = fiveStarStage;
            break;
        case 5:
        case 6:
        case 7: {
            bool& mark = firstOfCategory[trophy->category - 5];
            toBack = mark;
            mark = true;
            break;
        }
        default:
            break;
        }
        (toBack ? back : front).push_back(trophy);
    }
    newAwards = std::move(front);
    newAwards.insert(newAwards.end(), back.begin(), back.end());
}

void TrophyMgr::GrantAll(PlayerProgress* profile) {
    if (!profile)
        return;
    // Skips by the earned flag set by the last test, not by asking the profile. newAwards is left
    // as it is.
    for (const Lumo::RefCountPtr<TrophyInfo>& trophy : definitions) {
        if (trophy->earned)
            continue;
        trophy->earned = true;
        profile->AwardTrophy(trophy->id);
    }
}

bool TrophyMgr::AllEarned() const {
    return std::all_of(definitions.begin(), definitions.end(),
                       [](const Lumo::RefCountPtr<TrophyInfo>& t) { return t->earned; });
}

int TrophyMgr::CountEarned() const {
    return static_cast<int>(std::count_if(definitions.begin(), definitions.end(),
                                          [](const Lumo::RefCountPtr<TrophyInfo>& t) { return t->earned; }));
}

int TrophyMgr::GetPageCount() const {
    const int count = GetTrophyCount();
    // Ceiling division with a floor of one page: 8 trophies give 1 page, 9 give 2, and 0 give 1.
    return count == 0 ? 1 : (count - 1) / kTrophiesPerPage + 1;
}

TrophyInfo* TrophyMgr::GetTrophy(int index, bool render) {
    if (index < 0 || index >= GetTrophyCount())
        return nullptr;
    TrophyInfo* trophy = definitions[index].Get();
    // The picture is made on the first render request and reused until ReleaseImages.
    if (render)
        EnsureTextImage(*trophy);
    return trophy;
}

} // namespace Mervale
