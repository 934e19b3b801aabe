#include "base/XMLParser.h"

#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/StringUtils.h"

#include <vector>

namespace Lumo {

namespace {

// The characters the block runs of NextTextElement take: ordinary ones (text, end tags, element names: printable,
// no '<', '>' or '"'), those of an attribute name (no '=' either), and those inside a quoted attribute value
// (anything but '"', '=', which is never stored there, and a line feed).
enum class RunKind { kOrdinary, kName, kQuoted };

size_t RunEnd(const uint8_t* block, size_t pos, size_t end, RunKind kind) {
    while (pos < end) {
        const uint8_t b = block[pos];
        const bool taken = kind == RunKind::kQuoted ? b != '"' && b != '=' && b != '\n'
                                                    : b >= 0x21 && b != '<' && b != '>' && b != '"' &&
                                                          (kind == RunKind::kOrdinary || b != '=');
        if (!taken)
            break;
        ++pos;
    }
    return pos;
}

// Whether the mounted file table lists the path, present or not.
bool ListedInFileTable(const std::string& path) {
    const LumoFileTable* table = GetFileTable();
    return table != nullptr && table->Find(path) != nullptr;
}

} // namespace

XMLParser::XMLParser()
    : mFailed(false), mKeepComments(false), mKeepSpaceRuns(false), mElementStartDepth(0), mStartFromFile(false) {}

XMLParser::~XMLParser() {
    XMLParser::CloseFile();
}

void XMLParser::Reset() {
    FileReader::Reset();
    mPath.Clear();
    mPathSlashes.clear();
    mErrorText.Clear();
    mFailed = false;
    mStartFromFile = false;
}

void XMLParser::CloseFile() {
    FileReader::CloseFile();
    mBinary.reset();
}

void XMLParser::Fail(const UniString& message) {
    mFailed = true;
    mErrorText = message;
}

bool XMLParser::OpenFile(const std::string& path, bool allowBinary) {
    std::string twin = path + ".bin";
    if (allowBinary && ListedInFileTable(twin)) {
        XMLParser::CloseFile();
        mFileName = path;
        XMLParser::Reset();
    } else {
        if (FileReader::OpenFile(path))
            return true;
        if (!allowBinary) {
            Fail(UniString("Unable to open file ") + UniString(path));
            return false;
        }
    }

    PakInterface* pak = GetPakInterface();
    int32_t date = pak ? pak->GetFileDate(twin.c_str()) : GetFileTime(twin);
    if (date == 0) {
        Fail(UniString("Unable to open file ") + UniString(path));
        return false;
    }
    mBinary.reset(new DataSync());
    if (!ReadFileToDataSync(twin, *mBinary)) {
        mBinary.reset();
        Fail(UniString("Unable to open file ") + UniString(twin));
        return false;
    }
    bool valid = false;
    try {
        valid = mBinary->SyncVersion(1, -1, -1);
    } catch (const KivException&) {
        valid = false;
    }
    if (!valid) {
        mBinary.reset();
        Fail(UniString("Invalid bin xml file ") + UniString(twin));
        return false;
    }
    mFileName = twin;
    return true;
}

bool XMLParser::AddAttribute(XMLElement& element, const UniString& name, const UniString& value) {
    return element.SetAttribute(name.ToStdString(), value.ToStdString());
}

bool XMLParser::NextElement(XMLElement& element) {
    element.Reset();
    if (mFailed)
        return false;
    if (!mBinary)
        return NextTextElement(element);

    mElementStartDepth = mPushBack.size();
    if (mBinary->GetReader()->BytesLeft() <= 0)
        return false;
    try {
        element.Sync(*mBinary);
    } catch (const KivException& error) {
        Fail(UniString("BinXML error: ") + error.GetMessage());
        return false;
    }
    return true;
}

void XMLParser::PushPathName(const UniString& name) {
    if (!mPath.IsEmpty()) {
        mPathSlashes.push_back(mPath.Length());
        mPath.PushBack('/');
    }
    int base = mPath.Length();
    int length = name.Length();
    for (int i = 0; i < length; ++i)
        if (name.CharAt(i) == '/')
            mPathSlashes.push_back(base + i);
    mPath += name;
}

bool XMLParser::NextTextElement(XMLElement& element) {
    enum Phase { ELEMENT_NAME, ATTRIBUTE_NAME, ATTRIBUTE_VALUE };

    // A text that ended at a '<' read from the file put that '<' back; it still counts as read from the file.
    bool startFromFile = mStartFromFile && mPushBack.size() == 1;
    mStartFromFile = false;

    for (;;) {
        element.Reset();
        UniString& value = element.value;
        bool inQuotes = false;
        bool pendingSpace = false;
        bool runOfBlanks = true;
        int blankCount = 0;
        UniString attributeName;
        UniString attributeValue;
        Phase phase = ELEMENT_NAME;
        bool complete = false;

        auto addAttribute = [&]() {
            UniString name = attributeName;
            UniString text = attributeValue;
            DecodeXmlEntities(name);
            DecodeXmlEntities(text);
            AddAttribute(element, name, text);
            attributeName.Clear();
            attributeValue.Clear();
        };

        while (!complete) {
            // A run of characters that would each only be appended to the text, name or value being collected is
            // taken from the file's block at once. Line feeds are left to the character route, which counts them.
            if (mByteBlock && !pendingSpace && mBlockPos < mBlockEnd && mPushBack.empty()) {
                const int32_t type = element.type;
                UniString* target = nullptr;
                RunKind kind = RunKind::kOrdinary;
                if ((type == XMLElement::TYPE_TEXT || type == XMLElement::TYPE_END) && !inQuotes) {
                    target = &value;
                } else if (type == XMLElement::TYPE_START && !inQuotes && phase == ELEMENT_NAME && !value.IsEmpty()) {
                    target = &value;
                } else if (type == XMLElement::TYPE_START && !inQuotes && phase == ATTRIBUTE_NAME) {
                    target = &attributeName;
                    kind = RunKind::kName;
                } else if (type == XMLElement::TYPE_START && inQuotes && phase == ATTRIBUTE_VALUE) {
                    target = &attributeValue;
                    kind = RunKind::kQuoted;
                }
                if (target) {
                    const size_t end = RunEnd(mBlock.data(), mBlockPos, mBlockEnd, kind);
                    if (end > mBlockPos) {
                        target->AppendBytes(mBlock.data() + mBlockPos, end - mBlockPos);
                        mBlockPos = end;
                        startFromFile = false;
                        continue;
                    }
                }
            }
            size_t depthBefore = mPushBack.size();
            if (element.type == XMLElement::TYPE_NONE)
                mElementStartDepth = startFromFile ? 0 : depthBefore;
            int32_t ch = GetChar();
            startFromFile = false;
            if (ch == -1) {
                if (mError)
                    Fail("Illegal Character");
                if (element.type != XMLElement::TYPE_NONE)
                    Fail("Unexpected End of File");
                return false;
            }
            uint32_t code = static_cast<uint32_t>(ch);
            int32_t type = element.type;

            if (type == XMLElement::TYPE_INSTRUCTION) {
                value.PushBack(code);
                int n = value.Length();
                if (ch == '>' && n >= 2 && value.CharAt(n - 2) == '?') {
                    value.Erase(n - 2);
                    complete = true;
                }
                continue;
            }
            if (type == XMLElement::TYPE_COMMENT) {
                value.PushBack(code);
                int n = value.Length();
                if (ch == '>' && n >= 3 && value.CharAt(n - 2) == '-' && value.CharAt(n - 3) == '-') {
                    value.Erase(n - 3);
                    complete = true;
                }
                continue;
            }

            bool tag = type == XMLElement::TYPE_START || type == XMLElement::TYPE_END;
            bool ordinary = false;
            if (ch == '"') {
                inQuotes = !inQuotes;
                if (!tag) {
                    ordinary = true;
                } else {
                    // A closing quote ends the attribute; what follows it directly belongs to the element name.
                    if (!inQuotes && type == XMLElement::TYPE_START && !attributeName.IsEmpty()) {
                        addAttribute();
                        phase = ELEMENT_NAME;
                        pendingSpace = false;
                    }
                    continue;
                }
            } else if (inQuotes && tag) {
                ordinary = true;
            } else if (ch == '<') {
                if (type == XMLElement::TYPE_NONE) {
                    element.type = XMLElement::TYPE_START;
                    continue;
                }
                if (type == XMLElement::TYPE_TEXT) {
                    PutBackChar('<');
                    mStartFromFile = depthBefore == 0;
                    complete = true;
                    continue;
                }
                Fail("Unexpected '<'");
                return false;
            } else if (ch == '>') {
                if (type == XMLElement::TYPE_START) {
                    CompleteStartTag(element, attributeName, attributeValue);
                    complete = true;
                    continue;
                }
                if (type == XMLElement::TYPE_END) {
                    if (!CompleteEndTag(element))
                        return false;
                    complete = true;
                    continue;
                }
                Fail("Unexpected '>'");
                return false;
            } else if ((ch == '/' || ch == '?') && type == XMLElement::TYPE_START && value.IsEmpty()) {
                element.type = ch == '/' ? XMLElement::TYPE_END : XMLElement::TYPE_INSTRUCTION;
                continue;
            } else if (AsciiIsSpace(code)) {
                if (value.IsEmpty())
                    continue;
                if (type == XMLElement::TYPE_START && value == "!--") {
                    element.type = XMLElement::TYPE_COMMENT;
                    continue;
                }
                if (!pendingSpace) {
                    pendingSpace = true;
                    runOfBlanks = ch == ' ';
                    blankCount = runOfBlanks ? 1 : 0;
                } else if (runOfBlanks && ch == ' ') {
                    ++blankCount;
                } else {
                    runOfBlanks = false;
                    blankCount = 0;
                }
                continue;
            } else if (ch < 0x21) {
                Fail("Illegal Character");
                return false;
            } else {
                ordinary = true;
            }
            if (!ordinary)
                continue;

            if (type == XMLElement::TYPE_NONE) {
                element.type = XMLElement::TYPE_TEXT;
                value.PushBack(code);
                continue;
            }
            if (type == XMLElement::TYPE_TEXT || type == XMLElement::TYPE_END) {
                if (pendingSpace) {
                    int blanks = (mKeepSpaceRuns && type == XMLElement::TYPE_TEXT && blankCount >= 2) ? blankCount : 1;
                    for (int i = 0; i < blanks; ++i)
                        value.PushBack(' ');
                    pendingSpace = false;
                    blankCount = 0;
                }
                value.PushBack(code);
                continue;
            }

            // Start tag.
            if (phase == ELEMENT_NAME) {
                if (!pendingSpace) {
                    value.PushBack(code);
                } else if (ch == '=') {
                    phase = ATTRIBUTE_VALUE;
                } else {
                    phase = ATTRIBUTE_NAME;
                    attributeName.PushBack(code);
                }
            } else if (!pendingSpace) {
                // An '=' is never stored here, not even inside a quoted value.
                if (ch == '=')
                    phase = ATTRIBUTE_VALUE;
                else
                    (phase == ATTRIBUTE_NAME ? attributeName : attributeValue).PushBack(code);
            } else if (phase == ATTRIBUTE_NAME) {
                if (ch == '=') {
                    phase = ATTRIBUTE_VALUE;
                } else {
                    addAttribute();
                    attributeName.PushBack(code);
                }
            } else if (attributeValue.IsEmpty()) {
                attributeValue.PushBack(code);
            } else {
                addAttribute();
                phase = ATTRIBUTE_NAME;
                attributeName.PushBack(code);
            }
            pendingSpace = false;
        }

        DecodeXmlEntities(element.value);
        if (element.type != XMLElement::TYPE_COMMENT || mKeepComments)
            return true;
    }
}

void XMLParser::CompleteStartTag(XMLElement& element, const UniString& attributeName, const UniString& attributeValue) {
    bool selfClosing = false;
    if (attributeName == "/") {
        selfClosing = true;
    } else if (!attributeName.IsEmpty()) {
        UniString name = attributeName;
        UniString text = attributeValue;
        DecodeXmlEntities(name);
        DecodeXmlEntities(text);
        AddAttribute(element, name, text);
        int n = text.Length();
        if (n > 0 && text.CharAt(n - 1) == '/') {
            text.Erase(n - 1);
            DecodeXmlEntities(text);
            AddAttribute(element, name, text);
            selfClosing = true;
        }
    } else {
        int n = element.value.Length();
        if (n > 0 && element.value.CharAt(n - 1) == '/') {
            element.value.Erase(n - 1);
            selfClosing = true;
        }
    }
    // The path and the pushed-back end tag use the name as written; the element's value is decoded afterwards.
    if (selfClosing)
        PushBackText(UniString("</") + element.value + UniString(">"));
    PushPathName(element.value);
}

bool XMLParser::CompleteEndTag(const XMLElement& element) {
    if (mPath.IsEmpty()) {
        Fail("Unexpected End");
        return false;
    }
    int slash = mPathSlashes.empty() ? -1 : mPathSlashes.back();
    UniString last = mPath.Substr(slash + 1);
    if (last != element.value) {
        Fail(UniString("End '") + element.value + UniString("' Doesn't Match Start '") + last + UniString("'"));
        return false;
    }
    if (slash < 0) {
        mPath.Clear();
    } else {
        mPath.Erase(slash);
        mPathSlashes.pop_back();
    }
    return true;
}

} // namespace Lumo
