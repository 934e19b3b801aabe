// The demo reader: any file handed to playback is read by the header reader and then replayed record by record,
// with the operations that take their answers from the recording called in between, as a game would.
#include "ScratchFile.h"
#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "base/KivException.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& ScratchFile() {
    static const std::string path = Scratch::MakeFile("demo_fuzz_");
    return path;
}

// One call of an operation that reads its answer from the recording.
void Access(Lumo::LumoAppBase& app, int which) {
    switch (which) {
    case 0: {
        int value = 0;
        app.RegistryReadInteger("Score", value);
        break;
    }
    case 1: {
        std::vector<std::string> keys;
        app.RegistryGetSubKeys("Players", keys);
        break;
    }
    case 2: {
        Lumo::Buffer buffer;
        app.ReadBufferFromFile("users.dat", buffer, false);
        break;
    }
    case 3:
        app.FileExists("users.dat", true);
        break;
    case 4: {
        Lumo::UniString text;
        app.DemoSyncUniString(text);
        break;
    }
    case 5:
        app.RegistryWriteInteger("Score", 1);
        break;
    case 6: {
        std::string text;
        app.RegistryReadString("Name", text);
        break;
    }
    case 7: {
        std::string text = "level";
        app.DemoSyncStdString(text);
        break;
    }
    case 8: {
        int value = 3;
        app.DemoSyncInt(value);
        bool flag = true;
        app.DemoSyncBool(flag);
        break;
    }
    case 9:
        app.DemoRecordString("marker");
        app.DemoRecordInt(7);
        break;
    case 10: {
        // Smaller than many recorded values: the copy must stop at the caller's buffer.
        uint8_t bytes[6];
        uint32_t length = sizeof bytes;
        app.RegistryReadBinary("Blob", bytes, &length);
        break;
    }
    case 11: {
        Lumo::UniString text;
        app.RegistryReadUniString("Title", text);
        bool flag = false;
        app.RegistryReadBoolean("Windowed", flag);
        break;
    }
    case 12:
        // The skip keys count back from the file's final update count.
        app.DemoPlaybackKey('4');
        app.DemoPlaybackKey('0');
        break;
    default: {
        Lumo::Buffer buffer;
        buffer.WriteLong(5);
        app.DemoSyncBuffer(buffer);
        app.RegistryEraseKey(Lumo::UniString("Players"));
        // Synchronised during playback: the answer comes from the recording and nothing is written.
        app.WriteBytesToFile(ScratchFile() + ".written", "x", 1, true);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    Lumo::LumoAppBase app;
    app.mRegKey = "Wexal\\Mervale";
    app.mDemoFileName = ScratchFile();
    std::string error;
    if (!app.ReadDemoHeader(error))
        return 0;
    app.mPlaying = true;
    try {
        app.ReadDemoScreenModeRecord();
        // Every pass stands for one update: its records are fed, then one operation reads from the stream.
        for (int pass = 0; pass < 4096 && !app.mShutdown; ++pass) {
            app.ReadDemoRecords();
            if (!app.mPlaying)
                break;
            Access(app, pass % 14);
            if (Lumo::DemoRecordStream(app).Ended())
                break;
            if (app.mUpdateCount != app.mDemoNextUpdate)
                ++app.mUpdateCount;
        }
    } catch (const Lumo::KivException&) {
        // A count that the recording cannot hold: damaged data, reported like any other.
    }
    return 0;
}
