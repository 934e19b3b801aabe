// Reads a properties file: an XML document of typed named values ("String", "Boolean", "Integer", "Double")
// that go straight into the application's property maps. The first error stops the parse and is kept, with the
// line and the file it happened in.
#pragma once

#include "base/UniString.h"
#include <memory>
#include <string>

namespace Lumo {

class Buffer;
class XMLParser;

// Where parsed values go: the application object's property maps.
class PropertyStore {
public:
    virtual ~PropertyStore();
    virtual void SetString(const std::string& id, const UniString& text) = 0;
    virtual void SetBoolean(const std::string& id, bool value) = 0;
    virtual void SetInteger(const std::string& id, int value) = 0;
    virtual void SetDouble(const std::string& id, double value) = 0;
};

class PropertiesParser {
public:
    explicit PropertiesParser(PropertyStore* app);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // A parser is meant for one parse; a second one keeps the first error. Binary twins are accepted.
    bool ParseFile(const std::string& path);
    // The buffer's bytes are decoded as UTF-8; a file name given is the one the error text names.
    bool ParseBuffer(const Buffer& buffer, const std::string& fileName = std::string());
    UniString GetErrorText() const { return mErrorText; }

private:
    bool ParseDocument();
    bool ParseProperties();
    bool ReadElementText(UniString& text);
    void Fail(const UniString& message);

    PropertyStore* mApp;
    // Lives for one parse.
    std::unique_ptr<XMLParser> mXMLParser;
    // The file the parsed bytes came from, when the XML parser did not open it itself.
    std::string mFileName;
    UniString mErrorText;
    bool mFailed = false;
};

} // namespace Lumo
