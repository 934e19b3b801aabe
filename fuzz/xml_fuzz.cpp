// Harness for the XML reader (against the test support's tokenizer that reads a character at a time), the
// preprocessing reader and the string table. The input is the only file there is: it is served as "input.xml"
// (read as text in whatever encoding its first bytes choose) and as the binary twin of "twin.xml" (whose text file
// does not exist). Every element is pulled with the directives applied; includes may only name the input itself, one
// more time than the include depth allows.
#include "FuzzInputPak.h"
#include "XMLCharReader.h"
#include "base/KivException.h"
#include "base/KivParser.h"
#include "base/Localizer.h"
#include "base/PFile.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class PullEverything : public Lumo::KivParser {
protected:
    void HandleDocument() override {
        int includes = 0;
        while (NextElement(true)) {
            const Lumo::XMLElement& e = mElement;
            if (e.type == Lumo::XMLElement::TYPE_START) {
                if (e.value == "IfDef") {
                    HandleIfDef();
                    continue;
                }
                if (e.value == "IncludeFile" && includes <= Lumo::KivParser::kMaxIncludeDepth) {
                    ++includes;
                    HandleInclude();
                    continue;
                }
                // Conversions of a lenient copy never throw; the strict element's may end the parse.
                Lumo::XMLElement lenient(false);
                lenient = e;
                lenient.GetAttributeInt("x", 0);
                lenient.GetAttributeFloat("f", 0.0f);
                lenient.GetAttributeBool("b", false);
                lenient.SubstituteAttributes(lenient.attributes);
                if (e.value == "Strict")
                    e.RequireAttributeInt("n");
            } else if (e.type == Lumo::XMLElement::TYPE_TEXT && e.HasNonBlankValue()) {
                PutBackElement();
                NextElement(false);
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    FuzzInputPak::Install({"input.xml", "twin.xml.bin"}).SetInput(data, size);

    // The plain reader with both switches on against the test support's tokenizer that takes one character at a
    // time: both must give the same elements, lines and error. Every element takes at least one input character,
    // except the end elements of self-closing tags.
    {
        Lumo::XMLParser fast;
        TestUtil::XMLCharReader plain;
        fast.SetKeepComments(true);
        fast.SetKeepSpaceRuns(true);
        plain.SetKeepComments(true);
        plain.SetKeepSpaceRuns(true);
        if (!fast.OpenFile("input.xml", false) || !plain.OpenFile("input.xml", false))
            std::abort();
        Lumo::XMLElement a;
        Lumo::XMLElement b;
        size_t count = 0;
        for (;;) {
            const bool more = fast.NextElement(a);
            if (more != plain.NextElement(b) || a.type != b.type || a.value != b.value ||
                a.attributes != b.attributes || fast.GetLineNumber() != plain.GetLineNumber() ||
                fast.GetElementStartDepth() != plain.GetElementStartDepth() ||
                fast.GetPushBackDepth() != plain.GetPushBackDepth())
                std::abort();
            if (!more)
                break;
            if (++count > 2 * size + 2)
                std::abort();
        }
        if (fast.HasFailed() != plain.HasFailed() || fast.GetErrorText() != plain.GetErrorText())
            std::abort();
        if (fast.HasFailed() && fast.GetErrorText().IsEmpty())
            std::abort();
    }

    for (const char* path : {"input.xml", "twin.xml"}) {
        PullEverything reader;
        reader.AddDefine("mac");
        if (!reader.ParseFile(path, false) && reader.GetErrorText().IsEmpty())
            std::abort();

        Lumo::Localizer table;
        table.AddDefine("mac");
        table.ParseFile(path, false);
        int count = table.GetCount();
        for (int index : {0, count / 2, count - 1}) {
            Lumo::UniString out;
            table.FormatString(out, index, "a", "b", "c", "d");
            table.GetValueInt(index, "xpos", 0);
        }
        table.FindIndex("Group_Id");
    }
    return 0;
}
