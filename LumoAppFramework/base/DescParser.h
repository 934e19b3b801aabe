// Reader of the line-oriented descriptor command language: commands of a word followed by word, number, quoted
// and parenthesised list arguments, names defined earlier standing for values, and '#' comment lines.
// A subclass says what each command does (RunCommand) and fills the defines.
#pragma once
#include "base/DataElement.h"
#include "base/UniString.h"

#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DescParser {
public:
    // Bits of the flags.
    enum : int {
        // A ';' outside quotes ends a command.
        kSemicolonEndsCommand = 1,
        // A line whose first character is not a blank (space or tab) begins a new command.
        kLineStartsCommand = 2,
    };
    // Deepest nesting of parenthesised lists a command may hold.
    static constexpr int kMaxListDepth = 64;

    DescParser();
    virtual ~DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Stores the message as the error text; always false, so that callers can return it.
    virtual bool Error(const UniString& message);
    // The element defined under the upper-cased name, or null.
    virtual DataElement* FindDefine(const UniString& name);
    // Runs one command: item 0 is the command word, the rest are the arguments as written (not yet expanded).
    // False stops the file.
    virtual bool RunCommand(const ListDataElement& params) = 0;

    // Reads the file (through the packed archive when one is mounted) and runs every command. False when the
    // file cannot be opened, is not valid text in its encoding, or a command fails; the rest is then not read.
    bool ParseFile(const std::string& path);
    // Tokenises one command text and runs it. An empty command succeeds; one that starts with a list fails.
    bool RunCommandLine(const UniString& text);
    // Appends the words and lists of the text from position on to the list; a nested call stops after the ')'
    // that closes its list. Quoted words keep their quote characters.
    bool TokenizeLine(const UniString& text, ListDataElement& out, bool nested, int& position);

    // True when the first character is a digit, '-', '+', '\'' or '"': a literal, not a define name.
    static bool IsImmediate(const UniString& word);
    // For a word starting with a quote character: every occurrence of that character is dropped unless the
    // character just before it is the same one. Other words come back unchanged.
    static UniString Unquote(const UniString& word);

    // Conversions for command handlers; false on failure, never throwing.
    // A word, or the single value of the define it names, unquoted. Lists fail.
    bool ElementToText(const DataElement* element, UniString& text);
    bool ElementToString(const DataElement* element, std::string& text);
    // A printable form of any element: a word as written, a list as "(a, b, (c))".
    static UniString ElementToString(const DataElement* element);
    bool ElementToInt(const DataElement* element, int& value);
    // A list expanded, or a deep copy of the list define a word names.
    bool ElementToList(const DataElement* element, ListDataElement& list);
    // The texts of the items of an expanded list or of the list define a word names; every item must be a word.
    bool ElementToStringList(const DataElement* element, std::vector<UniString>& texts);
    bool ElementToIntList(const DataElement* element, std::vector<int>& values);
    bool ElementToDoubleList(const DataElement* element, std::vector<double>& values);
    // Replaces the output's items by a copy of the list with nested lists expanded, empty words dropped, quoted
    // words unquoted, other literals copied and define names replaced by copies of their elements. On failure
    // the output is left as it was.
    bool ExpandList(const ListDataElement& list, ListDataElement& out);

    int GetFlags() const { return mFlags; }
    void SetFlags(int flags) { mFlags = flags; }
    const UniString& GetErrorText() const { return mErrorText; }
    // The line on which the command being read began; 0 outside ParseFile.
    int GetCurrentLine() const { return mCurrentLine; }
    const UniString& GetCurrentCommand() const { return mCurrentCommand; }

protected:
    // Upper-case names to elements that the subclass owns; the map frees only its keys.
    using DefineMap = std::map<UniString, DataElement*>;

    int mFlags;
    UniString mErrorText;
    int mCurrentLine;
    UniString mCurrentCommand;
    DefineMap mDefines;

private:
    bool RunPendingCommand();

    int mListDepth;
};

} // namespace Lumo
