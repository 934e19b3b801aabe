/*
 * Keeps the application's typed properties in maps keyed by id and loads a properties file into
 * them. Lookups return a caller-supplied default when an id is absent. LoadProperties reads the
 * file through ReadBufferFromFile and can compare it with a companion .sig file. It then hands the
 * bytes to a PropertiesParser built on this object. Each failure shows a popup and returns false.
 */
#include "app/LumoAppBase.h"
#include "base/PropertiesParser.h"
#include <cstring>

namespace Lumo {

namespace {

// Shared by the typed getters. A missing id yields defaultValue and the map is left unchanged,
// unlike operator[] in the setters, which inserts the id.
template <typename Map, typename Value> Value Lookup(const Map& map, const std::string& id, Value defaultValue) {
    auto it = map.find(id);
    return it == map.end() ? defaultValue : it->second;
}

} // namespace

std::string LumoAppBase::GetNarrowString(const std::string& id, const std::string& defaultText) {
    auto it = mStringTable.find(id);
    return it == mStringTable.end() ? defaultText : it->second.ToStdString();
}

bool LumoAppBase::GetBoolean(const std::string& id, bool defaultValue) {
    return Lookup(mBoolProperties, id, defaultValue);
}

int LumoAppBase::GetInteger(const std::string& id, int defaultValue) {
    return Lookup(mIntProperties, id, int32_t(defaultValue));
}

double LumoAppBase::GetDouble(const std::string& id, double defaultValue) {
    return Lookup(mDoubleProperties, id, defaultValue);
}

void LumoAppBase::SetBoolean(const std::string& id, bool value) {
    mBoolProperties[id] = value;
}

void LumoAppBase::SetInteger(const std::string& id, int value) {
    mIntProperties[id] = value;
}

void LumoAppBase::SetDouble(const std::string& id, double value) {
    mDoubleProperties[id] = value;
}

bool LumoAppBase::LoadProperties(const std::string& path, bool required, bool checkSignature, bool bypassDemo) {
    Buffer buffer;
    if (!ReadBufferFromFile(path, buffer, bypassDemo)) {
        // A missing optional file is not an error: the call succeeds with nothing loaded.
        if (!required)
            return true;
        UniString message = GetString("UNABLE_OPEN_PROPERTIES", UniString("Unable to open properties file "));
        message += path;
        Popup(message.ToStdString(), false);
        return false;
    }
    // The signature is checked on the raw bytes before parsing, so a file that fails it never
    // reaches the property tables.
    if (checkSignature && !CheckSignature(buffer, path)) {
        UniString message = GetString("PROPERTIES_SIG_FAILED", UniString("Signature check failed on "));
        message += path + "'";
        Popup(message.ToStdString(), false);
        return false;
    }
    PropertiesParser parser(this);
    if (!parser.ParseBuffer(buffer, path)) {
        Popup(parser.GetErrorText().ToStdString(), false);
        return false;
    }
    return true;
}

bool LumoAppBase::CheckSignature(const Buffer& data, const std::string& path) {
    Buffer stored;
    // The .sig file is read with bypassDemo false. During a demo it therefore comes from the
    // recording, even when the properties file itself bypassed the recording.
    if (!ReadBufferFromFile(path + ".sig", stored, false))
        return false;
    // A match needs equal lengths and equal bytes. Two empty signatures count as matching, and
    // then memcmp is skipped.
    const Buffer computed = data.ComputeSignature();
    const int32_t length = computed.ByteLength();
    return stored.ByteLength() == length &&
           (length == 0 || std::memcmp(stored.Data(), computed.Data(), size_t(length)) == 0);
}

} // namespace Lumo
