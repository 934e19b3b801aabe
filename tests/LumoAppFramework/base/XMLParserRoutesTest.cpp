// The XML reader's tokenizer (runs and whole plain tags taken from the file's block at once, the end element of a
// self-closing tag given without reading it back), with block reads on and off, against the straightforward one of
// the test support that takes every character through the character route, over many seeded random documents:
// well-formed ones with attributes, quoted values holding spaces, '=', '<', line feeds and entities, texts,
// comments and instructions, and the same documents with random damage; read from byte files, UTF-8 files (with a
// byte-order mark, whose ASCII runs the tokenizer takes from the block as well, some of several blocks) and
// texts in memory, with text pushed back and characters read and put back between elements as the preprocessing
// reader does. All must give the same elements, attributes, line numbers, push-back depths and errors.
#include "base/FileUtils.h"
#include "base/Utf8.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include "TestUtil.h"
#include "XMLCharReader.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

std::string Pick(std::mt19937& rng, const std::vector<std::string>& choices) {
    return choices[rng() % choices.size()];
}

// Names and values; with utf8 set the bytes above 127 form UTF-8 sequences (one of them for a code of 256 or more).
std::string RandomName(std::mt19937& rng, bool utf8) {
    return Pick(rng, {"Level", "a", "Customer", "x:y", "Text", "b-c", "Item9", utf8 ? "\xE2\x82\xACr" : "\xC4r", "n/",
                      "a&amp;b", "q\"x y\"", "q\"x  y\"", "Level"});
}

std::string RandomValue(std::mt19937& rng, bool utf8) {
    return Pick(rng, {"12", "x y", "a=b", "&amp;", "&quot;q&quot;", "<", ">", "", "line\nbreak", "t\tab",
                      utf8 ? "\xC3\xA9t\xC4\xB0" : "\xE9t\xE9", "  two  ", "/", "?", "v/", "&lt;x/&gt;"});
}

std::string RandomSpace(std::mt19937& rng) {
    return Pick(rng, {" ", " ", "  ", "\n", "\t", "\r\n", "\n  "});
}

// A document of nested elements; depth limits the nesting.
void AppendElement(std::mt19937& rng, std::string& out, int depth, bool utf8) {
    const std::string name = RandomName(rng, utf8);
    out += "<" + name;
    for (int a = int(rng() % 4); a > 0; --a) {
        out += RandomSpace(rng) + RandomName(rng, utf8) + (rng() % 5 == 0 ? " = " : "=");
        out += rng() % 6 == 0 ? RandomName(rng, utf8) : "\"" + RandomValue(rng, utf8) + "\"";
    }
    if (rng() % 3 == 0) {
        out += Pick(rng, {"/>", " />", "/>", "\n/>", " / >", "/ >"});
        return;
    }
    out += ">";
    for (int c = int(rng() % 4); c > 0; --c) {
        switch (rng() % 5) {
        case 0:
            if (depth > 0)
                AppendElement(rng, out, depth - 1, utf8);
            break;
        case 1:
            // Comments open with any white space (or none, which makes a start tag) and may close early.
            out += "<!--" + Pick(rng, {" ", "\n", "\t", "", " "}) + RandomValue(rng, utf8) +
                   Pick(rng, {" -->", "-->", "--->", " -- > -->", ">-->"});
            break;
        case 2:
            out += "<?pi " + RandomValue(rng, utf8) + "?>";
            break;
        default:
            out += RandomSpace(rng) + "Serve the " + RandomValue(rng, utf8) + " rush" + RandomSpace(rng);
            break;
        }
    }
    out += "</" + name + RandomSpace(rng).substr(0, rng() % 2) + ">";
}

std::string RandomDocument(std::mt19937& rng, bool utf8) {
    std::string doc = rng() % 2 ? "<?xml version=\"1.0\"?>\n" : "";
    for (int e = 1 + int(rng() % 3); e > 0; --e)
        AppendElement(rng, doc, 3, utf8);
    // Damage now and then: a byte changed, dropped or doubled anywhere.
    for (int d = rng() % 3 == 0 ? 1 + int(rng() % 3) : 0; d > 0 && !doc.empty(); --d) {
        const size_t at = rng() % doc.size();
        switch (rng() % 3) {
        case 0:
            doc[at] = static_cast<char>(rng() % 256);
            break;
        case 1:
            doc.erase(at, 1);
            break;
        default:
            doc.insert(at, 1, doc[at]);
            break;
        }
    }
    return doc;
}

enum class SourceKind { kByteFile, kUtf8File, kText };

// Everything the parser gives, element by element, with its line, push-back depths and any error. Between elements
// the seeded interference (none with seed 0) pushes text back or reads a character and puts it back, the same in
// both routes.
// Parser is XMLParser (block reads as blockReads says) or the character oracle.
template <typename Parser>
std::string Transcript(SourceKind source, const std::string& doc, const std::string& path, bool blockReads,
                       bool keepComments, bool keepSpaceRuns, uint32_t interferenceSeed) {
    Parser parser;
    parser.SetBlockReads(blockReads);
    parser.SetKeepComments(keepComments);
    parser.SetKeepSpaceRuns(keepSpaceRuns);
    std::ostringstream out;
    if (source == SourceKind::kText)
        parser.SetStringSource(DecodeUtf8Text(reinterpret_cast<const uint8_t*>(doc.data()), doc.size()));
    else if (!parser.OpenFile(path, false))
        return "<unopened>";
    std::mt19937 rng(interferenceSeed);
    XMLElement element;
    for (int guard = 0; guard < 10000 && parser.NextElement(element); ++guard) {
        out << element.type << " [" << element.value.ToUtf8() << "]";
        for (const auto& attribute : element.attributes)
            out << " " << attribute.first << "=[" << attribute.second << "]";
        out << " line " << parser.GetLineNumber() << " depth " << parser.GetElementStartDepth() << "/"
            << parser.GetPushBackDepth() << "\n";
        switch (interferenceSeed == 0 ? 7 : rng() % 8) {
        case 0:
            parser.PushBackText(Pick(rng, {"<z/>", "t u", "</a>", "<b c=\"1\">", "\n"}));
            break;
        case 1: {
            const int32_t ch = parser.GetChar();
            out << "read " << ch << "\n";
            // Put back as it was, as another character, or not at all.
            const uint32_t choice = rng() % 3;
            if (ch >= 0 && choice == 0)
                parser.PutBackChar(ch);
            else if (choice == 1)
                parser.PutBackChar('x');
            break;
        }
        default:
            break;
        }
    }
    out << "failed " << parser.HasFailed() << " " << parser.GetErrorText().ToUtf8() << " line "
        << parser.GetLineNumber();
    return out.str();
}

TEST(XMLParserRoutesTest, TheTokenizerGivesWhatTheCharacterOracleGives) {
    std::mt19937 rng(4242);
    TestUtil::TempDir dir;
    const std::string path = dir / "doc.xml";
    for (int trial = 0; trial < 1500; ++trial) {
        const SourceKind source = trial % 5 == 3   ? SourceKind::kUtf8File
                                  : trial % 5 == 4 ? SourceKind::kText
                                                   : SourceKind::kByteFile;
        std::string doc = RandomDocument(rng, source != SourceKind::kByteFile);
        // Now and then a byte or UTF-8 file of several blocks, so that tags, texts, comments and UTF-8 sequences
        // are cut by the ends of blocks.
        if (trial % 25 == 7 || trial % 25 == 8)
            while (doc.size() < 40000)
                doc += RandomDocument(rng, source != SourceKind::kByteFile);
        const std::string bytes = (source == SourceKind::kUtf8File ? "\xEF\xBB\xBF" : "") + doc;
        TestUtil::WriteFileBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        const bool comments = trial % 2 == 0, spaceRuns = trial % 3 == 0;
        // Every fourth trial reads without interference.
        const uint32_t seed = trial % 4 == 0 ? 0u : static_cast<uint32_t>(rng()) | 1u;
        const std::string oracle =
            Transcript<TestUtil::XMLCharReader>(source, doc, path, false, comments, spaceRuns, seed);
        ASSERT_EQ(Transcript<XMLParser>(source, doc, path, true, comments, spaceRuns, seed), oracle)
            << "trial " << trial << " document:\n"
            << doc;
        // Without block reads the same tokenizer takes every character through the character route.
        ASSERT_EQ(Transcript<XMLParser>(source, doc, path, false, comments, spaceRuns, seed), oracle)
            << "trial " << trial << " without block reads, document:\n"
            << doc;
    }
}

} // namespace
