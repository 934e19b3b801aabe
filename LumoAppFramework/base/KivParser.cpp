/*
 * Parses a KIV document on top of XMLParser with a stack of include frames, each owning its
 * reader; mCurrentReader is the top frame's reader. NextRawElement serves put-back elements first,
 * then the current reader, and pops finished included files. NextElement adds the directives
 * DefSub, DoSub and the end of IfDef. HandleInclude and HandleIfDef act on the current element
 * when called. Every error is thrown as a KivException, caught once in DoParseFile and turned into
 * error text that holds each open file's position. Messages and exit go through hooks that can be
 * replaced.
 */
#include "base/KivParser.h"

#include "base/KivException.h"
#include "base/Paths.h"
#include "base/XMLParser.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Lumo {

namespace {

int DefaultMessageBox(const UniString& text, const UniString& title, int) {
    std::fprintf(stderr, "%s: %s\n", title.ToUtf8().c_str(), text.ToUtf8().c_str());
    // 2 is the answer that makes ParseFile give up, so without a hook an interactive parse prints
    // the error and exits instead of retrying.
    return 2;
}

void DefaultExit(int status) {
    std::exit(status);
}

KivParser::MessageBoxHook& MessageBoxFunction() {
    // Function-local statics are set up on first use, so the defaults exist before any caller sets
    // a hook.
    static KivParser::MessageBoxHook hook = DefaultMessageBox;
    return hook;
}

KivParser::ExitHook& ExitFunction() {
    static KivParser::ExitHook hook = DefaultExit;
    return hook;
}

} // namespace

void ThrowUnexpectedElement(int32_t expectedType) {
    switch (expectedType) {
    case XMLElement::TYPE_START:
        throw KivException("Expecting start element");
    case XMLElement::TYPE_END:
        throw KivException("Expecting end element");
    case XMLElement::TYPE_TEXT:
        throw KivException("Expecting element text");
    case XMLElement::TYPE_INSTRUCTION:
        throw KivException("Expecting instruction element");
    case XMLElement::TYPE_COMMENT:
        throw KivException("Expecting comment element");
    default:
        throw KivException("Unexpected Element");
    }
}

void KivParser::SetMessageBoxHook(MessageBoxHook hook) {
    // An empty hook restores the default, so there is always something to call.
    MessageBoxFunction() = hook ? std::move(hook) : MessageBoxHook(DefaultMessageBox);
}

void KivParser::SetExitHook(ExitHook hook) {
    ExitFunction() = hook ? std::move(hook) : ExitHook(DefaultExit);
}

KivParser::KivParser()
    : mElement(true), mCurrentReader(nullptr), mHadError(false), mElementStartDepth(0), mReplayedUnits(0),
      mDefSubNesting(0), mIncludeCount(0) {}

KivParser::~KivParser() = default;

bool KivParser::ParseFile(const std::string& path, bool interactive) {
    if (!interactive)
        return DoParseFile(path);
    // Each failure shows the error and parses again while the answer is anything but 2; on 2 the
    // exit hook runs, and false is returned if that hook returns.
    while (!ParseFile(path, false)) {
        UniString title = UniString(GetPathFileName(path)) + UniString(" error");
        int answer = MessageBoxFunction()(GetErrorText(), title, 5);
        if (answer == 2) {
            ExitFunction()(1);
            return false;
        }
    }
    return true;
}

bool KivParser::Reparse(bool interactive) {
    // A copy is taken because DoParseFile assigns mFileName while the path is still in use.
    std::string path = mFileName;
    return ParseFile(path, interactive);
}

void KivParser::AddDefine(const std::string& name) {
    if (!name.empty())
        mDefines.insert(name);
}

void KivParser::ClearDefines() {
    mDefines.clear();
}

bool KivParser::HasDefine(const std::string& name) const {
    return mDefines.count(name) != 0;
}

bool KivParser::Fail(const UniString& message) {
    mHadError = true;
    UniString text = message;
    for (auto frame = mIncludeStack.rbegin(); frame != mIncludeStack.rend(); ++frame) {
        const XMLParser& reader = *frame->reader;
        text += Format(" (%s:%d)", reader.GetFileName().c_str(), reader.GetLineNumber());
    }
    mErrorText = text;
    return false;
}

void KivParser::ClearError() {
    mHadError = false;
    mErrorText.Clear();
}

void KivParser::HandleDocument() {}

void KivParser::ClearParseState() {
    mCurrentReader = nullptr;
    mIncludeStack.clear();
    mElementQueue.clear();
    mTextMacros.clear();
    mReplayedUnits = 0;
    mDefSubNesting = 0;
    mIncludeCount = 0;
}

bool KivParser::DoParseFile(const std::string& path) {
    ClearError();
    ClearParseState();
    // ClearParseState leaves these two alone, so they are reset here when each parse starts.
    mIncludedFiles.clear();
    mIfDefStack.clear();
    mFileName = path;
    try {
        PushFile(path);
        HandleDocument();
        // A reader that stopped on its own error without throwing is reported here.
        if (mCurrentReader && mCurrentReader->HasFailed())
            Fail(mCurrentReader->GetErrorText());
    } catch (const KivException& error) {
        // Runs before ClearParseState, while the include stack can still give the positions.
        Fail(error.GetMessage());
    }
    ClearParseState();
    return !mHadError;
}

void KivParser::PushFile(const std::string& path) {
    IncludeFrame frame;
    frame.reader.reset(new XMLParser());
    // The IfDef depth at entry lets PopFile check that the file closed exactly the blocks it
    // opened.
    frame.ifDefDepth = mIfDefStack.size();
    mIncludeStack.push_back(std::move(frame));
    mCurrentReader = mIncludeStack.back().reader.get();
    // A failed open leaves the frame in place, so that the message carries the includer's position too.
    if (!mCurrentReader->OpenFile(path, true))
        throw KivException(mCurrentReader->GetErrorText());
}

bool KivParser::PopFile() {
    if (mIncludeStack.empty())
        return false;
    size_t expected = mIncludeStack.back().ifDefDepth;
    if (mIfDefStack.size() > expected)
        ThrowKivException("Mismatched IfDef from %s", mIfDefStack.back().c_str());
    // An included file that closed blocks of its includer.
    if (mIfDefStack.size() < expected)
        throw KivException("Mismatched end IfDef.");
    // The outermost frame is never popped: false ends the input and its reader stays current.
    if (mIncludeStack.size() == 1)
        return false;
    mIncludeStack.pop_back();
    mCurrentReader = mIncludeStack.back().reader.get();
    return true;
}

bool KivParser::NextRawElement() {
    for (;;) {
        if (!mElementQueue.empty()) {
            // The queue is used as a stack, so the element put back last is read first.
            mElement.CopyAll(mElementQueue.back().element);
            mElementStartDepth = mElementQueue.back().startDepth;
            mElementQueue.pop_back();
            return true;
        }
        if (!mCurrentReader)
            return false;
        if (mCurrentReader->NextElement(mElement)) {
            mElementStartDepth = mCurrentReader->GetElementStartDepth();
            return true;
        }
        if (mCurrentReader->HasFailed())
            throw KivException(mCurrentReader->GetErrorText());
        if (!PopFile())
            return false;
    }
}

bool KivParser::NextElement(bool processDirectives) {
    // Directives in a row are taken one after another here, never by a deeper call per directive.
    for (;;) {
        if (!NextRawElement())
            return false;
        if (!processDirectives)
            return true;
        // The end of IfDef closes the innermost open block and is never handed to the caller.
        if (mElement.type == XMLElement::TYPE_END && mElement.value == "IfDef") {
            PopIfDef();
            continue;
        }
        if (mElement.type != XMLElement::TYPE_START)
            return true;
        if (mElement.value == "DefSub") {
            HandleDefSub();
            continue;
        }
        if (mElement.value == "DoSub") {
            HandleDoSub();
            continue;
        }
        return true;
    }
}

void KivParser::HandleDefSub() {
    std::string id = mElement.RequireAttribute("id");
    // The macro's text is read with directives, so a "DefSub" may stand inside another before its text.
    if (mDefSubNesting >= kMaxDefSubNesting)
        ThrowKivException("DefSub nested too deeply: %s", id.c_str());
    ++mDefSubNesting;
    // The nesting count goes back down on both the normal and the throwing path.
    try {
        ExpectElement(XMLElement::TYPE_TEXT);
    } catch (...) {
        --mDefSubNesting;
        throw;
    }
    --mDefSubNesting;
    mTextMacros[id] = mElement.value;
    // The end is read without directives, so a DefSub or DoSub at that spot is a type error
    // instead of being run.
    ExpectElement(XMLElement::TYPE_END, false);
}

void KivParser::HandleDoSub() {
    std::string id = mElement.RequireAttribute("id");
    auto macro = mTextMacros.find(id);
    if (macro == mTextMacros.end())
        ThrowKivException("DefSub not found: %s", id.c_str());
    UniString text = macro->second;
    XMLParser* reader = mCurrentReader;
    if (!reader)
        ThrowKivException("DoSub outside a file: %s", id.c_str());
    std::vector<Replay>& replays = mIncludeStack.back().replays;
    // A binary twin never reads pushed-back text, so its replays cannot nest.
    bool binary = reader->IsBinary();
    int depth = 1;
    if (!binary) {
        // The replays still unread when this element began are the ones it stands in; the innermost gives depth.
        size_t start = mElementStartDepth;
        // A replay whose mark is at or above the depth where this element began was read to its
        // end before the element. Example: a first DoSub gets depth 1 with mark 0; a DoSub inside
        // its text begins above 0, keeps that replay and gets depth 2, so a macro that replays
        // itself climbs to kMaxReplayDepth.
        while (!replays.empty() && replays.back().mark >= start)
            replays.pop_back();
        depth = replays.empty() ? 1 : replays.back().depth + 1;
        if (depth > kMaxReplayDepth)
            ThrowKivException("DoSub replay nested more than %d deep (a macro that replays itself?): %s",
                              kMaxReplayDepth, id.c_str());
    }
    // The total covers the whole parse, so many flat DoSubs are limited as well as nested ones.
    mReplayedUnits += text.Length();
    if (mReplayedUnits > kMaxReplayUnits)
        ThrowKivException("DoSub replays exceed %lld characters: %s", static_cast<long long>(kMaxReplayUnits),
                          id.c_str());
    ExpectElement(XMLElement::TYPE_END, false);
    if (!binary) {
        // Marks at or above the current depth belong to replays already read past; dropping them
        // keeps the list ordered by mark.
        size_t now = reader->GetPushBackDepth();
        while (!replays.empty() && replays.back().mark >= now)
            replays.pop_back();
        replays.push_back(Replay{now, depth});
    }
    reader->PushBackText(text);
}

void KivParser::PutBackElement() {
    // An element of TYPE_NONE, such as the one left at the end of input, is never queued.
    if (mElement.type != XMLElement::TYPE_NONE)
        mElementQueue.push_back(QueuedElement{mElement, mElementStartDepth});
}

bool KivParser::ExpectElement(int32_t type) {
    // At the end of input this form returns false; only a wrong type throws, while the
    // two-argument form throws in both cases.
    if (!NextElement(true))
        return false;
    if (mElement.type != type)
        ThrowUnexpectedElement(type);
    return true;
}

bool KivParser::ExpectElement(int32_t type, bool processDirectives) {
    if (!NextElement(processDirectives) || mElement.type != type)
        ThrowUnexpectedElement(type);
    return true;
}

void KivParser::HandleInclude() {
    std::string path = mElement.RequireAttribute("path");
    bool once = mElement.GetAttributeBool("once", false);
    // A relative path is resolved against the folder of the file that holds the include.
    std::string folder = mCurrentReader ? GetPathFolder(mCurrentReader->GetFileName(), true) : std::string();
    std::string resolved = ResolveRelativePath(path, folder);
    // The end is read before the new file opens, so the included elements follow this element.
    ExpectElement(XMLElement::TYPE_END, true);
    // Every resolved path is recorded, with or without once, so a once include is skipped after
    // any earlier include of the same file.
    bool added = mIncludedFiles.insert(resolved).second;
    if (!added && once)
        return;
    // The outermost file is not an include.
    if (mIncludeStack.size() > static_cast<size_t>(kMaxIncludeDepth))
        ThrowKivException("Includes nested more than %d deep (a file that includes itself?): %s", kMaxIncludeDepth,
                          resolved.c_str());
    // The count covers the whole parse, nested or not.
    if (++mIncludeCount > kMaxIncludes)
        ThrowKivException("More than %d includes: %s", kMaxIncludes, resolved.c_str());
    PushFile(resolved);
}

bool KivParser::EvalIfDef() {
    bool defined = HasDefine(mElement.RequireAttribute("val"));
    // invert flips the result: a defined name with invert="true" gives false.
    return defined != mElement.GetAttributeBool("invert", false);
}

void KivParser::PushIfDef() {
    std::string file = mCurrentReader ? mCurrentReader->GetFileName() : std::string();
    int line = mCurrentReader ? mCurrentReader->GetLineNumber() : 0;
    // The block's "file:line" goes into the message when PopFile finds it still open.
    mIfDefStack.push_back(FormatStd("%s:%d", file.c_str(), line));
}

void KivParser::PopIfDef() {
    if (mIfDefStack.empty())
        throw KivException("Mismatched end IfDef.");
    mIfDefStack.pop_back();
}

void KivParser::HandleIfDef() {
    PushIfDef();
    // An else block reached on its own has its body skipped; the else blocks that follow an
    // untaken branch are taken up by the loop below.
    if (mElement.GetAttributeBool("else", false)) {
        SkipIfDefBody();
        return;
    }
    if (EvalIfDef())
        return;
    SkipIfDefBody();
    if (!NextElement(true))
        return;
    while (mElement.type == XMLElement::TYPE_START && mElement.value == "IfDef" &&
           mElement.GetAttributeBool("else", false)) {
        PushIfDef();
        // An else with no other attribute is a plain else and always taken; one with more
        // attributes is tested like an IfDef and needs val.
        if (mElement.attributes.size() == 1 || EvalIfDef())
            return;
        SkipIfDefBody();
        if (!NextElement(true))
            return;
    }
    // The first element after the chain does not belong to it and is read again next.
    PutBackElement();
}

void KivParser::SkipIfDefBody() {
    // Reads with directives, so nested IfDef ends pop the stack, and DefSub and DoSub in a skipped
    // body are still handled. When the depth falls below its value at entry, the closing end is
    // already used up and the element after it is put back.
    size_t depth = mIfDefStack.size();
    while (NextElement(true)) {
        if (mIfDefStack.size() < depth) {
            PutBackElement();
            return;
        }
        // A nested start is pushed so that its own end does not count as the end of this body.
        if (mElement.type == XMLElement::TYPE_START && mElement.value == "IfDef")
            PushIfDef();
    }
}

} // namespace Lumo
