// The game's trophies: the 96 definitions with their tests against a player's progress, the awarding into the
// profile, the queue of trophies that the last test newly awarded, ordered for the dialog that shows them, and
// the trophies' pictures. One class in files by concern:
//   TrophyMgr.cpp          the test at a level end, the category tests and progress texts, awarding, the
//                          new-award queue, page and count queries
//   TrophyDefinitions.cpp  the 96 definitions in trophy-room order
//   TrophyPictures.cpp     the composed and tinted pictures, made on demand and released
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"

#include <map>
#include <memory>
#include <vector>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace Mervale {

class LevelParser;
class PlayerProgress;
struct LevelRecord;

// One trophy: what decides it (category with its threshold and parameter), where its test applies (mode filter,
// campaign), how it looks (cup, tier, decorations) and what the last test found.
class TrophyInfo : public Lumo::RefCount {
public:
    // Categories: 1 gold on a challenge level, 2 gold on a relax level, 3 and 4 every level of a story stage at 4
    // and 5 stars, 5 to 7 no challenge / relax / either level below a medal, 8 top-rated services of a customer
    // type, 9 to 16 served counts of an item kind, 17 five-star levels, 18 customers served, 19 campaign score,
    // 20 campaign complete.
    int category = 0;
    int threshold = 0;
    // The challenge or relax level (0-7), story stage (0-7), medal (0-2) or diner picture id (-42: every type).
    int parameter = -1;
    // 0 story, 1 expert: the profile's active campaign while this trophy is tested.
    int campaign = 0;
    Lumo::UniString description;
    bool earned = false;
    // The key of the award in the profile.
    int id = 0;
    // The position in the definitions.
    int index = 0;
    Lumo::UniString name;
    Lumo::UniString pluralNoun;
    Lumo::UniString secondaryProgress;
    int priority = 0;
    Lumo::UniString progress;
    // -1 any mode, else the level mode whose end tests this trophy.
    int modeFilter = -1;
    Lumo::UniString singularNoun;
    int nameId = 0;
    // 0 to 2; 3 draws untinted.
    int tier = 3;
    // A mask over the eight decoration pictures.
    int decorations = 0;
    // 1 to 5.
    int cup = 0;
    // The composed picture (cup, base, decorations, name), made on demand; null until then.
    std::unique_ptr<Lumo::MemoryImage> picture;
    // The height of the cup with base and decorations, without the name.
    int pictureHeight = 0;

    TrophyInfo();
    ~TrophyInfo() override;
};

class TrophyMgr {
public:
    // Trophies shown on one page of the trophy room.
    static constexpr int kTrophiesPerPage = 8;

    // Level medals are judged on the catalogue's records; it defines nothing yet.
    explicit TrophyMgr(LevelParser* levelParser);
    virtual ~TrophyMgr();
    TrophyMgr(const TrophyMgr&) = delete;
    TrophyMgr& operator=(const TrophyMgr&) = delete;

    // The 96 definitions anew from the string table (after each load of it): earned flags are false until the
    // next test.
    void DefineTrophies();
    // A new definition from the template (category 0: the template's), appended and entered by id; its parameter
    // is the template's counter, which then grows by 1.
    TrophyInfo* AddTrophy(int id, int nameId, int cup, int tier, int decorations, int category = 0);

    // Tests every trophy that applies to the end of a level of this mode (-1: all) against the player, awards
    // the ones met into the profile and queues those the profile did not hold yet. Without a player nothing
    // happens.
    void CheckTrophies(PlayerProgress* profile, int mode);
    // The category test; rebuilds the trophy's progress texts. Uses the profile's active campaign as it is.
    bool IsConditionMet(TrophyInfo& trophy, const PlayerProgress& profile);
    // Highest priority first, then split in two, each half keeping that order: behind go every trophy of
    // categories 5, 6 and 7 but the first of its category, and the four-star stages that follow a five-star
    // stage. So the best new medal trophies come among the first four the dialog shows.
    void SortNewAwards();
    // Awards every trophy not flagged earned, queueing nothing (a debug key); nothing without a player.
    void GrantAll(PlayerProgress* profile);
    // The trophy room's hook after it granted trophies: nothing.
    void OnTrophyGranted() {}

    // Every definition earned (true for none).
    bool AllEarned() const;
    int CountEarned() const;
    // Pages of eight, at least one.
    int GetPageCount() const;
    int GetTrophyCount() const { return static_cast<int>(definitions.size()); }
    // Null outside the definitions; with render, the trophy's picture is made first when missing.
    TrophyInfo* GetTrophy(int index, bool render = false);

    // Trophy pictures.
    // The image of the id: tiers 1 and 2 of the cups and decorations (ids 610-622) are tinted copies kept in two
    // caches; a missing resource gives a blank 10 x 10 image.
    Lumo::Image* GetTintedImage(int imageId, int tier);
    // Makes the trophy's picture when it has none.
    void EnsureTextImage(TrophyInfo& trophy);
    // Every trophy picture and tinted copy goes; the next use makes them anew.
    void ReleaseImages();
    // Names are drawn under the cups (set at construction, never cleared).
    bool showNames = true;
    // The trophies the last test awarded newly, in display order.
    const std::vector<Lumo::RefCountPtr<TrophyInfo>>& GetNewAwards() const { return newAwards; }
    // The same, to fill by hand (the trophy dialog's preview).
    std::vector<Lumo::RefCountPtr<TrophyInfo>>& NewAwards() { return newAwards; }

    // The values AddTrophy gives the next definition.
    struct DefinitionTemplate {
        int category = 0;
        int threshold = 0;
        int parameter = 0;
        int priority = 0;
        int modeFilter = -1;
        int campaign = 0;
    };

    // The first levels of the challenge and relax stages (10 and 11) at the last test; -1 when missing.
    int challengeBase = -1;
    DefinitionTemplate definitionTemplate;
    TrophyInfo* lastDefined = nullptr;
    LevelParser* levelParser;
    std::vector<Lumo::RefCountPtr<TrophyInfo>> newAwards;
    int relaxBase = -1;
    std::vector<Lumo::RefCountPtr<TrophyInfo>> definitions;
    std::map<int, Lumo::RefCountPtr<TrophyInfo>> trophiesById;
    // Tier 1 and tier 2 copies of images 610-622, by id - 610.
    static constexpr int kFirstTintedImage = 610;
    static constexpr int kTintedImageCount = 13;
    std::unique_ptr<Lumo::MemoryImage> tintedImages[2][kTintedImageCount];
    // Blank stand-ins for missing images, kept until ReleaseImages.
    std::vector<std::unique_ptr<Lumo::MemoryImage>> blankImages;

private:
    // The catalogue's record of level number (0-7) of a mode stage, or null when the stage or that level is
    // missing: no other level's medal stands in for it.
    const LevelRecord* ModeLevel(int base, int stage, int number) const;
    int ChallengeMedal(const PlayerProgress& profile, int number) const;
    int RelaxMedal(const PlayerProgress& profile, int number) const;
    bool TestMedalTrophy(TrophyInfo& trophy, const PlayerProgress& profile, bool relax);
    bool TestStageRatings(TrophyInfo& trophy, const PlayerProgress& profile, float stars);
    bool TestNoMedalBelow(TrophyInfo& trophy, const PlayerProgress& profile, bool challenge, bool relax);
    bool TestTopServices(TrophyInfo& trophy, const PlayerProgress& profile);
    bool TestServedItems(TrophyInfo& trophy, const PlayerProgress& profile);
    bool TestFiveStarLevels(TrophyInfo& trophy, const PlayerProgress& profile);
    bool TestCustomersServed(TrophyInfo& trophy, const PlayerProgress& profile);
    bool TestCampaignScore(TrophyInfo& trophy, const PlayerProgress& profile);
};

} // namespace Mervale
