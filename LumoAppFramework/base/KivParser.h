// Base class of every XML-driven reader: a stack of XML readers for included files, the text macros "DefSub" and
// "DoSub", defines tested by "IfDef", and errors reported with the file and line of every open include.
#pragma once

#include "base/StringUtils.h"
#include "base/UniString.h"
#include "base/XMLElement.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class XMLParser;

// Throws "Expecting start element" (1), "Expecting end element" (2), "Expecting element text" (3),
// "Expecting instruction element" (4), "Expecting comment element" (5) or "Unexpected Element" (anything else).
[[noreturn]] void ThrowUnexpectedElement(int32_t expectedType);

class KivParser {
public:
    // The application's message box as the interactive parse uses it: text, title and button style in, the
    // answer out (1 OK, 2 Cancel). Until the application installs its own, the text goes to standard error and
    // every box answers 2.
    using MessageBoxHook = std::function<int(const UniString& text, const UniString& title, int style)>;
    // Ends the program with the status; the default is std::exit.
    using ExitHook = std::function<void(int status)>;
    // An empty function restores the default.
    static void SetMessageBoxHook(MessageBoxHook hook);
    static void SetExitHook(ExitHook hook);

    // A replay of a text macro inside another replay may go this deep; a macro that replays itself reaches it.
    static constexpr int kMaxReplayDepth = 64;
    // Units that all "DoSub" replays of one parse may push back together, so that macros doubling one another
    // cannot make a small file expand without end.
    static constexpr int64_t kMaxReplayUnits = int64_t(1) << 20;
    // "DefSub" elements waiting for their text inside one another.
    static constexpr int kMaxDefSubNesting = 64;
    // Included files open inside one another: a file that includes itself (without "once") reaches it.
    static constexpr int kMaxIncludeDepth = 64;
    // Includes one parse may open in all, so that files including one another several times over cannot make a
    // parse run without end.
    static constexpr int kMaxIncludes = 1024;

    KivParser();
    virtual ~KivParser();
    KivParser(const KivParser&) = delete;
    KivParser& operator=(const KivParser&) = delete;

    // Not interactive: one attempt. Interactive: while the attempt fails, the error is shown in a message box of
    // style 5 titled with the file name and " error"; the answer 2 ends the program with status 1, any other
    // answer tries again. Should the exit hook return, the result is false.
    virtual bool ParseFile(const std::string& path, bool interactive);
    bool Reparse(bool interactive);

    // Defines survive parses. An empty name is ignored.
    void AddDefine(const std::string& name);
    void ClearDefines();
    bool HasDefine(const std::string& name) const;

    UniString GetErrorText() const { return mErrorText; }
    bool HadError() const { return mHadError; }
    const std::string& GetFileName() const { return mFileName; }

    // Sets the error: the message followed by " (file:line)" for every open file, innermost first. Returns false.
    bool Fail(const UniString& message);
    // Clears the had-error flag and the error text, as the start of a parse does.
    void ClearError();

protected:
    // At the end of a file: false at the end of the outermost one, true after returning to the includer.
    virtual bool PopFile();
    // The define named by "val" exists, inverted by "invert".
    virtual bool EvalIfDef();
    // The document grammar of a derived reader; nothing in the base.
    virtual void HandleDocument();

    bool DoParseFile(const std::string& path);

    // The next element without directives, continuing in the includer at the end of an included file.
    bool NextRawElement();
    // The next element with "DefSub", "DoSub" and the end of "IfDef" applied when processDirectives is set.
    bool NextElement(bool processDirectives);
    void PutBackElement();
    // False at the end of the document; throws for an element of another type.
    bool ExpectElement(int32_t type);
    // Throws also at the end of the document.
    bool ExpectElement(int32_t type, bool processDirectives);
    bool ExpectEndElement(bool processDirectives) { return ExpectElement(XMLElement::TYPE_END, processDirectives); }

    // Opens a file as the new innermost include; throws the reader's error when it cannot be opened.
    void PushFile(const std::string& path);
    // The current element is an include ("path", optional "once"): reading goes on in that file. Throws when the
    // include would pass kMaxIncludeDepth or kMaxIncludes.
    void HandleInclude();
    void PushIfDef();
    void PopIfDef();
    // The current element is an "IfDef" start tag: reads on in the branch that holds, skipping the others.
    void HandleIfDef();
    void SkipIfDefBody();

    XMLParser* GetCurrentReader() const { return mCurrentReader; }

    // The element last read; derived readers read its type, value and attributes.
    XMLElement mElement;
    std::set<std::string, LessNoCase> mDefines;

private:
    // Where a replayed macro text lies on the reader's push-back stack: from mark upwards, while unread.
    struct Replay {
        size_t mark;
        int depth;
    };
    struct IncludeFrame {
        std::unique_ptr<XMLParser> reader;
        size_t ifDefDepth;
        std::vector<Replay> replays;
    };
    struct QueuedElement {
        XMLElement element;
        size_t startDepth;
    };

    void HandleDefSub();
    void HandleDoSub();
    void ClearParseState();

    std::vector<IncludeFrame> mIncludeStack;
    std::vector<QueuedElement> mElementQueue;
    std::map<std::string, UniString> mTextMacros;
    std::set<std::string, LessNoCase> mIncludedFiles;
    std::vector<std::string> mIfDefStack;
    XMLParser* mCurrentReader;
    std::string mFileName;
    bool mHadError;
    UniString mErrorText;
    // Push-back depth of the reader when the first character of the current element was read.
    size_t mElementStartDepth;
    int64_t mReplayedUnits;
    int mDefSubNesting;
    int mIncludeCount;
};

} // namespace Lumo
