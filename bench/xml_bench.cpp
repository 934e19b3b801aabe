// The XML pull parser over about 1 MB and 10 MB of generated XML (levels-like elements with attributes and text,
// served as a file from memory) beside expat over the same bytes (its handlers count elements, attributes and text
// bytes), and the entity decoding of texts of 1 MB, beside a plain byte scan of the same bytes that counts '<'.
// Compare the times of one run to read off the cost per byte, or run bench/ratios.py. On a shared machine add
// --benchmark_enable_random_interleaving=true, so that the parser and expat take turns and meet the same load.
// The game's own files are read as well (BM_XmlGameFile beside BM_ExpatGameFile): the string table with its UTF-8
// byte-order mark as it is, grown to 5 MB, and the same without the mark, the level catalogue Game.xml and the built
// resource manifest. Before timing, both readers must find the same elements and attributes in each.
#include "base/PFile.h"
#include "base/StringUtils.h"
#include "base/UniString.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string MakeDocument(size_t target) {
    std::string doc = "<?xml version=\"1.0\"?>\n<Levels>\n";
    for (int i = 0; doc.size() < target; ++i) {
        doc += "  <Level id=\"" + std::to_string(i) + "\" Stage=\"" + std::to_string(i % 8) + "\" Goal=\"0x" +
               std::to_string(1000 + i) + "\" Expert=\"true\">\n";
        doc += "    <Customer Time=\"35\" Tip=\"1.5\"/>\n";
        doc += "    <Text>Serve   the &quot;lunch&quot; rush &amp; keep them happy.</Text>\n";
        doc += "    <!-- level " + std::to_string(i) + " -->\n  </Level>\n";
    }
    return doc + "</Levels>\n";
}

const std::string& Document() {
    static const std::string doc = MakeDocument(1 << 20);
    return doc;
}

const std::string& LargeDocument() {
    static const std::string doc = MakeDocument(10 << 20);
    return doc;
}

// Argument 1 names the 1 MB document, 10 the 10 MB one.
const std::string& DocumentOf(int64_t megabytes) {
    return megabytes == 10 ? LargeDocument() : Document();
}

// Serves the document as "bench.xml" from memory, so the file system does not enter the figures.
class MemoryPak : public PakInterface {
public:
    explicit MemoryPak(const std::string& doc) : mDoc(doc) {}
    PFILE* FOpen(const char*, const char* mode, bool) override {
        const std::string& doc = mDoc;
        return Lumo::MemFile::New(reinterpret_cast<uint8_t*>(const_cast<char*>(doc.data())),
                                  static_cast<int32_t>(doc.size()), mode, false);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }

private:
    const std::string& mDoc;
};

void BM_XmlParser(benchmark::State& state) {
    const std::string& doc = DocumentOf(state.range(0));
    InstallPakInterface(new MemoryPak(doc));
    int64_t elements = 0;
    for (auto _ : state) {
        Lumo::XMLParser parser;
        if (!parser.OpenFile("bench.xml", false)) {
            state.SkipWithError("open failed");
            break;
        }
        Lumo::XMLElement element;
        while (parser.NextElement(element))
            ++elements;
        if (parser.HasFailed()) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    RemovePakInterface();
    state.counters["elements"] = benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

// expat over the same bytes in one buffer; the handlers touch every element, attribute and text run.
struct ExpatCounts {
    int64_t elements = 0, attributes = 0, textBytes = 0;
};

void BM_Expat(benchmark::State& state) {
    const std::string& doc = DocumentOf(state.range(0));
    ExpatCounts counts;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char*, const XML_Char** attributes) {
                auto* c = static_cast<ExpatCounts*>(data);
                ++c->elements;
                for (; *attributes; attributes += 2)
                    ++c->attributes;
            },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<ExpatCounts*>(data)->textBytes += length;
        });
        if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE) != XML_STATUS_OK) {
            XML_ParserFree(parser);
            state.SkipWithError("expat failed");
            break;
        }
        XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(counts.elements);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void BM_ByteScan(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        int64_t tags = 0;
        for (char c : doc)
            tags += c == '<';
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

// Entity decoding of a text as long as the document: the document itself, and a run of '&' without any ';'
// (each of which stays as it is), which must cost per byte about what the document does.
void BM_DecodeXmlEntities(benchmark::State& state) {
    const Lumo::UniString text(state.range(0) == 0 ? Document() : std::string(Document().size(), '&'));
    for (auto _ : state) {
        Lumo::UniString decoded = text;
        Lumo::DecodeXmlEntities(decoded);
        benchmark::DoNotOptimize(decoded.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

// Entity decoding of 16 K and of 64 K '&' without any ';': the time grows with the length (the rows show about the
// same bytes per second), where searching the rest of the text for a ';' at every '&' would grow with its square.
void BM_DecodeAmpersandRun(benchmark::State& state) {
    const Lumo::UniString text(std::string(size_t(state.range(0)), '&'));
    for (auto _ : state) {
        Lumo::UniString decoded = text;
        Lumo::DecodeXmlEntities(decoded);
        benchmark::DoNotOptimize(decoded.Data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The game's files. Expat reads each inside a root of its own, with a document type that declares the string
// table's two entities (the game's reader knows them and takes several top-level elements as they stand).
struct GameFile {
    std::string ours;
    std::string expat;
    std::string error;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return in ? out.str() : std::string();
}

const char kMark[] = "\xEF\xBB\xBF";

GameFile MakeGameFile(int64_t which) {
    static const char* const kPaths[] = {
        MERVALE_SOURCE_DIR "/data/strings/strings.xml", MERVALE_SOURCE_DIR "/data/strings/strings.xml",
        MERVALE_SOURCE_DIR "/data/strings/strings.xml", MERVALE_SOURCE_DIR "/data/levels/Game.xml",
        MERVALE_DATA_DIR "/properties/resources.xml"};
    GameFile file;
    std::string text = ReadWhole(kPaths[which]);
    if (text.empty()) {
        file.error = std::string("cannot read ") + kPaths[which];
        return file;
    }
    const bool marked = text.compare(0, 3, kMark) == 0;
    if (marked)
        text.erase(0, 3);
    // 1: the table grown to 5 MB; 2: the same without its mark.
    if (which == 1 || which == 2) {
        const std::string one = text;
        while (text.size() < (5u << 20))
            text += one;
    }
    const std::string mark = marked && which != 2 ? kMark : "";
    file.ours = mark + text;
    file.expat = mark + "<!DOCTYPE Root [<!ENTITY cr \"&#10;\"><!ENTITY sp \" \">]><Root>" + text + "</Root>";
    return file;
}

const GameFile& GameFileOf(int64_t which) {
    static std::vector<GameFile> files;
    if (files.empty())
        for (int64_t i = 0; i < 5; ++i)
            files.push_back(MakeGameFile(i));
    return files[size_t(which)];
}

// Start elements and attributes as the game's reader finds them; -1 elements when it fails.
std::pair<int64_t, int64_t> CountWithOurs(const std::string& doc) {
    InstallPakInterface(new MemoryPak(doc));
    Lumo::XMLParser parser;
    std::pair<int64_t, int64_t> counts{0, 0};
    if (parser.OpenFile("bench.xml", false)) {
        Lumo::XMLElement element;
        while (parser.NextElement(element)) {
            if (element.type != Lumo::XMLElement::TYPE_START)
                continue;
            ++counts.first;
            counts.second += int64_t(element.attributes.size());
        }
    }
    if (parser.HasFailed())
        counts.first = -1;
    RemovePakInterface();
    return counts;
}

// The same as expat finds them, the root left out.
std::pair<int64_t, int64_t> CountWithExpat(const std::string& doc) {
    ExpatCounts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char** attributes) {
            auto* c = static_cast<ExpatCounts*>(data);
            ++c->elements;
            for (; *attributes; attributes += 2)
                ++c->attributes;
        },
        [](void*, const XML_Char*) {});
    const bool ok = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return {ok ? counts.elements - 1 : -1, counts.attributes};
}

// Empty when both readers find the same elements and attributes in the game's file, else why not.
std::string CheckGameFile(int64_t which) {
    const GameFile& file = GameFileOf(which);
    if (!file.error.empty())
        return file.error;
    const auto ours = CountWithOurs(file.ours);
    const auto theirs = CountWithExpat(file.expat);
    if (ours != theirs)
        return "the readers differ: elements " + std::to_string(ours.first) + " against " +
               std::to_string(theirs.first) + ", attributes " + std::to_string(ours.second) + " against " +
               std::to_string(theirs.second);
    return std::string();
}

void BM_XmlGameFile(benchmark::State& state) {
    const std::string problem = CheckGameFile(state.range(0));
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const std::string& doc = GameFileOf(state.range(0)).ours;
    InstallPakInterface(new MemoryPak(doc));
    for (auto _ : state) {
        Lumo::XMLParser parser;
        parser.OpenFile("bench.xml", false);
        Lumo::XMLElement element;
        int64_t elements = 0;
        while (parser.NextElement(element))
            ++elements;
        benchmark::DoNotOptimize(elements);
    }
    RemovePakInterface();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void BM_ExpatGameFile(benchmark::State& state) {
    const std::string problem = CheckGameFile(state.range(0));
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const std::string& doc = GameFileOf(state.range(0)).expat;
    ExpatCounts counts;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char*, const XML_Char** attributes) {
                auto* c = static_cast<ExpatCounts*>(data);
                ++c->elements;
                for (; *attributes; attributes += 2)
                    ++c->attributes;
            },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<ExpatCounts*>(data)->textBytes += length;
        });
        XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE);
        XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(counts.elements);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(GameFileOf(state.range(0)).ours.size()));
}

BENCHMARK(BM_XmlParser)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAmpersandRun)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeXmlEntities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);
// file: 0 the string table as it is (with its mark), 1 grown to 5 MB, 2 the same without the mark, 3 Game.xml,
// 4 the resource manifest.
BENCHMARK(BM_XmlGameFile)->ArgName("file")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpatGameFile)->ArgName("file")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
