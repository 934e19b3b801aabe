/*
 * Settings, files and typed properties. Registry reads, file reads, existence checks, erases,
 * property loading and signature checks all report failure. The registry and property setters do
 * nothing, and the typed getters hand back the caller's default, so callers run on their defaults.
 * The two user-data operations do real work: they pass straight to the user-data manager, with
 * their demo flags unchanged. ReadFromRegistry only marks the settings as read, which lets SaveAll
 * write them back. SetCustomCursors stores the choice and re-applies the cursor.
 */
#include "LumoAppBase.h"
#include "UserDataMgr.h"

namespace Lumo {

bool LumoAppBase::RegistryRead(const std::string&, int*, uint8_t*, uint32_t*) {
    return false;
}

bool LumoAppBase::RegistryReadString(const std::string&, std::string&) {
    return false;
}

bool LumoAppBase::RegistryReadUniString(const std::string&, UniString&) {
    return false;
}

bool LumoAppBase::RegistryReadInteger(const std::string&, int&) {
    return false;
}

bool LumoAppBase::RegistryReadBinary(const std::string&, uint8_t*, uint32_t*) {
    return false;
}

bool LumoAppBase::RegistryGetSubKeys(const std::string&, std::vector<std::string>& subKeys) {
    // The list is emptied even on failure, so a caller never keeps names from an earlier call.
    subKeys.clear();
    return false;
}

bool LumoAppBase::RegistryEraseKey(const UniString&) {
    return false;
}

void LumoAppBase::RegistryEraseValue(const UniString&) {}

void LumoAppBase::WriteToRegistry() {}

void LumoAppBase::ReadFromRegistry() {
    // SaveAll writes the settings back only once this flag is set.
    mReadFromRegistry = true;
}

void LumoAppBase::SetCustomCursors(bool enabled) {
    mCustomCursors = enabled;
    // The cursor is re-applied at once, so the switch shows without waiting for the next cursor
    // change.
    EnforceCursor();
}

bool LumoAppBase::WriteBytesToFile(const std::string&, const void*, int, bool) {
    return false;
}

bool LumoAppBase::WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    // Synchronise is true: a buffer write takes part in demo synchronisation.
    return WriteBytesToFile(path, buffer.Data(), buffer.ByteLength(), true);
}

bool LumoAppBase::ReadBufferFromFile(const std::string&, Buffer&, bool) {
    return false;
}

bool LumoAppBase::FileExists(const std::string&, bool) {
    return false;
}

bool LumoAppBase::EraseFile(const std::string&) {
    return false;
}

bool LumoAppBase::ReadUserDataFile(const std::string& name, Buffer& buffer, bool bypassDemo) {
    return mUserDataMgr->ReadFile(name, buffer, nullptr, bypassDemo);
}

bool LumoAppBase::WriteUserDataFile(const std::string& name, const void* bytes, int length, bool demoSync) {
    return mUserDataMgr->WriteFile(name, bytes, length, demoSync);
}

std::string LumoAppBase::GetNarrowString(const std::string&, const std::string& defaultText) {
    return defaultText;
}

bool LumoAppBase::GetBoolean(const std::string&, bool defaultValue) {
    return defaultValue;
}

int LumoAppBase::GetInteger(const std::string&, int defaultValue) {
    return defaultValue;
}

double LumoAppBase::GetDouble(const std::string&, double defaultValue) {
    return defaultValue;
}

void LumoAppBase::SetBoolean(const std::string&, bool) {}

void LumoAppBase::SetInteger(const std::string&, int) {}

void LumoAppBase::SetDouble(const std::string&, double) {}

bool LumoAppBase::LoadProperties(const std::string&, bool, bool, bool) {
    return false;
}

bool LumoAppBase::CheckSignature(const Buffer&, const std::string&) {
    return false;
}

} // namespace Lumo
