// Fuzz harness for the resource manifest: the input is written as "properties/resources.xml" of a game folder that
// holds the pictures, sounds and fonts the seeds name, parsed, and parsed again as a reparse (redefinitions
// allowed); a parse either succeeds without an error or fails with one. The manager belongs to an application on
// the test platform, and every group the manifest names is then loaded, looked up and freed: whatever it lists
// either loads or fails with a reason.
#include "RecordingApp.h"
#include "ScratchFile.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/KivParser.h"
#include "base/Paths.h"
#include "base/XMLElement.h"
#include "base/XMLParser.h"
#include "resources/ResourceManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using namespace Lumo;

namespace {

TestSupport::AppHarness& Harness() {
    static TestSupport::AppHarness* harness = [] {
        const std::string folder = Scratch::MakeFolder("manifest_fuzz_");
        auto copy = [&folder](const std::string& fixture, const std::string& path) {
            TestUtil::WriteFileBytes(folder + "/" + path, TestUtil::ReadFileBytes(TestUtil::FixturePath(fixture)));
        };
        for (const char* name : {"opaque", "vanishing", "grid", "lazy"})
            copy("images/png_rgb.png", std::string("images/") + name + ".png");
        copy("images/png_rgba.png", "images/alpha.png");
        copy("images/gif_plain.gif", "images/plain.gif");
        copy("images/jpeg_rgb.jpg", "images/photo.jpg");
        copy("sounds/tone1k.wav", "sounds/tone.wav");
        copy("sounds/tone1k.ogg", "sounds/song.ogg");
        for (const char* file : {"TestFont.txt", "TestFont.png", "TestFont_outline.png"})
            copy(std::string("fonts/") + file, std::string("fonts/") + file);
        TestUtil::WriteFileText(folder + "/fonts/strip.txt", "6 20 a 10 b 12 c 9");
        TestUtil::WriteFileText(folder + "/properties/resources.xml", "");
        ChangeFolder(folder);
        SetCacheFolder(folder + "/cached/");
        auto* made = new TestSupport::AppHarness();
        // A failed reparse asks once and gives up instead of ending the process (set after the application,
        // which installs its own box).
        KivParser::SetMessageBoxHook([](const UniString&, const UniString&, int) { return 2; });
        KivParser::SetExitHook([](int) {});
        return made;
    }();
    harness->Platform().ForgetCalls();
    return *harness;
}

void CheckParse(ResourceManager& manager, bool parsed) {
    if (parsed == manager.HadError() || parsed != manager.GetErrorText().IsEmpty())
        std::abort();
    std::string listing;
    manager.StartLoadResources("Init");
    manager.DumpCurrentGroup(listing);
    if (manager.GetNumResources("") < manager.GetNumImages("") + manager.GetNumSounds("") + manager.GetNumFonts(""))
        std::abort();
}

// The ids of the "Resources" groups as the file names them, read without the manifest's own directives.
std::set<std::string> GroupNames(const std::string& path) {
    std::set<std::string> names;
    XMLParser reader;
    if (!reader.OpenFile(path, false))
        return names;
    XMLElement element;
    while (names.size() < 64 && reader.NextElement(element))
        if (element.type == XMLElement::TYPE_START && element.value == "Resources")
            names.insert(element.GetAttribute("id"));
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    TestSupport::AppHarness& harness = Harness();
    const char* path = "properties/resources.xml";
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResourceManager manager(&harness.App());
    const bool parsed = manager.ParseResourcesFile(path);
    CheckParse(manager, parsed);
    CheckParse(manager, manager.ReparseResourcesFile(""));
    if (!manager.HadError()) {
        for (const std::string& group : GroupNames(path)) {
            const bool loaded = manager.LoadResources(group);
            if (loaded == manager.HadError() || loaded != manager.GetErrorText().IsEmpty())
                std::abort();
            if (loaded && !manager.IsGroupLoaded(group))
                std::abort();
        }
        manager.DeleteResources("");
    }
    return 0;
}
