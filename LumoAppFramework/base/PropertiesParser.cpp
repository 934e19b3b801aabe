/*
 * Drives an XMLParser over a file or a UTF-8 decoded buffer and hands each typed value to the
 * PropertyStore as soon as it is read. ParseDocument accepts only Properties roots at the top
 * level and passes each to ParseProperties, which checks the element name, reads the text through
 * ReadElementText and converts it by kind. Every mismatch goes through Fail, which keeps only the
 * first message and adds the line and file while the XML parser still exists. Values stored before
 * an error stay in the store, and the XML parser is dropped when each parse ends.
 */
#include "base/PropertiesParser.h"
#include "base/Buffer.h"
#include "base/StringUtils.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"
#include <cstdio>

namespace Lumo {

PropertyStore::~PropertyStore() = default;

PropertiesParser::PropertiesParser(PropertyStore* app) : mApp(app) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParseFile(const std::string& path) {
    mXMLParser.reset(new XMLParser());
    mXMLParser->OpenFile(path, true);
    return ParseDocument();
}

bool PropertiesParser::ParseBuffer(const Buffer& buffer, const std::string& fileName) {
    // Fail falls back to this name when the XML parser reports no file name of its own.
    mFileName = fileName;
    mXMLParser.reset(new XMLParser());
    mXMLParser->SetStringSource(buffer.DecodeUtf8());
    return ParseDocument();
}

bool PropertiesParser::ParseDocument() {
    // A parser that already failed, for instance on opening its source, skips the loop; its error
    // is reported below.
    if (!mXMLParser->HasFailed()) {
        XMLElement element;
        while (mXMLParser->NextElement(element)) {
            if (element.type == XMLElement::TYPE_TEXT) {
                Fail(UniString("Element Not Expected '") + element.value + "'");
                break;
            }
            if (element.type == XMLElement::TYPE_START) {
                if (element.value != "Properties") {
                    Fail(UniString("Invalid Section '") + element.value + "'");
                    break;
                }
                // Several Properties roots are read one after another; end elements and other
                // element kinds at this level are passed over.
                if (!ParseProperties())
                    break;
            }
        }
    }
    // When a message from this class is already kept, Fail drops this one.
    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    // Released before returning, so any later Fail call adds no line or file.
    mXMLParser.reset();
    return !mFailed;
}

bool PropertiesParser::ParseProperties() {
    XMLElement element;
    for (;;) {
        // The end of the input inside the root is no error of its own: the values read so far stand.
        if (!mXMLParser->NextElement(element))
            return false;
        // This is the end of the Properties root: each value element is consumed whole by
        // ReadElementText, so its own end element never arrives here.
        if (element.type == XMLElement::TYPE_END)
            return true;
        if (element.type == XMLElement::TYPE_TEXT) {
            Fail(UniString("Element Not Expected '") + element.value + "'");
            return false;
        }
        // Other element kinds that the XML parser reports between values are skipped.
        if (element.type != XMLElement::TYPE_START)
            continue;

        // Values with the same id reach the store in document order, so the later one is the last
        // Set call.
        const std::string id = element.GetAttribute("id");
        const UniString& name = element.value;
        if (name != "String" && name != "Boolean" && name != "Integer" && name != "Double") {
            Fail(UniString("Invalid Section '") + name + "'");
            return false;
        }
        // ReadElementText reuses the element, so the kind is taken first.
        const std::string kind = name.ToStdString();
        UniString text;
        if (!ReadElementText(text))
            return false;
        if (kind == "String") {
            mApp->SetString(id, text);
        } else if (kind == "Boolean") {
            // Matched after upper-casing, so "yes", "On" and "true" all give true; anything else,
            // the empty text included, fails.
            text.MakeUpper();
            if (text == "1" || text == "YES" || text == "ON" || text == "TRUE") {
                mApp->SetBoolean(id, true);
            } else if (text == "0" || text == "NO" || text == "OFF" || text == "FALSE") {
                mApp->SetBoolean(id, false);
            } else {
                Fail(UniString("Invalid Boolean Value: '") + text + "'");
                return false;
            }
        } else if (kind == "Integer") {
            int value = 0;
            if (!ParseInt(text, value)) {
                Fail(UniString("Invalid Integer Value: '") + text + "'");
                return false;
            }
            mApp->SetInteger(id, value);
        } else {
            double value = 0;
            if (!ParseDouble(text, value)) {
                Fail(UniString("Invalid Double Value: '") + text + "'");
                return false;
            }
            mApp->SetDouble(id, value);
        }
    }
}

bool PropertiesParser::ReadElementText(UniString& text) {
    // Cleared first, so an element with no text child yields an empty value.
    text = UniString();
    XMLElement element;
    while (mXMLParser->NextElement(element)) {
        if (element.type == XMLElement::TYPE_END)
            return true;
        // Comments may split the text; the last piece is the value.
        if (element.type == XMLElement::TYPE_TEXT) {
            text = element.value;
        } else if (element.type == XMLElement::TYPE_START) {
            Fail(UniString("Unexpected Section: '") + element.value + "'");
            return false;
        }
    }
    // End of input before the element closes returns false without Fail; ParseDocument then
    // reports only an error the XML parser itself holds.
    return false;
}

void PropertiesParser::Fail(const UniString& message) {
    // Only the first failure is kept; later calls, including the XML parser's error in
    // ParseDocument, change nothing.
    if (mFailed)
        return;
    mFailed = true;
    mErrorText = message;
    if (!mXMLParser)
        return;
    if (mXMLParser->GetLineNumber() > 0) {
        char line[32];
        std::snprintf(line, sizeof line, " on Line %d", int(mXMLParser->GetLineNumber()));
        mErrorText += line;
    }
    const std::string& file = mXMLParser->GetFileName().empty() ? mFileName : mXMLParser->GetFileName();
    if (!file.empty())
        mErrorText += UniString(" in File '") + UniString(file) + "'";
}

} // namespace Lumo
