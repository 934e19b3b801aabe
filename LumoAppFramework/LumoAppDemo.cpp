/*
 * Demo recording and playback, where every operation does nothing or reports failure. Reading the
 * demo header fails with an error text, reading a record header finds none, and fast-forward never
 * runs. The sync calls leave their values as they are, and the demo number offset is 0.
 */
#include "LumoAppBase.h"

namespace Lumo {

void LumoAppBase::WriteDemoFile() {}

// Every call fails with this same text, whatever the demo holds.
bool LumoAppBase::ReadDemoHeader(std::string& error) {
    error = "Invalid demo file.";
    return false;
}

void LumoAppBase::WriteDemoRecordHeader() {}

bool LumoAppBase::ReadDemoRecordHeader() {
    return false;
}

void LumoAppBase::RecordDemoEvent(int, int, int, int) {}

void LumoAppBase::ReadDemoRecords() {}

void LumoAppBase::DemoRecordScreenMode() {}

void LumoAppBase::DemoSyncBuffer(Buffer&) {}

void LumoAppBase::DemoSyncStdString(std::string&) {}

void LumoAppBase::DemoSyncUniString(UniString&) {}

void LumoAppBase::DemoSyncInt(int&) {}

void LumoAppBase::DemoSyncBool(bool&) {}

void LumoAppBase::DemoRecordString(const std::string&) {}

void LumoAppBase::DemoRecordInt(int) {}

void LumoAppBase::AddDemoMarker(const std::string&) {}

void LumoAppBase::DemoPlaybackKey(int) {}

void LumoAppBase::DemoToggleSound() {}

void LumoAppBase::ReadDemoScreenModeRecord() {}

// False means no fast-forward ran, so the loop pass goes on normally.
bool LumoAppBase::DemoFastForward() {
    return false;
}

int DemoNumberOffset(const std::string&, int, int) {
    return 0;
}

} // namespace Lumo
