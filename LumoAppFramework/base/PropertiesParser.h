// Reads a properties file: an XML document of typed named values ("String", "Boolean", "Integer", "Double")
// that go straight into the application's property maps. The first error stops the parse and is kept, with the
// line and the file it happened in.
#pragma once

#include "UniString.h"
#include <memory>
#include <string>

namespace Lumo {

class Buffer;
class LumoAppBase;
class XMLParser;

class PropertiesParser {
public:
    explicit PropertiesParser(LumoAppBase* app);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // A parser is meant for one parse; a second one keeps the first error. Binary twins are accepted.
    bool ParseFile(const std::string& path);
    // The buffer's bytes are decoded as UTF-8.
    bool ParseBuffer(const Buffer& buffer);
    UniString GetErrorText() const { return mErrorText; }

private:
    bool ParseDocument();
    bool ParseProperties();
    bool ReadElementText(UniString& text);
    void Fail(const UniString& message);

    LumoAppBase* mApp;
    // Lives for one parse.
    std::unique_ptr<XMLParser> mXMLParser;
    UniString mErrorText;
    bool mFailed = false;
};

} // namespace Lumo
