/*
 * Reads a descriptor file one character at a time, gathering each command's text in
 * mCurrentCommand while keeping track of comments, quotes, backslash escapes and line starts. A
 * command ends at an unquoted ';' when kSemicolonEndsCommand is set, at a line beginning with a
 * non-blank when kLineStartsCommand is set, or at end of file. RunCommandLine splits that text
 * with TokenizeLine into words and nested lists and hands the result to the subclass's RunCommand.
 * The ElementTo* helpers then turn arguments into texts, numbers and lists, resolving names
 * through mDefines and expanding lists with ExpandList. Failures return false, and Error stores
 * the message.
 */
#include "base/DescParser.h"

#include "base/FileReader.h"
#include "base/StringUtils.h"

namespace Lumo {

namespace {

bool IsQuote(int c) {
    return c == '\'' || c == '"';
}

const SingleDataElement* AsSingle(const DataElement* element) {
    // isList picks the subclass; null, or an element of the other kind, gives null, so callers
    // test the result instead of casting.
    return element != nullptr && !element->isList ? static_cast<const SingleDataElement*>(element) : nullptr;
}

const ListDataElement* AsList(const DataElement* element) {
    return element != nullptr && element->isList ? static_cast<const ListDataElement*>(element) : nullptr;
}

// A list holding a and the list (b) prints as "(a, (b))"; a null element adds nothing.
void AppendPrintable(const DataElement* element, UniString& out) {
    if (const ListDataElement* list = AsList(element)) {
        out += "(";
        for (size_t i = 0; i < list->elements.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            AppendPrintable(list->elements[i], out);
        }
        out += ")";
    } else if (const SingleDataElement* single = AsSingle(element)) {
        out += single->value;
    }
}

UniString DereferenceMessage(const UniString& name) {
    UniString message("Unable to Dereference \"");
    message += name;
    message += "\"";
    return message;
}

} // namespace

DescParser::DescParser() : mFlags(kSemicolonEndsCommand), mCurrentLine(0), mListDepth(0) {}

DescParser::~DescParser() = default;

bool DescParser::Error(const UniString& message) {
    mErrorText = message;
    return false;
}

DataElement* DescParser::FindDefine(const UniString& name) {
    // The name is upper-cased for the lookup, so "width" finds a define stored under "WIDTH".
    DefineMap::const_iterator it = mDefines.find(ToUpper(name));
    return it != mDefines.end() ? it->second : nullptr;
}

bool DescParser::RunPendingCommand() {
    bool ok = true;
    if (!mCurrentCommand.IsEmpty()) {
        UniString text = mCurrentCommand;
        ok = RunCommandLine(text);
    }
    mCurrentCommand.Clear();
    return ok;
}

bool DescParser::ParseFile(const std::string& path) {
    // Line, error and command are reset so that they describe only this file.
    mCurrentLine = 0;
    mErrorText.Clear();
    mCurrentCommand.Clear();
    FileReader reader;
    if (!reader.OpenFile(path)) {
        return false;
    }

    bool atLineStart = true;
    bool sawBlank = false;
    bool inSingle = false;
    bool inDouble = false;
    bool escapePending = false;
    bool inComment = false;
    bool ok = true;
    for (;;) {
        // A negative value ends the loop, both at end of file and on a read error; the error is
        // checked after the loop.
        int32_t c = reader.GetChar();
        if (c < 0) {
            break;
        }
        // Carriage returns are dropped, so CRLF files read the same as LF files.
        if (c == '\r') {
            continue;
        }
        // The rest of a '#' line is ignored; its line feed is not stored either.
        if (inComment) {
            if (c == '\n') {
                inComment = false;
                atLineStart = true;
                sawBlank = false;
            }
            continue;
        }
        // Leading blanks are remembered. With kLineStartsCommand, "SIZE 1" followed by an indented
        // "2" is one command, while "SIZE 1" followed by "COLOR 2" is two.
        if (atLineStart) {
            if (c == ' ' || c == '\t') {
                sawBlank = true;
                continue;
            }
            if (c == '\n') {
                sawBlank = false;
                continue;
            }
            atLineStart = false;
            if ((mFlags & kLineStartsCommand) != 0 && !sawBlank && !mCurrentCommand.IsEmpty()) {
                if (!RunPendingCommand()) {
                    ok = false;
                    break;
                }
            }
            // '#' starts a comment only as the first non-blank character of a line; elsewhere it
            // stays part of the command.
            if (c == '#') {
                inComment = true;
                continue;
            }
        }
        if (mCurrentCommand.IsEmpty() && !escapePending) {
            // Blanks before a command are not kept, so that its line is the one where its first word stands.
            if (c == '\n') {
                atLineStart = true;
                sawBlank = false;
                continue;
            }
            if (c == ' ' || c == '\t') {
                continue;
            }
            // The line comes from the reader at the command's first character, although the
            // command may go on over later lines.
            mCurrentLine = reader.GetLineNumber();
        }
        // The escaped character is stored after its backslash with no quote or ';' handling, so
        // "\;" keeps the ';' inside the command.
        if (escapePending) {
            escapePending = false;
            mCurrentCommand.PushBack('\\');
        } else if (c == '\\') {
            // The tokeniser takes the character after a backslash literally, so here too it neither opens or
            // closes quotes nor ends the command; both are stored and the tokeniser drops the backslash.
            escapePending = true;
            continue;
        } else if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (c == '"' && !inSingle) {
            inDouble = !inDouble;
        } else if (c == ';' && !inSingle && !inDouble && (mFlags & kSemicolonEndsCommand) != 0) {
            if (!RunPendingCommand()) {
                ok = false;
                break;
            }
            continue;
        }
        // Line feeds inside a command are stored; TokenizeLine treats them as separators.
        mCurrentCommand.PushBack(static_cast<uint32_t>(c));
        if (c == '\n') {
            atLineStart = true;
            sawBlank = false;
        }
    }
    // The encoding error is reported only when no command failed, so a command's own error text is
    // not overwritten.
    if (ok && reader.HasError()) {
        ok = Error("Invalid Character Encoding");
    }
    if (ok) {
        // A last command with no closing ';' runs here.
        ok = RunPendingCommand();
    }
    mCurrentCommand.Clear();
    mCurrentLine = 0;
    reader.CloseFile();
    return ok;
}

bool DescParser::RunCommandLine(const UniString& text) {
    ListDataElement command;
    // The position is shared with nested TokenizeLine calls, each of which advances it past the
    // list it read.
    int position = 0;
    if (!TokenizeLine(text, command, false, position)) {
        return false;
    }
    if (command.elements.empty()) {
        return true;
    }
    if (command.elements[0]->isList) {
        return Error("Missing Command");
    }
    return RunCommand(command);
}

bool DescParser::TokenizeLine(const UniString& text, ListDataElement& out, bool nested, int& position) {
    if (!nested) {
        mListDepth = 0;
    }
    SingleDataElement* word = nullptr;
    bool inSingle = false;
    bool inDouble = false;
    // A word is created on its first character and added to out at once; separators set word back
    // to null so that the next character starts a new word.
    auto append = [&out, &word](int c) {
        if (word == nullptr) {
            word = new SingleDataElement();
            out.elements.push_back(word);
        }
        word->value.PushBack(static_cast<uint32_t>(c));
    };
    const int length = text.Length();
    while (position < length) {
        int c = text.CharAt(position++);
        // A backslash at the very end is dropped.
        if (c == '\\') {
            if (position < length) {
                append(text.CharAt(position++));
            }
            continue;
        }
        // Quote characters are kept for Unquote. Inside quotes every character, separators and
        // parentheses included, joins the word, so 'a b' is one word.
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
            continue;
        }
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        // '(' must not directly follow a word: "a(b)" fails, while "a (b)" gives a word and a
        // list. mListDepth limits recursion to kMaxListDepth.
        if (c == '(') {
            if (word != nullptr) {
                return Error("Unexpected List Start");
            }
            if (mListDepth >= kMaxListDepth) {
                return Error("List Nested Too Deeply");
            }
            ListDataElement* list = new ListDataElement();
            out.elements.push_back(list);
            ++mListDepth;
            bool listOk = TokenizeLine(text, *list, true, position);
            --mListDepth;
            if (!listOk) {
                return false;
            }
            continue;
        }
        // In a nested call ')' ends the list with position just past it; at top level it has no
        // matching '('.
        if (c == ')') {
            if (nested) {
                return true;
            }
            return Error("Unexpected List End");
        }
        // A comma separates like a blank, so (1, 2) and (1 2) give the same list.
        if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
            word = nullptr;
            continue;
        }
        append(c);
    }
    if (inSingle) {
        return Error("Unterminated Single Quotes");
    }
    if (inDouble) {
        return Error("Unterminated Double Quotes");
    }
    // Reaching the end inside a nested call means its '(' was never closed.
    if (nested) {
        return Error("Unterminated List");
    }
    return true;
}

bool DescParser::IsImmediate(const UniString& word) {
    int c = word.CharAt(0);
    return AsciiIsDigit(static_cast<uint32_t>(c)) || c == '-' || c == '+' || IsQuote(c);
}

UniString DescParser::Unquote(const UniString& word) {
    int quote = word.CharAt(0);
    if (word.IsEmpty() || !IsQuote(quote)) {
        return word;
    }
    UniString result;
    const int length = word.Length();
    for (int i = 0; i < length; ++i) {
        int c = word.CharAt(i);
        // A quote is kept only when the character before it is the same quote. 'it''s' gives it's:
        // the opening quote, the quote after t and the closing quote are dropped, and the quote
        // after a quote is kept.
        if (c == quote && (i == 0 || word.CharAt(i - 1) != quote)) {
            continue;
        }
        result.PushBack(static_cast<uint32_t>(c));
    }
    return result;
}

bool DescParser::ElementToText(const DataElement* element, UniString& text) {
    const SingleDataElement* single = AsSingle(element);
    if (single == nullptr) {
        return false;
    }
    // Defines are looked up before the word is taken as a literal. A word naming a single-value
    // define gives that value unquoted; a list define fails.
    if (const DataElement* define = FindDefine(single->value)) {
        const SingleDataElement* value = AsSingle(define);
        if (value == nullptr) {
            return false;
        }
        text = Unquote(value->value);
    } else {
        text = Unquote(single->value);
    }
    return true;
}

bool DescParser::ElementToString(const DataElement* element, std::string& text) {
    UniString value;
    if (!ElementToText(element, value)) {
        return false;
    }
    text = value.ToStdString();
    return true;
}

UniString DescParser::ElementToString(const DataElement* element) {
    UniString out;
    AppendPrintable(element, out);
    return out;
}

bool DescParser::ElementToInt(const DataElement* element, int& value) {
    UniString text;
    if (!ElementToText(element, text)) {
        return false;
    }
    return ParseInt(text, value);
}

bool DescParser::ElementToList(const DataElement* element, ListDataElement& list) {
    if (const ListDataElement* source = AsList(element)) {
        return ExpandList(*source, list);
    }
    const SingleDataElement* single = AsSingle(element);
    if (single == nullptr) {
        return false;
    }
    // A list define is copied as stored, without expanding it again, whereas a literal list goes
    // through ExpandList.
    const ListDataElement* define = AsList(FindDefine(single->value));
    if (define == nullptr) {
        return false;
    }
    list = *define;
    return true;
}

bool DescParser::ElementToStringList(const DataElement* element, std::vector<UniString>& texts) {
    texts.clear();
    ListDataElement expanded;
    const ListDataElement* list = nullptr;
    if (const ListDataElement* source = AsList(element)) {
        if (!ExpandList(*source, expanded)) {
            return false;
        }
        list = &expanded;
    } else if (const SingleDataElement* single = AsSingle(element)) {
        const DataElement* define = FindDefine(single->value);
        if (define == nullptr) {
            // Only an unknown name sets an error text here; the other failures return false and
            // leave the previous message.
            return Error(DereferenceMessage(single->value));
        }
        list = AsList(define);
        if (list == nullptr) {
            return false;
        }
    } else {
        return false;
    }
    for (const DataElement* item : list->elements) {
        const SingleDataElement* single = AsSingle(item);
        if (single == nullptr) {
            // Cleared so that the caller never sees part of a list that was rejected.
            texts.clear();
            return false;
        }
        texts.push_back(single->value);
    }
    return true;
}

bool DescParser::ElementToIntList(const DataElement* element, std::vector<int>& values) {
    values.clear();
    std::vector<UniString> texts;
    if (!ElementToStringList(element, texts)) {
        return false;
    }
    for (const UniString& text : texts) {
        int value = 0;
        // A text that ParseInt rejects stops the conversion; values keeps the entries parsed
        // before it.
        if (!ParseInt(text, value)) {
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool DescParser::ElementToDoubleList(const DataElement* element, std::vector<double>& values) {
    values.clear();
    std::vector<UniString> texts;
    if (!ElementToStringList(element, texts)) {
        return false;
    }
    for (const UniString& text : texts) {
        double value = 0;
        if (!ParseDouble(text, value)) {
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool DescParser::ExpandList(const ListDataElement& list, ListDataElement& out) {
    // Built in a local list and swapped into out only on success, so a failure leaves out
    // unchanged.
    ListDataElement result;
    for (const DataElement* item : list.elements) {
        if (const ListDataElement* nested = AsList(item)) {
            ListDataElement* expanded = new ListDataElement();
            result.elements.push_back(expanded);
            if (!ExpandList(*nested, *expanded)) {
                return false;
            }
            continue;
        }
        const SingleDataElement* single = AsSingle(item);
        if (single == nullptr || single->value.IsEmpty()) {
            continue;
        }
        // The quote test comes before IsImmediate, which also accepts quotes. So 'red' becomes
        // red, -3 is kept as written, and RED becomes a copy of its define.
        if (IsQuote(single->value.CharAt(0))) {
            result.elements.push_back(new SingleDataElement(Unquote(single->value)));
        } else if (IsImmediate(single->value)) {
            result.elements.push_back(new SingleDataElement(single->value));
        } else if (const DataElement* define = FindDefine(single->value)) {
            // Duplicate gives the result its own element instead of sharing the define's.
            result.elements.push_back(define->Duplicate());
        } else {
            return Error(DereferenceMessage(single->value));
        }
    }
    out.elements.swap(result.elements);
    return true;
}

} // namespace Lumo
