// The record level of the application's demo stream: record kinds, starting a record while recording, and
// taking the next record's body during playback, with every count read back checked against what is left.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo {

class Buffer;
class LumoAppBase;

// Long-form record kinds (5 bits). The short form has two kinds of its own (1 bit).
enum DemoRecordKind {
    DEMO_MOUSE_MOVE = 0,
    DEMO_FOCUS = 1,
    DEMO_MINIMIZED = 2,
    DEMO_KEY_DOWN = 3,
    DEMO_KEY_UP = 4,
    DEMO_CHAR = 5,
    DEMO_CLOSE = 6,
    DEMO_MOUSE_ENTER = 7,
    DEMO_MOUSE_LEAVE = 8,
    DEMO_LOADING_DONE = 9,
    DEMO_REG_SUBKEYS = 10,
    DEMO_REG_READ = 11,
    DEMO_REG_WRITE = 12,
    DEMO_REG_ERASE_KEY = 13,
    DEMO_FILE_EXISTS = 14,
    DEMO_FILE_READ = 15,
    DEMO_FILE_WRITE = 16,
    DEMO_DATA = 18,
    DEMO_STRING = 19,
    DEMO_INT = 20,
    DEMO_WHEEL = 21,
    DEMO_SCREEN_MODE = 23,
    DEMO_PADDING = 31
};

enum DemoShortKind { DEMO_SHORT_MOUSE_NUDGE = 0, DEMO_SHORT_MOUSE_BUTTON = 1 };

class DemoRecordStream {
public:
    explicit DemoRecordStream(LumoAppBase& app) : mApp(app) {}

    // Recording: the header of a record at the current update count (with padding records before it when
    // the gap is 16 updates or more), then the form bit and the kind.
    void Begin(bool shortForm, int kind);

    // Playback: true when no further header can be read. The stream is used up, or what remains is the zero
    // padding of its last byte, which is too short for a header.
    bool Ended() const;
    // Playback: positions the stream at the body of the next record (the header the feed already read, or
    // the next one), which the calling operation reads. False when the operation must answer without the
    // recording: a close was replayed or the recording has ended.
    bool TakeRecord();

    bool ReadBit();
    void WriteBit(bool bit);
    uint32_t ReadLong();
    void WriteLong(uint32_t value);
    // A count of items each at least bitsPerItem long. One that cannot fit in what is left of the recording
    // is damaged data: KivException, before anything is allocated.
    uint32_t ReadCount(int bitsPerItem);
    // A 32-bit length and that many bytes.
    void ReadBytes(std::vector<uint8_t>& bytes);
    void WriteBytes(const void* bytes, uint32_t length);

    Buffer& Stream();

private:
    LumoAppBase& mApp;
};

} // namespace Lumo
