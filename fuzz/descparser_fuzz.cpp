// Fuzz harness for the descriptor command language: the input is written to a file and parsed with either
// flag setting; every command may define a name, and every argument goes through every conversion.
#include "ScratchFile.h"
#include "base/DescParser.h"
#include "base/StringUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Owns one duplicated element per defined name and deletes them all on destruction.
class FuzzParser : public DescParser {
public:
    ~FuzzParser() override {
        for (auto& entry : mDefines) {
            delete entry.second;
        }
    }

    bool RunCommand(const ListDataElement& params) override {
        // A three-element command whose second element is not a list defines its upper-cased name
        // as a copy of the third; a repeated name deletes the older copy first, and new names stop
        // at 32.
        if (params.elements.size() == 3 && !params.elements[1]->isList && mDefines.size() < 32) {
            UniString name = ToUpper(static_cast<const SingleDataElement*>(params.elements[1])->value);
            delete mDefines[name];
            mDefines[name] = params.elements[2]->Duplicate();
        }
        // Every element, the command word included, goes through each conversion, and every result
        // is discarded.
        for (const DataElement* arg : params.elements) {
            UniString text;
            std::string bytes;
            int value = 0;
            ListDataElement list;
            std::vector<UniString> texts;
            std::vector<int> ints;
            std::vector<double> doubles;
            ElementToText(arg, text);
            ElementToString(arg, bytes);
            ElementToString(arg);
            ElementToInt(arg, value);
            ElementToList(arg, list);
            ElementToStringList(arg, texts);
            ElementToIntList(arg, ints);
            ElementToDoubleList(arg, doubles);
        }
        // Returns false only for a command that is the single word "Stop".
        return params.elements.size() != 1 || params.elements[0]->isList ||
               static_cast<const SingleDataElement*>(params.elements[0])->value != "Stop";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Scratch::MakeFile("descparser-fuzz-");
    // The first byte is needed for the flags, so empty input is skipped; for example, a first byte
    // of 0x07 gives flags 3, and the remaining bytes form the file.
    if (size < 1 || size > 1 << 16) {
        return 0;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    FuzzParser parser;
    parser.SetFlags(data[0] & 3);
    parser.ParseFile(path);
    return 0;
}
