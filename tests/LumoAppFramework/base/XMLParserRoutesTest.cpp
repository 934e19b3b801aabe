// The XML reader taking runs of characters from the file's block at once against the same reader taking every
// character through the character route, over many seeded random documents: well-formed ones with attributes,
// quoted values holding spaces, '=', '<', line feeds and entities, texts, comments and instructions, and the same
// documents with random damage. Both must give the same elements, attributes, line numbers and errors.
#include "base/FileUtils.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include "TestUtil.h"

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

std::string RandomName(std::mt19937& rng) {
    return Pick(rng, {"Level", "a", "Customer", "x:y", "Text", "b-c", "Item9", "\xC4r", "n/"});
}

std::string RandomValue(std::mt19937& rng) {
    return Pick(rng, {"12", "x y", "a=b", "&amp;", "&quot;q&quot;", "<", ">", "", "line\nbreak", "t\tab", "\xE9t\xE9",
                      "  two  ", "/", "?"});
}

std::string RandomSpace(std::mt19937& rng) {
    return Pick(rng, {" ", " ", "  ", "\n", "\t", "\r\n", "\n  "});
}

// A document of nested elements; depth limits the nesting.
void AppendElement(std::mt19937& rng, std::string& out, int depth) {
    const std::string name = RandomName(rng);
    out += "<" + name;
    for (int a = int(rng() % 4); a > 0; --a) {
        out += RandomSpace(rng) + RandomName(rng) + (rng() % 5 == 0 ? " = " : "=");
        out += rng() % 6 == 0 ? RandomName(rng) : "\"" + RandomValue(rng) + "\"";
    }
    if (rng() % 4 == 0) {
        out += rng() % 2 ? "/>" : " />";
        return;
    }
    out += ">";
    for (int c = int(rng() % 4); c > 0; --c) {
        switch (rng() % 5) {
        case 0:
            if (depth > 0)
                AppendElement(rng, out, depth - 1);
            break;
        case 1:
            out += "<!-- " + RandomValue(rng) + " -->";
            break;
        case 2:
            out += "<?pi " + RandomValue(rng) + "?>";
            break;
        default:
            out += RandomSpace(rng) + "Serve the " + RandomValue(rng) + " rush" + RandomSpace(rng);
            break;
        }
    }
    out += "</" + name + RandomSpace(rng).substr(0, rng() % 2) + ">";
}

std::string RandomDocument(std::mt19937& rng) {
    std::string doc = rng() % 2 ? "<?xml version=\"1.0\"?>\n" : "";
    for (int e = 1 + int(rng() % 3); e > 0; --e)
        AppendElement(rng, doc, 3);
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

// Everything the parser gives, element by element, with its line and any error.
std::string Transcript(const std::string& path, bool blockReads, bool keepComments, bool keepSpaceRuns) {
    XMLParser parser;
    parser.SetBlockReads(blockReads);
    parser.SetKeepComments(keepComments);
    parser.SetKeepSpaceRuns(keepSpaceRuns);
    std::ostringstream out;
    if (!parser.OpenFile(path, false))
        return "<unopened>";
    XMLElement element;
    for (int guard = 0; guard < 10000 && parser.NextElement(element); ++guard) {
        out << element.type << " [" << element.value.ToStdString() << "]";
        for (const auto& attribute : element.attributes)
            out << " " << attribute.first << "=[" << attribute.second << "]";
        out << " line " << parser.GetLineNumber() << "\n";
    }
    out << "failed " << parser.HasFailed() << " " << parser.GetErrorText().ToStdString() << " line "
        << parser.GetLineNumber();
    return out.str();
}

TEST(XMLParserRoutesTest, BlockRunsGiveWhatTheCharacterRouteGives) {
    std::mt19937 rng(4242);
    TestUtil::TempDir dir;
    const std::string path = dir / "doc.xml";
    for (int trial = 0; trial < 1500; ++trial) {
        const std::string doc = RandomDocument(rng);
        TestUtil::WriteFileBytes(path, std::vector<unsigned char>(doc.begin(), doc.end()));
        const bool comments = trial % 2 == 0, spaceRuns = trial % 3 == 0;
        ASSERT_EQ(Transcript(path, true, comments, spaceRuns), Transcript(path, false, comments, spaceRuns))
            << "trial " << trial << " document:\n"
            << doc;
    }
}

} // namespace
