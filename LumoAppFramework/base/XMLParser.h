// Pull parser for the permissive XML dialect of the data files: one start tag, end tag, text or instruction per
// call, from text in UTF-8, UTF-16 or bytes, or from a file's binary twin (the path with ".bin" appended).
#pragma once

#include "base/FileReader.h"
#include "base/UniString.h"
#include "base/XMLElement.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;

class XMLParser : public FileReader {
public:
    XMLParser();
    ~XMLParser() override;

    // Also empties the open-element path and the error.
    void Reset() override;
    // Also drops the binary twin's stream.
    void CloseFile() override;
    using FileReader::OpenFile;
    // With allowBinary the twin is read when the text file cannot be opened, or without looking at the text file
    // at all when the mounted file table lists the twin.
    virtual bool OpenFile(const std::string& path, bool allowBinary);

    // The next element; false at the end of the input (no error) or on an error (HasFailed, GetErrorText).
    // After an error every further call gives false.
    bool NextElement(XMLElement& element);

    bool HasFailed() const { return mFailed; }
    UniString GetErrorText() const { return mErrorText; }
    void Fail(const UniString& message);

    // Both texts become byte strings (codes of 256 or more turn into '?'); true when the name was new.
    bool AddAttribute(XMLElement& element, const UniString& name, const UniString& value);

    // Comments are returned as elements of type 5 instead of being skipped.
    void SetKeepComments(bool keep) { mKeepComments = keep; }
    // Runs of two or more blanks inside text are kept instead of becoming one blank.
    void SetKeepSpaceRuns(bool keep) { mKeepSpaceRuns = keep; }
    bool IsBinary() const { return mBinary != nullptr; }
    // Off, the file's characters are taken one call at a time (the tokenizer is the same).
    using FileReader::SetBlockReads;

    // Units waiting on the push-back stack now, and when the first character of the last element was read.
    // The difference tells whether that character came from text pushed back after a given moment.
    size_t GetPushBackDepth() const { return mPushBack.size(); }
    size_t GetElementStartDepth() const { return mElementStartDepth; }

private:
    // The tokenizer: runs of characters from the file's block at once, attributes stored without copies, and the
    // end element of a self-closing tag given without reading it back character by character.
    bool NextTextElement(XMLElement& element);
    void StoreAttribute(XMLElement& element, const UniString& name, const UniString& value);
    void AddCollectedAttribute(XMLElement& element);
    void FinishStartTag(XMLElement& element);
    // Removes a last '/' of a name; true when there was one.
    static bool StripClosingSlash(UniString& name);
    // The end tag of a self-closing element goes back into the source; the name goes onto the path.
    void CloseStartTag(const XMLElement& element, bool selfClosing);
    // A start or end tag of the plain form (name, attributes in double quotes, nothing the tokenizer treats apart)
    // wholly inside the block, taken at once: 1 taken, -1 taken and failed, 0 not of that form (nothing read).
    int ScanPlainTag(XMLElement& element);
    // A comment opened at the '!' at that block position and closed inside the block, taken at once (0 when it does
    // not close inside the block).
    int ScanComment(XMLElement& element, size_t bang);
    // A text that ends inside the block and holds nothing the tokenizer treats apart, taken at once.
    bool ScanPlainText(XMLElement& element);
    // The run classes of the block's bytes: a UTF-8 file's bytes above 127 belong to no run.
    const uint8_t* BlockRuns() const;
    bool LastPathComponentIs(const UniString& name) const;
    bool FinishEndTag(const UniString& name);
    bool TakePendingEnd(XMLElement& element);
    void PushName(const UniString& name);

    UniString mErrorText;
    bool mFailed;
    bool mKeepComments;
    // Names of the open start tags joined by "/", outermost first.
    UniString mPath;
    bool mKeepSpaceRuns;
    // Positions of every '/' in the path, so that the last component is found without a search.
    std::vector<int> mPathSlashes;
    std::unique_ptr<DataSync> mBinary;
    size_t mElementStartDepth;
    // The last text ended at a '<' that came from the file and was put back.
    bool mStartFromFile;
    // The attribute being collected; kept here so that their storage serves every element.
    UniString mAttributeName;
    UniString mAttributeValue;
    // A self-closing tag pushed back "</name>" leaving the stack at this depth; while the stack still holds it
    // untouched, the next call gives the end element at once.
    bool mPendingEnd = false;
    size_t mPendingEndDepth = 0;
    UniString mPendingEndName;
    // Where the attribute names and values of a plain tag lie in the block.
    struct AttributeSpan {
        size_t nameStart, nameEnd, valueStart, valueEnd;
        bool hasEntity;
    };
    std::vector<AttributeSpan> mSpans;
};

} // namespace Lumo
