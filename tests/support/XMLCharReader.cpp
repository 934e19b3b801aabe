/*
 * A character-level XML tokenizer that returns one element per NextElement call: text, start tag,
 * end tag, instruction or comment. Open start tags are kept as a slash-joined path, with the index
 * of each '/' stored in mPathSlashes, and each end tag must match the last segment. A self-closing
 * tag pushes a written "</name>" back into the input, so the next call returns its end tag. Fail
 * sets mFailed and the message; after that, NextElement returns false.
 */
#include "XMLCharReader.h"

#include "base/StringUtils.h"

namespace TestUtil {

using namespace Lumo;

// The base reader is reset first; this then clears the path, the failure state and the pending-'<'
// flag.
void XMLCharReader::Reset() {
    FileReader::Reset();
    mPath.Clear();
    mPathSlashes.clear();
    mErrorText.Clear();
    mFailed = false;
    mStartFromFile = false;
}

bool XMLCharReader::OpenFile(const std::string& path, bool) {
    if (FileReader::OpenFile(path))
        return true;
    Fail(UniString("Unable to open file ") + UniString(path));
    return false;
}

void XMLCharReader::Fail(const UniString& message) {
    mFailed = true;
    mErrorText = message;
}

// The element is reset even when already failed, so the caller never sees stale content.
bool XMLCharReader::NextElement(XMLElement& element) {
    element.Reset();
    return !mFailed && NextTextElement(element);
}

bool XMLCharReader::NextTextElement(XMLElement& element) {
    enum Phase { ELEMENT_NAME, ATTRIBUTE_NAME, ATTRIBUTE_VALUE };

    // A text that ended at a '<' read from the file put that '<' back; it still counts as read from the file.
    bool startFromFile = mStartFromFile && mPushBack.size() == 1;
    // The flag applies only to this call.
    mStartFromFile = false;

    // This loop repeats only to skip comments when mKeepComments is off.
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
            element.SetAttribute(name.ToStdString(), text.ToStdString());
            attributeName.Clear();
            attributeValue.Clear();
        };

        while (!complete) {
            size_t depthBefore = mPushBack.size();
            if (element.type == XMLElement::TYPE_NONE)
                mElementStartDepth = startFromFile ? 0 : depthBefore;
            int32_t ch = GetChar();
            startFromFile = false;
            // End of input between elements is a clean end that returns false without failing.
            // Inside an element it fails; if GetChar also reported an error, the second Fail
            // overwrites its message.
            if (ch == -1) {
                if (mError)
                    Fail("Illegal Character");
                if (element.type != XMLElement::TYPE_NONE)
                    Fail("Unexpected End of File");
                return false;
            }
            uint32_t code = static_cast<uint32_t>(ch);
            int32_t type = element.type;

            // Everything up to "?>" is taken raw, quotes and spaces included, and the trailing
            // "?>" is cut off: a value of "xml?>" becomes "xml".
            if (type == XMLElement::TYPE_INSTRUCTION) {
                value.PushBack(code);
                int n = value.Length();
                if (ch == '>' && n >= 2 && value.CharAt(n - 2) == '?') {
                    value.Erase(n - 2);
                    complete = true;
                }
                continue;
            }
            // A comment begins when a blank follows "!--" in a start tag; its text runs to "-->",
            // which is cut off.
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
            // In text a quote is an ordinary character; in tags quotes are never stored and only
            // switch quoting on and off.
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
                    // Set only when the push-back buffer was empty before this '<' was read,
                    // meaning the '<' came from the file.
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
                    // With mKeepSpaceRuns, text keeps a run of two or more plain spaces at full
                    // length: "a   b" stays as it is. A run holding a tab, or a single space,
                    // becomes one space: "a \t b" gives "a b".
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

        // Entities are decoded only after the element is complete, so the path and any pushed end
        // tag use the name as written.
        DecodeXmlEntities(element.value);
        if (element.type != XMLElement::TYPE_COMMENT || mKeepComments)
            return true;
    }
}

void XMLCharReader::CompleteStartTag(XMLElement& element, const UniString& attributeName,
                                     const UniString& attributeValue) {
    // A lone "/" after a blank, or an unquoted value ending in '/' ("<a b=c/>"), marks the tag
    // self-closing. In that case the attribute is stored a second time without the '/'. A quoted
    // value ending in '/' cannot do this, because its closing quote already emptied the attribute
    // name.
    bool selfClosing = false;
    if (attributeName == "/") {
        selfClosing = true;
    } else if (!attributeName.IsEmpty()) {
        UniString name = attributeName;
        UniString text = attributeValue;
        DecodeXmlEntities(name);
        DecodeXmlEntities(text);
        element.SetAttribute(name.ToStdString(), text.ToStdString());
        int n = text.Length();
        if (n > 0 && text.CharAt(n - 1) == '/') {
            text.Erase(n - 1);
            DecodeXmlEntities(text);
            element.SetAttribute(name.ToStdString(), text.ToStdString());
            selfClosing = true;
        }
    } else {
        // With no pending attribute, the '/' stays attached to the name: "<a/>" and "<a b=\"x\"/>"
        // both give the name "a/", which is trimmed here.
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

bool XMLCharReader::CompleteEndTag(const XMLElement& element) {
    if (mPath.IsEmpty()) {
        Fail("Unexpected End");
        return false;
    }
    // The last segment starts after the last recorded slash, or at 0 when none is recorded. With
    // mPath "a/b" and slashes [1], an end tag "b" truncates the path to "a".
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

// A separator's index is recorded before it is appended. A '/' inside the name is recorded too, so
// such a name forms several segments and its end tag is compared only with the last one.
void XMLCharReader::PushPathName(const UniString& name) {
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

} // namespace TestUtil
