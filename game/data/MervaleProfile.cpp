/*
 * Builds a profile at its defaults and routes the framework's version, load-failure and sync hooks
 * to the fields held in PlayerProgress.
 */
#include "game/data/MervaleProfile.h"

namespace Mervale {

MervaleProfile::MervaleProfile() {
    ResetFields();
}

MervaleProfile::~MervaleProfile() = default;

int MervaleProfile::GetVersion() {
    return kFileVersion;
}

void MervaleProfile::OnLoadFailed() {
    ResetFields();
}

void MervaleProfile::SyncData(Lumo::DataSync& sync) {
    SyncFields(sync);
}

} // namespace Mervale
