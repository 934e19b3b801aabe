#include "base/XMLParser.h"

#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/StringUtils.h"

#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Classes of bytes for the block runs of NextTextElement, one bit each.
enum RunClass : uint8_t {
    // Appended to a text: printable, no '<' or '>' ('"' is an ordinary character of a text).
    kTextRun = 1,
    // Appended to an end tag or an element name: no '"' either.
    kOrdinaryRun = 2,
    // Appended to an attribute name: no '=' either.
    kNameRun = 4,
    // Appended to a quoted attribute value: anything but '"' and '=' (which is never stored there).
    kQuotedRun = 8,
    // White space as the C library's isspace sees it in the ASCII range.
    kSpaceRun = 16,
    // Appended to a comment or an instruction: anything but the '>' that may end it.
    kMarkupRun = 32,
    // Not a class of runs: marks the bytes that call for entity decoding or line counting.
    kAmpersand = 64,
    kLineFeed = 128,
};

struct RunTable {
    uint8_t bits[256];
};

constexpr RunTable MakeRunTable() {
    RunTable table{};
    for (int b = 0; b < 256; ++b) {
        uint8_t bits = 0;
        const bool text = b >= 0x21 && b != '<' && b != '>';
        if (text)
            bits |= kTextRun;
        if (text && b != '"')
            bits |= kOrdinaryRun;
        if (text && b != '"' && b != '=')
            bits |= kNameRun;
        if (b != '"' && b != '=')
            bits |= kQuotedRun;
        if (b == ' ' || (b >= '\t' && b <= '\r'))
            bits |= kSpaceRun;
        if (b != '>')
            bits |= kMarkupRun;
        if (b == '&')
            bits |= kAmpersand;
        if (b == '\n')
            bits |= kLineFeed;
        table.bits[b] = bits;
    }
    return table;
}

constexpr RunTable kRunTable = MakeRunTable();

// The classes of the bytes of a UTF-8 file's block: a byte above 127 belongs to no run, so that its sequence is
// decoded the character way.
constexpr RunTable MakeAsciiRunTable() {
    RunTable table = MakeRunTable();
    for (int b = 0x80; b < 256; ++b)
        table.bits[b] = 0;
    return table;
}

constexpr RunTable kAsciiRunTable = MakeAsciiRunTable();

size_t RunEnd(const uint8_t* runs, const uint8_t* block, size_t pos, size_t end, uint8_t runClass) {
    while (pos < end && (runs[block[pos]] & runClass) != 0)
        ++pos;
    return pos;
}

// The same, also gathering the classes of the bytes taken into seen.
size_t RunEnd(const uint8_t* runs, const uint8_t* block, size_t pos, size_t end, uint8_t runClass, uint8_t& seen) {
    uint8_t bits;
    while (pos < end && ((bits = runs[block[pos]]) & runClass) != 0) {
        seen |= bits;
        ++pos;
    }
    return pos;
}

int32_t CountLineFeeds(const uint8_t* from, const uint8_t* to) {
    int32_t lines = 0;
    for (; from < to; ++from)
        lines += *from == '\n';
    return lines;
}

// A name that "</" + name + ">" reads back as exactly that end tag, which then matches the name as the last
// component of the path: no white space or other character that the tokenizer treats apart, no '/'.
bool IsPlainEndName(const UniString& name) {
    const int length = name.Length();
    if (length == 0)
        return false;
    for (int i = 0; i < length; ++i) {
        const int c = name.CharAt(i);
        if (c < 0x21 || c == '<' || c == '>' || c == '"' || c == '/')
            return false;
    }
    return true;
}

// Entity decoding only where an '&' occurs; short byte texts (names, values) are searched in line.
void DecodeEntitiesIfAny(UniString& text) {
    if (!text.IsWide()) {
        const char* bytes = text.Data();
        const size_t length = static_cast<size_t>(text.ByteLength());
        bool found = false;
        if (length < 32) {
            for (size_t i = 0; i < length && !found; ++i)
                found = bytes[i] == '&';
        } else {
            found = std::memchr(bytes, '&', length) != nullptr;
        }
        if (!found)
            return;
    }
    DecodeXmlEntities(text);
}

// Empties a text that is used again and again without a call when it is empty already.
void ClearScratch(UniString& text) {
    if (!text.IsEmpty() || text.IsWide())
        text.Clear();
}

bool IsCommentOpening(const UniString& value) {
    return value.Length() == 3 && value.CharAt(0) == '!' && value.CharAt(1) == '-' && value.CharAt(2) == '-';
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
    mPendingEnd = false;
}

void XMLParser::CloseFile() {
    FileReader::CloseFile();
    mBinary.reset();
    mPendingEnd = false;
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

void XMLParser::StoreAttribute(XMLElement& element, const UniString& name, const UniString& value) {
    // A byte text is its own byte string: no conversion needed.
    if (!name.IsWide() && !value.IsWide())
        element.SetAttribute(name.Bytes(), value.Bytes());
    else
        AddAttribute(element, name, value);
}

void XMLParser::AddCollectedAttribute(XMLElement& element) {
    DecodeEntitiesIfAny(mAttributeName);
    DecodeEntitiesIfAny(mAttributeValue);
    StoreAttribute(element, mAttributeName, mAttributeValue);
    ClearScratch(mAttributeName);
    ClearScratch(mAttributeValue);
}

void XMLParser::PushName(const UniString& name) {
    if (!mPath.IsEmpty()) {
        mPathSlashes.push_back(mPath.Length());
        mPath.PushBack('/');
    }
    const int base = mPath.Length();
    if (!name.IsWide()) {
        const char* bytes = name.Data();
        const size_t length = static_cast<size_t>(name.ByteLength());
        for (const char* slash = static_cast<const char*>(std::memchr(bytes, '/', length)); slash;
             slash = static_cast<const char*>(std::memchr(slash + 1, '/', length - size_t(slash + 1 - bytes))))
            mPathSlashes.push_back(base + static_cast<int>(slash - bytes));
    } else {
        const int length = name.Length();
        for (int i = 0; i < length; ++i)
            if (name.CharAt(i) == '/')
                mPathSlashes.push_back(base + i);
    }
    mPath += name;
}

bool XMLParser::LastPathComponentIs(const UniString& name) const {
    const int slash = mPathSlashes.empty() ? -1 : mPathSlashes.back();
    if (mPath.Width() != name.Width())
        return mPath.Substr(slash + 1) == name;
    // Texts of one width hold equal units exactly when they hold equal bytes.
    const size_t from = static_cast<size_t>(slash + 1) << mPath.Width();
    const size_t count = static_cast<size_t>(mPath.ByteLength()) - from;
    return count == static_cast<size_t>(name.ByteLength()) && std::memcmp(mPath.Data() + from, name.Data(), count) == 0;
}

bool XMLParser::FinishEndTag(const UniString& name) {
    if (mPath.IsEmpty()) {
        Fail("Unexpected End");
        return false;
    }
    const int slash = mPathSlashes.empty() ? -1 : mPathSlashes.back();
    if (!LastPathComponentIs(name)) {
        Fail(UniString("End '") + name + UniString("' Doesn't Match Start '") + mPath.Substr(slash + 1) +
             UniString("'"));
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

void XMLParser::FinishStartTag(XMLElement& element) {
    bool selfClosing = false;
    if (mAttributeName.Length() == 1 && mAttributeName.CharAt(0) == '/') {
        selfClosing = true;
    } else if (!mAttributeName.IsEmpty()) {
        DecodeEntitiesIfAny(mAttributeName);
        DecodeEntitiesIfAny(mAttributeValue);
        StoreAttribute(element, mAttributeName, mAttributeValue);
        const int n = mAttributeValue.Length();
        if (n > 0 && mAttributeValue.CharAt(n - 1) == '/') {
            mAttributeValue.Erase(n - 1);
            DecodeEntitiesIfAny(mAttributeValue);
            StoreAttribute(element, mAttributeName, mAttributeValue);
            selfClosing = true;
        }
    } else {
        selfClosing = StripClosingSlash(element.value);
    }
    ClearScratch(mAttributeName);
    ClearScratch(mAttributeValue);
    CloseStartTag(element, selfClosing);
}

bool XMLParser::StripClosingSlash(UniString& name) {
    const int n = name.Length();
    if (n == 0 || (name.IsWide() ? name.CharAt(n - 1) : name.Data()[n - 1]) != '/')
        return false;
    name.Erase(n - 1);
    return true;
}

const uint8_t* XMLParser::BlockRuns() const {
    return mBlockCharEnd == 256 ? kRunTable.bits : kAsciiRunTable.bits;
}

void XMLParser::CloseStartTag(const XMLElement& element, bool selfClosing) {
    // The path and the pushed-back end tag use the name as written; the element's value is decoded afterwards.
    const UniString& name = element.value;
    if (selfClosing) {
        mPushBack.push_back('>');
        bool plain = name.Length() > 0;
        if (!name.IsWide()) {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name.Data());
            for (size_t i = static_cast<size_t>(name.ByteLength()); i-- > 0;) {
                mPushBack.push_back(bytes[i]);
                plain = plain && (kRunTable.bits[bytes[i]] & kOrdinaryRun) != 0 && bytes[i] != '/';
            }
        } else {
            for (int i = name.Length() - 1; i >= 0; --i)
                mPushBack.push_back(static_cast<uint16_t>(name.CharAt(i)));
            plain = IsPlainEndName(name);
        }
        mPushBack.push_back('/');
        mPushBack.push_back('<');
        mPendingEnd = plain;
        mPendingEndDepth = mPushBack.size();
        if (plain)
            mPendingEndName = name;
    }
    PushName(name);
}

int XMLParser::ScanPlainTag(XMLElement& element) {
    const uint8_t* block = mBlock.data();
    const uint8_t* runs = BlockRuns();
    const size_t end = mBlockEnd;
    size_t p = mBlockPos + 1;
    if (p >= end)
        return 0;
    // The classes of every byte taken into a name or value: with no '&' among them nothing needs decoding.
    uint8_t seen = 0;

    if (block[p] == '/') {
        const size_t nameStart = ++p;
        p = RunEnd(runs, block, p, end, kOrdinaryRun, seen);
        const size_t nameEnd = p;
        p = RunEnd(runs, block, p, end, kSpaceRun);
        if (nameEnd == nameStart || p >= end || block[p] != '>')
            return 0;
        mLine += CountLineFeeds(block + nameEnd, block + p);
        mBlockPos = p + 1;
        mElementStartDepth = 0;
        element.type = XMLElement::TYPE_END;
        element.value.AppendBytes(block + nameStart, nameEnd - nameStart);
        if (!FinishEndTag(element.value))
            return -1;
        if (seen & kAmpersand)
            DecodeXmlEntities(element.value);
        return 1;
    }

    if (block[p] == '!' && p + 3 < end && block[p + 1] == '-' && block[p + 2] == '-' &&
        (runs[block[p + 3]] & kSpaceRun) != 0)
        return ScanComment(element, p);
    // Instructions and declarations go the character way.
    if (block[p] == '?' || block[p] == '!')
        return 0;
    const size_t nameStart = p;
    p = RunEnd(runs, block, p, end, kOrdinaryRun, seen);
    const size_t nameEnd = p;
    if (nameEnd == nameStart)
        return 0;
    const bool nameHasEntity = (seen & kAmpersand) != 0;
    int32_t lines = 0;
    mSpans.clear();
    bool afterQuote = false;
    // A '/' straight after a closing quote belongs to the element name; "/" standing alone as an attribute name
    // makes the element self-closing as it is.
    bool slashAfterQuote = false;
    bool slashAttribute = false;
    for (;;) {
        if (p >= end)
            return 0;
        uint8_t c = block[p];
        if (c == '>')
            break;
        if ((runs[c] & kSpaceRun) == 0) {
            if (afterQuote && c == '/' && p + 1 < end && block[p + 1] == '>') {
                slashAfterQuote = true;
                ++p;
                break;
            }
            return 0;
        }
        const size_t spaceStart = p;
        p = RunEnd(runs, block, p, end, kSpaceRun);
        lines += CountLineFeeds(block + spaceStart, block + p);
        if (p >= end)
            return 0;
        c = block[p];
        if (c == '>')
            break;
        if (c == '/' && p + 1 < end && block[p + 1] == '>') {
            slashAttribute = true;
            ++p;
            break;
        }
        uint8_t attributeSeen = 0;
        const size_t attributeStart = p;
        p = RunEnd(runs, block, p, end, kNameRun, attributeSeen);
        if (p == attributeStart || p + 1 >= end || block[p] != '=' || block[p + 1] != '"')
            return 0;
        const size_t valueStart = p + 2;
        const size_t valueEnd = RunEnd(runs, block, valueStart, end, kQuotedRun, attributeSeen);
        if (valueEnd >= end || block[valueEnd] != '"')
            return 0;
        if (attributeSeen & kLineFeed)
            lines += CountLineFeeds(block + valueStart, block + valueEnd);
        mSpans.push_back({attributeStart, p, valueStart, valueEnd, (attributeSeen & kAmpersand) != 0});
        p = valueEnd + 1;
        afterQuote = true;
    }

    // The whole tag is in the block and plain: it is taken as the character way would take it.
    mBlockPos = p + 1;
    mLine += lines;
    mElementStartDepth = 0;
    element.type = XMLElement::TYPE_START;
    UniString& name = element.value;
    name.AppendBytes(block + nameStart, nameEnd - nameStart);
    for (const AttributeSpan& span : mSpans) {
        const char* bytes = reinterpret_cast<const char*>(block);
        if (!span.hasEntity) {
            element.SetAttribute(bytes + span.nameStart, span.nameEnd - span.nameStart, bytes + span.valueStart,
                                 span.valueEnd - span.valueStart);
            continue;
        }
        mAttributeName.AppendBytes(block + span.nameStart, span.nameEnd - span.nameStart);
        mAttributeValue.AppendBytes(block + span.valueStart, span.valueEnd - span.valueStart);
        AddCollectedAttribute(element);
    }
    if (slashAfterQuote)
        name.PushBack('/');
    CloseStartTag(element, slashAttribute || StripClosingSlash(name));
    if (nameHasEntity)
        DecodeXmlEntities(name);
    return 1;
}

bool XMLParser::ScanPlainText(XMLElement& element) {
    // A text of printable characters and white space that ends at a '<' inside the block. Each white-space run
    // between characters stands for one blank, or with space runs kept, for as many as a run of two or more blanks
    // holds; white space before the '<' is left out.
    const uint8_t* block = mBlock.data();
    const uint8_t* runs = BlockRuns();
    const size_t end = mBlockEnd;
    UniString& value = element.value;
    uint8_t seen = 0;
    int32_t lines = 0;
    size_t p = mBlockPos;
    for (;;) {
        const size_t runStart = p;
        p = RunEnd(runs, block, p, end, kTextRun, seen);
        if (p == runStart)
            break;
        // Words parted by single blanks go in as one stretch: such a blank stands for itself.
        while (p + 1 < end && block[p] == ' ' && (runs[block[p + 1]] & kTextRun) != 0)
            p = RunEnd(runs, block, p + 1, end, kTextRun, seen);
        value.AppendBytes(block + runStart, p - runStart);
        const size_t spaceStart = p;
        p = RunEnd(runs, block, p, end, kSpaceRun);
        if (p >= end)
            break;
        lines += CountLineFeeds(block + spaceStart, block + p);
        if (block[p] == '<') {
            mLine += lines;
            mBlockPos = p + 1;
            mElementStartDepth = 0;
            element.type = XMLElement::TYPE_TEXT;
            // The '<' is put back, as when it is read one character at a time.
            mPushBack.push_back('<');
            mStartFromFile = true;
            if (seen & kAmpersand)
                DecodeXmlEntities(value);
            return true;
        }
        if (p == spaceStart)
            break;
        int blanks = 1;
        if (mKeepSpaceRuns && p - spaceStart >= 2) {
            size_t k = spaceStart;
            while (k < p && block[k] == ' ')
                ++k;
            if (k == p)
                blanks = static_cast<int>(p - spaceStart);
        }
        for (int i = 0; i < blanks; ++i)
            value.PushBack(' ');
    }
    ClearScratch(value);
    return false;
}

int XMLParser::ScanComment(XMLElement& element, size_t bang) {
    // The value is "!--" followed by what comes after the white space that made the tag a comment; the comment
    // ends at the first '>' with which the value ends in "-->", the "!--" counting too.
    const uint8_t* block = mBlock.data();
    const size_t end = mBlockEnd;
    const size_t textStart = bang + 4;
    size_t close = textStart;
    for (;;) {
        const void* found = std::memchr(block + close, '>', end - close);
        if (!found)
            return 0;
        close = static_cast<size_t>(static_cast<const uint8_t*>(found) - block);
        // The two value bytes before this '>'; with fewer than two bytes of text before it they are from "!--".
        const uint8_t before1 = close >= textStart + 1 ? block[close - 1] : '-';
        const uint8_t before2 = close >= textStart + 2 ? block[close - 2] : '-';
        if (before1 == '-' && before2 == '-')
            break;
        ++close;
    }
    // In a UTF-8 file a comment with a byte above 127 is decoded the character way.
    for (size_t i = textStart; mBlockCharEnd < 256 && i < close; ++i)
        if (block[i] >= mBlockCharEnd)
            return 0;
    mLine += CountLineFeeds(block + bang + 3, block + close);
    mBlockPos = close + 1;
    mElementStartDepth = 0;
    element.type = XMLElement::TYPE_COMMENT;
    if (mKeepComments) {
        UniString& value = element.value;
        value.AppendBytes(block + bang, 3);
        value.AppendBytes(block + textStart, close + 1 - textStart);
        value.Erase(value.Length() - 3);
        DecodeEntitiesIfAny(value);
    }
    return 1;
}

bool XMLParser::TakePendingEnd(XMLElement& element) {
    // Only the end tag exactly as it was pushed back, and still on top of the stack, is taken at once; anything
    // else (text pushed back since, characters read or put back) goes the character way.
    const int length = mPendingEndName.Length();
    const size_t depth = mPushBack.size();
    if (depth != mPendingEndDepth)
        return false;
    const uint16_t* top = mPushBack.data() + depth;
    if (top[-1] != '<' || top[-2] != '/' || top[-3 - length] != '>')
        return false;
    if (!mPendingEndName.IsWide()) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mPendingEndName.Data());
        for (int i = 0; i < length; ++i)
            if (top[-3 - i] != bytes[i])
                return false;
    } else {
        for (int i = 0; i < length; ++i)
            if (top[-3 - i] != static_cast<uint16_t>(mPendingEndName.CharAt(i)))
                return false;
    }
    // The checks of the end tag come first, so that a mismatch is read and reported the character way.
    if (mPath.IsEmpty() || !LastPathComponentIs(mPendingEndName))
        return false;

    mElementStartDepth = depth;
    mPushBack.resize(depth - static_cast<size_t>(length) - 3);
    element.type = XMLElement::TYPE_END;
    element.value = mPendingEndName;
    FinishEndTag(element.value);
    DecodeEntitiesIfAny(element.value);
    return true;
}

bool XMLParser::NextTextElement(XMLElement& element) {
    enum Phase { ELEMENT_NAME, ATTRIBUTE_NAME, ATTRIBUTE_VALUE };

    // A text that ended at a '<' read from the file put that '<' back; it still counts as read from the file.
    bool startFromFile = mStartFromFile && mPushBack.size() == 1;
    mStartFromFile = false;
    // That '<' is still the byte before the block's position: it is read from there again, the same character,
    // so that the tag it opens can be taken from the block.
    if (startFromFile && mByteBlock && mBlockPos > 0 && mPushBack.back() == '<' && mBlock[mBlockPos - 1] == '<') {
        mPushBack.pop_back();
        --mBlockPos;
    }
    if (mPendingEnd) {
        mPendingEnd = false;
        if (TakePendingEnd(element))
            return true;
    }

    // The caller has reset the element; after a skipped comment it is reset again.
    for (bool firstPass = true;; firstPass = false) {
        if (!firstPass)
            element.Reset();
        UniString& value = element.value;
        bool inQuotes = false;
        bool pendingSpace = false;
        bool runOfBlanks = true;
        int blankCount = 0;
        ClearScratch(mAttributeName);
        ClearScratch(mAttributeValue);
        Phase phase = ELEMENT_NAME;
        bool complete = false;

        // Leading white space, then a tag of the plain form, straight from the block.
        if (mByteBlock && mPushBack.empty()) {
            const size_t spaceEnd = RunEnd(BlockRuns(), mBlock.data(), mBlockPos, mBlockEnd, kSpaceRun);
            if (spaceEnd > mBlockPos) {
                mLine += CountLineFeeds(mBlock.data() + mBlockPos, mBlock.data() + spaceEnd);
                mBlockPos = spaceEnd;
                mElementStartDepth = 0;
                startFromFile = false;
            }
            if (mBlockPos < mBlockEnd && mBlock[mBlockPos] != '<' && ScanPlainText(element))
                return true;
            if (mBlockPos < mBlockEnd && mBlock[mBlockPos] == '<') {
                const int scanned = ScanPlainTag(element);
                if (scanned < 0)
                    return false;
                if (scanned > 0) {
                    if (element.type == XMLElement::TYPE_COMMENT && !mKeepComments)
                        continue;
                    return true;
                }
            }
        }

        while (!complete) {
            // Runs of characters that each would only be appended to what is being collected, or would only be
            // skipped or counted as white space, are taken from the file's block at once, line feeds counted.
            if (mByteBlock && mBlockPos < mBlockEnd && mPushBack.empty()) {
                const int32_t type = element.type;
                const uint8_t* block = mBlock.data();
                const uint8_t* runs = BlockRuns();
                const uint8_t first = block[mBlockPos];
                const bool tag = type == XMLElement::TYPE_START || type == XMLElement::TYPE_END;
                if (type == XMLElement::TYPE_INSTRUCTION || type == XMLElement::TYPE_COMMENT) {
                    // Anything but the '>' that may end it (and in a UTF-8 file, a byte above 127).
                    if ((runs[first] & kMarkupRun) != 0) {
                        const size_t end = RunEnd(runs, block, mBlockPos, mBlockEnd, kMarkupRun);
                        mLine += CountLineFeeds(block + mBlockPos, block + end);
                        value.AppendBytes(block + mBlockPos, end - mBlockPos);
                        mBlockPos = end;
                        startFromFile = false;
                        continue;
                    }
                } else if ((runs[first] & kSpaceRun) != 0 && !(inQuotes && tag)) {
                    const size_t end = RunEnd(runs, block, mBlockPos, mBlockEnd, kSpaceRun);
                    if (value.IsEmpty()) {
                        // Leading white space is skipped.
                        if (type == XMLElement::TYPE_NONE)
                            mElementStartDepth = 0;
                        mLine += CountLineFeeds(block + mBlockPos, block + end);
                        mBlockPos = end;
                        startFromFile = false;
                        continue;
                    }
                    if (!(type == XMLElement::TYPE_START && IsCommentOpening(value))) {
                        for (size_t i = mBlockPos; i < end; ++i) {
                            const uint8_t c = block[i];
                            if (!pendingSpace) {
                                pendingSpace = true;
                                runOfBlanks = c == ' ';
                                blankCount = runOfBlanks ? 1 : 0;
                            } else if (runOfBlanks && c == ' ') {
                                ++blankCount;
                            } else {
                                runOfBlanks = false;
                                blankCount = 0;
                            }
                            mLine += c == '\n';
                        }
                        mBlockPos = end;
                        startFromFile = false;
                        continue;
                    }
                } else if (pendingSpace && (type == XMLElement::TYPE_TEXT || type == XMLElement::TYPE_END) &&
                           (runs[first] & kOrdinaryRun) != 0) {
                    // The blanks a white-space run stands for, then the run that follows it.
                    const int blanks =
                        (mKeepSpaceRuns && type == XMLElement::TYPE_TEXT && blankCount >= 2) ? blankCount : 1;
                    for (int i = 0; i < blanks; ++i)
                        value.PushBack(' ');
                    pendingSpace = false;
                    blankCount = 0;
                    const size_t end = RunEnd(runs, block, mBlockPos, mBlockEnd,
                                              type == XMLElement::TYPE_TEXT ? kTextRun : kOrdinaryRun);
                    value.AppendBytes(block + mBlockPos, end - mBlockPos);
                    mBlockPos = end;
                    startFromFile = false;
                    continue;
                } else if (!pendingSpace) {
                    UniString* target = nullptr;
                    uint8_t runClass = kOrdinaryRun;
                    if (type == XMLElement::TYPE_TEXT) {
                        target = &value;
                        runClass = kTextRun;
                    } else if (type == XMLElement::TYPE_END && !inQuotes) {
                        target = &value;
                    } else if (type == XMLElement::TYPE_START && !inQuotes && phase == ELEMENT_NAME &&
                               !value.IsEmpty()) {
                        target = &value;
                    } else if (type == XMLElement::TYPE_START && !inQuotes && phase == ATTRIBUTE_NAME) {
                        target = &mAttributeName;
                        runClass = kNameRun;
                    } else if (type == XMLElement::TYPE_START && inQuotes && phase == ATTRIBUTE_VALUE) {
                        target = &mAttributeValue;
                        runClass = kQuotedRun;
                    }
                    if (target) {
                        const size_t end = RunEnd(runs, block, mBlockPos, mBlockEnd, runClass);
                        if (end > mBlockPos) {
                            if (runClass == kQuotedRun)
                                mLine += CountLineFeeds(block + mBlockPos, block + end);
                            target->AppendBytes(block + mBlockPos, end - mBlockPos);
                            mBlockPos = end;
                            startFromFile = false;
                            continue;
                        }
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
                    if (!inQuotes && type == XMLElement::TYPE_START && !mAttributeName.IsEmpty()) {
                        AddCollectedAttribute(element);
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
                    FinishStartTag(element);
                    complete = true;
                    continue;
                }
                if (type == XMLElement::TYPE_END) {
                    if (!FinishEndTag(element.value))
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
                if (type == XMLElement::TYPE_START && IsCommentOpening(value)) {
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
                    mAttributeName.PushBack(code);
                }
            } else if (!pendingSpace) {
                // An '=' is never stored here, not even inside a quoted value.
                if (ch == '=')
                    phase = ATTRIBUTE_VALUE;
                else
                    (phase == ATTRIBUTE_NAME ? mAttributeName : mAttributeValue).PushBack(code);
            } else if (phase == ATTRIBUTE_NAME) {
                if (ch == '=') {
                    phase = ATTRIBUTE_VALUE;
                } else {
                    AddCollectedAttribute(element);
                    mAttributeName.PushBack(code);
                }
            } else if (mAttributeValue.IsEmpty()) {
                mAttributeValue.PushBack(code);
            } else {
                AddCollectedAttribute(element);
                phase = ATTRIBUTE_NAME;
                mAttributeName.PushBack(code);
            }
            pendingSpace = false;
        }

        DecodeEntitiesIfAny(element.value);
        if (element.type != XMLElement::TYPE_COMMENT || mKeepComments)
            return true;
    }
}

} // namespace Lumo
