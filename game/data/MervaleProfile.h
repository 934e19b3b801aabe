// The game's player profile: the framework's player file ("user" + id + ".dat", version word, signature) carrying
// everything the game remembers about one player, whose fields and file layout live in PlayerProgress.
#pragma once

#include "game/data/PlayerProgress.h"
#include "widget/Profile.h"

namespace Mervale {

// Shared by counted references like every profile; a new one holds the defaults of a player who never played.
// The game's setters ask for a save through the profile's save flag, so that the manager's next retry writes
// the file; every file read must carry a valid signature, whatever version it claims.
class MervaleProfile : public Lumo::Profile, public PlayerProgress {
public:
    MervaleProfile();
    ~MervaleProfile() override;

    // 22: the version written, and the newest read.
    int GetVersion() override;
    // Every game field back to its default, with the signature required again.
    void OnLoadFailed() override;
    // The game's fields of the version in the stream (the file's when reading, 22 when writing); a file of
    // version 20 or older starts from the defaults for the fields it lacks.
    void SyncData(Lumo::DataSync& sync) override;

    void SetNeedsSave(bool needsSave) override { saveFailed = needsSave; }
    bool GetNeedsSave() const override { return saveFailed; }
    void SetDigest(bool on) override { digest = on; }
};

} // namespace Mervale
