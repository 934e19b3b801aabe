// The XML reader's straightforward tokenizer, one character at a time: the oracle that the routes test and the XML
// fuzz harness hold the framework's reader (XMLParser, which takes runs and whole plain tags from the file's block
// at once) against. It reads text files and texts in memory as XMLParser does (no binary twins) and must give the
// same elements, attributes, line numbers, push-back depths and errors.
#pragma once

#include "base/FileReader.h"
#include "base/UniString.h"
#include "base/XMLElement.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TestUtil {

class XMLCharReader : public Lumo::FileReader {
public:
    // Also empties the open-element path and the error.
    void Reset() override;
    using Lumo::FileReader::OpenFile;
    // The text file only: allowBinary is taken for XMLParser's signature.
    bool OpenFile(const std::string& path, bool allowBinary);

    // The next element; false at the end of the input (no error) or on an error. After an error every further call
    // gives false.
    bool NextElement(Lumo::XMLElement& element);

    bool HasFailed() const { return mFailed; }
    Lumo::UniString GetErrorText() const { return mErrorText; }
    void SetKeepComments(bool keep) { mKeepComments = keep; }
    void SetKeepSpaceRuns(bool keep) { mKeepSpaceRuns = keep; }
    size_t GetPushBackDepth() const { return mPushBack.size(); }
    size_t GetElementStartDepth() const { return mElementStartDepth; }

private:
    bool NextTextElement(Lumo::XMLElement& element);
    void Fail(const Lumo::UniString& message);
    void CompleteStartTag(Lumo::XMLElement& element, const Lumo::UniString& attributeName,
                          const Lumo::UniString& attributeValue);
    bool CompleteEndTag(const Lumo::XMLElement& element);
    void PushPathName(const Lumo::UniString& name);

    Lumo::UniString mErrorText;
    bool mFailed = false;
    bool mKeepComments = false;
    bool mKeepSpaceRuns = false;
    // Names of the open start tags joined by "/", outermost first, and the positions of every '/' in it.
    Lumo::UniString mPath;
    std::vector<int> mPathSlashes;
    size_t mElementStartDepth = 0;
    // The last text ended at a '<' that came from the file and was put back.
    bool mStartFromFile = false;
};

} // namespace TestUtil
