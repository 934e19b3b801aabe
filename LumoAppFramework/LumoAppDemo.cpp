#include "DebugTrace.h"
#include "FileUtils.h"
#include "KivException.h"
#include "LumoAppBase.h"
#include "NativeDisplay.h"
#include "SystemServices.h"
#include "audio/SoundManager.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Lumo {

namespace {

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr int32_t kDemoVersion = 2;
// The version text is compared over at most this many bytes; a longer one never matches.
constexpr uint32_t kMaxVersionBytes = 255;
const char kInvalidDemo[] = "Invalid demo file.";

// Long-form record kinds.
enum DemoKind {
    KIND_MOUSE_MOVE = 0,
    KIND_FOCUS = 1,
    KIND_MINIMIZED = 2,
    KIND_KEY_DOWN = 3,
    KIND_KEY_UP = 4,
    KIND_CHAR = 5,
    KIND_CLOSE = 6,
    KIND_MOUSE_ENTER = 7,
    KIND_MOUSE_LEAVE = 8,
    KIND_LOADING_DONE = 9,
    KIND_REG_SUBKEYS = 10,
    KIND_REG_READ = 11,
    KIND_REG_WRITE = 12,
    KIND_REG_ERASE_KEY = 13,
    KIND_FILE_EXISTS = 14,
    KIND_FILE_READ = 15,
    KIND_FILE_WRITE = 16,
    KIND_DATA = 18,
    KIND_STRING = 19,
    KIND_INT = 20,
    KIND_WHEEL = 21,
    KIND_SCREEN_MODE = 23,
    KIND_PADDING = 31
};

// Short-form record kinds.
enum DemoShortKind { SHORT_MOUSE_NUDGE = 0, SHORT_MOUSE_BUTTON = 1 };

// A record header is the 4-bit delta, the form bit and a kind of 1 (short) or 5 (long) bits.
constexpr int kDeltaBits = 4;
constexpr int kShortHeaderBits = kDeltaBits + 1 + 1;
constexpr int kLongHeaderBits = kDeltaBits + 1 + 5;

int64_t BitsLeft(const Buffer& buffer) {
    return int64_t(buffer.BitLength()) - buffer.ReadPos();
}

bool BitAt(const Buffer& buffer, int64_t position) {
    return (buffer.Data()[position / 8] >> (position % 8) & 1) != 0;
}

void AppendLong(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Reads the header fields of the demo file from a byte block, never past its end.
class HeaderReader {
public:
    explicit HeaderReader(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}

    size_t Left() const { return mBytes.size() - mPos; }
    const uint8_t* Here() const { return mBytes.data() + mPos; }
    bool Skip(size_t n) {
        if (n > Left())
            return false;
        mPos += n;
        return true;
    }
    bool Long(uint32_t& value) {
        if (Left() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(mBytes[mPos + size_t(i)]) << (8 * i);
        mPos += 4;
        return true;
    }
    bool Short(uint32_t& value) {
        if (Left() < 2)
            return false;
        value = uint32_t(mBytes[mPos]) | uint32_t(mBytes[mPos + 1]) << 8;
        mPos += 2;
        return true;
    }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos = 0;
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The marker block: a count, then per marker a name (16-bit length and bytes) and an update count. Every marker
// takes at least 6 bytes, so a count that the block cannot hold is refused before anything is stored.
bool ParseMarkerBlock(const uint8_t* data, size_t length, std::list<DemoMarker>& markers) {
    std::vector<uint8_t> block(data, data + length);
    HeaderReader reader(block);
    uint32_t count = 0;
    if (!reader.Long(count) || uint64_t(count) * 6 > reader.Left())
        return false;
    std::list<DemoMarker> read;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        if (!reader.Short(nameLength) || nameLength > reader.Left())
            return false;
        DemoMarker marker;
        marker.name.assign(reinterpret_cast<const char*>(reader.Here()), nameLength);
        reader.Skip(nameLength);
        uint32_t update = 0;
        if (!reader.Long(update))
            return false;
        marker.updateCount = int32_t(update);
        read.push_back(marker);
    }
    markers.swap(read);
    return true;
}

// Shared steps of the demo machinery. They work on the application's public demo fields.
struct DemoStream {
    // Starts a record at the current update count: header with padding, then the form bit and the kind.
    static void Begin(LumoAppBase& app, bool shortForm, int kind) {
        app.WriteDemoRecordHeader();
        app.mDemoBuffer.WriteBits(shortForm ? 1 : 0, 1);
        app.mDemoBuffer.WriteBits(uint32_t(kind), shortForm ? 1 : 5);
    }

    // True when no further record header can be read: the stream is used up, and what remains of its last
    // byte is too short to hold a header (it is the zero padding of the last byte).
    static bool Ended(const LumoAppBase& app) {
        if (!app.mDemoNeedsHeader)
            return false;
        const Buffer& stream = app.mDemoBuffer;
        const int64_t left = BitsLeft(stream);
        if (left < kShortHeaderBits)
            return true;
        const bool shortForm = BitAt(stream, stream.ReadPos() + kDeltaBits);
        return left < (shortForm ? kShortHeaderBits : kLongHeaderBits);
    }

    // During playback, positions the stream at the payload of the next record, which the calling operation
    // consumes. False when the operation must answer without the recording: a close was seen or the
    // recording has ended.
    static bool TakeRecord(LumoAppBase& app) {
        if (app.mCloseSeen || Ended(app))
            return false;
        app.ReadDemoRecordHeader();
        app.mDemoNeedsHeader = true;
        return true;
    }

    // A count read from the stream, refused (KivException) when the items it announces, each at least
    // bitsPerItem long, cannot fit in what is left of the stream.
    static uint32_t Count(LumoAppBase& app, int bitsPerItem, const char* what) {
        const uint32_t count = uint32_t(app.mDemoBuffer.ReadBits(32, false));
        if (int64_t(count) * bitsPerItem > BitsLeft(app.mDemoBuffer))
            ThrowKivException("Damaged demo file: %s of %u does not fit in the recording", what, count);
        return count;
    }

    static void ReadBytes(LumoAppBase& app, std::vector<uint8_t>& bytes) {
        const uint32_t length = Count(app, 8, "a data length");
        bytes.resize(length);
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = app.mDemoBuffer.ReadByte();
    }

    static void WriteBytes(LumoAppBase& app, const void* bytes, uint32_t length) {
        app.mDemoBuffer.WriteBits(length, 32);
        app.mDemoBuffer.WriteBytes(bytes, int32_t(length));
    }
};

} // namespace

void LumoAppBase::WriteDemoFile() {
    if (!mRecording)
        return;
    std::vector<uint8_t> bytes;
    AppendLong(bytes, kDemoMagic);
    AppendLong(bytes, uint32_t(kDemoVersion));
    AppendLong(bytes, mRandomSeed);
    const size_t versionLength = mVersion.size() < 0xFFFF ? mVersion.size() : 0xFFFF;
    bytes.push_back(uint8_t(versionLength));
    bytes.push_back(uint8_t(versionLength >> 8));
    bytes.insert(bytes.end(), mVersion.begin(), mVersion.begin() + std::ptrdiff_t(versionLength));

    Buffer markers;
    markers.WriteLong(int32_t(mDemoMarkers.size()));
    for (const DemoMarker& marker : mDemoMarkers) {
        markers.WriteString(marker.name);
        markers.WriteLong(marker.updateCount);
    }
    AppendLong(bytes, uint32_t(markers.ByteLength()));
    if (markers.Data())
        bytes.insert(bytes.end(), markers.Data(), markers.Data() + markers.ByteLength());

    AppendLong(bytes, uint32_t(mUpdateCount));
    if (mDemoBuffer.Data())
        bytes.insert(bytes.end(), mDemoBuffer.Data(), mDemoBuffer.Data() + mDemoBuffer.ByteLength());

    PathWriteHook(mDemoFileName);
    if (!AtomicWriteFile(mDemoFileName, bytes.data(), bytes.size()))
        DebugLog("The demo file %s could not be written", mDemoFileName.c_str());
}

bool LumoAppBase::ReadDemoHeader(std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(mDemoFileName, bytes)) {
        error = "Demo file not found: " + mDemoFileName;
        return false;
    }
    HeaderReader reader(bytes);
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t seed = 0;
    if (!reader.Long(magic) || magic != kDemoMagic || !reader.Long(version) || !reader.Long(seed)) {
        error = kInvalidDemo;
        return false;
    }
    mRandomSeed = seed;
    SeedRandom(seed);

    uint32_t versionLength = 0;
    if (!reader.Short(versionLength)) {
        error = kInvalidDemo;
        return false;
    }
    const size_t compared = std::min<size_t>(std::min<uint32_t>(versionLength, kMaxVersionBytes), reader.Left());
    const std::string fileVersion(reinterpret_cast<const char*>(reader.Here()), compared);
    reader.Skip(compared);
    if (versionLength > kMaxVersionBytes || fileVersion != mVersion) {
        error = "This demo file appears to be for '" + fileVersion + "'";
        return false;
    }

    int64_t left = int64_t(reader.Left());
    std::list<DemoMarker> markers;
    if (int32_t(version) >= 2) {
        uint32_t markerBytes = 0;
        if (!reader.Long(markerBytes) || int64_t(markerBytes) >= left - 4 ||
            !ParseMarkerBlock(reader.Here(), markerBytes, markers)) {
            error = kInvalidDemo;
            return false;
        }
        reader.Skip(markerBytes);
        left -= 4 + int64_t(markerBytes);
    }

    // The final update count and a stream of at least one byte.
    uint32_t finalUpdate = 0;
    if (left < 5 || !reader.Long(finalUpdate)) {
        error = kInvalidDemo;
        return false;
    }
    mDemoMarkers.swap(markers);
    mDemoFinalUpdate = int32_t(finalUpdate);
    mDemoBuffer.Clear();
    mDemoBuffer.Assign(reader.Here(), int32_t(std::min<size_t>(reader.Left(), INT32_MAX)));
    mDemoBuffer.ResetReadPos();
    mDemoNextUpdate = 0;
    mDemoNeedsHeader = true;
    mLastDemoMouseX = 0;
    mLastDemoMouseY = 0;
    return true;
}

void LumoAppBase::WriteDemoRecordHeader() {
    while (int64_t(mUpdateCount) - mDemoNextUpdate >= 16) {
        mDemoBuffer.WriteBits(15, kDeltaBits);
        mDemoNextUpdate += 15;
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(KIND_PADDING, 5);
    }
    const int64_t delta = int64_t(mUpdateCount) - mDemoNextUpdate;
    mDemoBuffer.WriteBits(uint32_t(delta > 0 ? delta : 0), kDeltaBits);
    mDemoNextUpdate = mUpdateCount;
}

bool LumoAppBase::ReadDemoRecordHeader() {
    if (mDemoNeedsHeader) {
        if (DemoStream::Ended(*this))
            return false;
        mDemoNextUpdate += mDemoBuffer.ReadBits(kDeltaBits, false);
        mDemoIsShort = mDemoBuffer.ReadBits(1, false) != 0;
        mDemoKind = mDemoBuffer.ReadBits(mDemoIsShort ? 1 : 5, false);
        mDemoNeedsHeader = false;
    }
    return mUpdateCount == mDemoNextUpdate;
}

void LumoAppBase::RecordDemoEvent(int type, int value, int x, int y) {
    switch (type) {
    case EVENT_WINDOW_STATE:
        DemoStream::Begin(*this, false, KIND_MINIMIZED);
        mDemoBuffer.WriteByte(value == 0 ? 1 : 0);
        break;
    case EVENT_LBUTTON_DOWN:
    case EVENT_RBUTTON_DOWN:
    case EVENT_MBUTTON_DOWN:
    case EVENT_LBUTTON_DOUBLE:
    case EVENT_RBUTTON_DOUBLE:
    case EVENT_LBUTTON_UP:
    case EVENT_RBUTTON_UP:
    case EVENT_MBUTTON_UP:
    case EVENT_MOUSE_MOVE: {
        const int64_t dx = int64_t(x) - mLastDemoMouseX;
        const int64_t dy = int64_t(y) - mLastDemoMouseY;
        if (std::llabs(dx) >= 32 || std::llabs(dy) >= 32) {
            DemoStream::Begin(*this, false, KIND_MOUSE_MOVE);
            mDemoBuffer.WriteBits(uint32_t(x), 12);
            mDemoBuffer.WriteBits(uint32_t(y), 12);
        } else if (dx != 0 || dy != 0) {
            DemoStream::Begin(*this, true, SHORT_MOUSE_NUDGE);
            mDemoBuffer.WriteBits(uint32_t(dx), 6);
            mDemoBuffer.WriteBits(uint32_t(dy), 6);
        }
        if (type != EVENT_MOUSE_MOVE) {
            // Click codes by event type, from left button down to middle button up.
            static const int kClickCodes[] = {1, -1, 3, 2, -2, 1, -1, 3};
            DemoStream::Begin(*this, true, SHORT_MOUSE_BUTTON);
            mDemoBuffer.WriteBits(type <= EVENT_RBUTTON_DOUBLE ? 1 : 0, 1);
            mDemoBuffer.WriteBits(uint32_t(kClickCodes[type - EVENT_LBUTTON_DOWN]), 3);
        }
        mLastDemoMouseX = x;
        mLastDemoMouseY = y;
        break;
    }
    case EVENT_KEY_DOWN:
    case EVENT_ALT_KEY_DOWN:
        DemoStream::Begin(*this, false, KIND_KEY_DOWN);
        mDemoBuffer.WriteBits(uint32_t(value), 8);
        break;
    case EVENT_KEY_UP:
    case EVENT_ALT_KEY_UP:
        DemoStream::Begin(*this, false, KIND_KEY_UP);
        mDemoBuffer.WriteBits(uint32_t(value), 8);
        break;
    case EVENT_CHAR:
        DemoStream::Begin(*this, false, KIND_CHAR);
        mDemoBuffer.WriteBits(1, 1);
        mDemoBuffer.WriteBits(uint32_t(value), 16);
        break;
    case EVENT_CLOSE:
        DemoStream::Begin(*this, false, KIND_CLOSE);
        break;
    case EVENT_WHEEL:
        DemoStream::Begin(*this, false, KIND_WHEEL);
        mDemoBuffer.WriteBits(uint32_t(value / 120), 8);
        break;
    case EVENT_FOCUS:
        DemoStream::Begin(*this, false, KIND_FOCUS);
        mDemoBuffer.WriteBits(value != 0 ? 1 : 0, 1);
        break;
    default:
        break;
    }
}

void LumoAppBase::ReadDemoRecords() {
    if (!mPlaying || mShutdown)
        return;
    while (mUpdateCount == mDemoNextUpdate && !DemoStream::Ended(*this)) {
        if (!ReadDemoRecordHeader())
            break;
        mDemoNeedsHeader = true;
        if (mDemoIsShort) {
            if (mDemoKind == SHORT_MOUSE_NUDGE) {
                mLastDemoMouseX += mDemoBuffer.ReadBits(6, true);
                mLastDemoMouseY += mDemoBuffer.ReadBits(6, true);
                mWidgetManager->MouseMove(mLastDemoMouseX, mLastDemoMouseY);
                mCursorNeedsPresent = true;
            } else {
                const bool down = mDemoBuffer.ReadBits(1, false) != 0;
                const int clickCode = mDemoBuffer.ReadBits(3, true);
                if (down)
                    mWidgetManager->MouseDown(mLastDemoMouseX, mLastDemoMouseY, clickCode);
                else
                    mWidgetManager->MouseUp(mLastDemoMouseX, mLastDemoMouseY, clickCode);
            }
        } else {
            switch (mDemoKind) {
            case KIND_MOUSE_MOVE:
                mLastDemoMouseX = mDemoBuffer.ReadBits(12, false);
                mLastDemoMouseY = mDemoBuffer.ReadBits(12, false);
                mWidgetManager->MouseMove(mLastDemoMouseX, mLastDemoMouseY);
                break;
            case KIND_FOCUS:
                mHasFocus = mDemoBuffer.ReadBits(1, false) != 0;
                SetFocusState();
                if (mHasFocus && !mWindowed)
                    mWidgetManager->MarkAllDirty();
                if (!mHasFocus && mLinkPending)
                    URLOpenSucceeded(mLinkAddress);
                break;
            case KIND_MINIMIZED:
                SetMinimized(mDemoBuffer.ReadByte() != 0);
                break;
            case KIND_KEY_DOWN:
                mWidgetManager->KeyDown(mDemoBuffer.ReadBits(8, false));
                break;
            case KIND_KEY_UP:
                mWidgetManager->KeyUp(mDemoBuffer.ReadBits(8, false));
                break;
            case KIND_CHAR: {
                const bool wide = mDemoBuffer.ReadBits(1, false) != 0;
                mWidgetManager->KeyChar(mDemoBuffer.ReadBits(wide ? 16 : 8, false));
                break;
            }
            case KIND_CLOSE:
                Shutdown();
                break;
            case KIND_MOUSE_ENTER:
                mMouseInWindow = true;
                EnforceCursor();
                break;
            case KIND_MOUSE_LEAVE:
                mWidgetManager->MouseExit(mLastDemoMouseX, mLastDemoMouseY);
                mMouseInWindow = false;
                EnforceCursor();
                break;
            case KIND_LOADING_DONE:
                mDemoLoadingComplete = true;
                break;
            case KIND_WHEEL:
                mWidgetManager->MouseWheel(mDemoBuffer.ReadBits(8, true));
                break;
            case KIND_SCREEN_MODE:
                mWindowed = mDemoBuffer.ReadByte() != 0;
                mRefreshRate = mDemoBuffer.ReadByte();
                break;
            default:
                // The kinds that their own operations read back (10 to 20), padding and unknown kinds: the
                // header is consumed and nothing else is read.
                break;
            }
        }
        if (mShutdown)
            break;
    }
}

void LumoAppBase::ReadDemoScreenModeRecord() {
    if (!mPlaying || DemoStream::Ended(*this))
        return;
    ReadDemoRecordHeader();
    // Anything else is left for the feed, which applies it at its own update count.
    if (mDemoIsShort || mDemoKind != KIND_SCREEN_MODE)
        return;
    mDemoNeedsHeader = true;
    mWindowed = mDemoBuffer.ReadByte() != 0;
    mRefreshRate = mDemoBuffer.ReadByte();
}

void LumoAppBase::DemoRecordScreenMode() {
    if (mDisplay)
        mRefreshRate = mDisplay->mRefreshRate;
    if (!mRecording)
        return;
    DemoStream::Begin(*this, false, KIND_SCREEN_MODE);
    mDemoBuffer.WriteByte(mWindowed ? 1 : 0);
    mDemoBuffer.WriteByte(uint8_t(mRefreshRate));
}

void LumoAppBase::DemoSyncBuffer(Buffer& buffer) {
    if (mRecording) {
        DemoStream::Begin(*this, false, KIND_DATA);
        DemoStream::WriteBytes(*this, buffer.Data(), uint32_t(buffer.ByteLength()));
    } else if (mPlaying && DemoStream::TakeRecord(*this)) {
        std::vector<uint8_t> bytes;
        DemoStream::ReadBytes(*this, bytes);
        buffer.Clear();
        buffer.WriteBytes(bytes.data(), int32_t(bytes.size()));
    }
}

void LumoAppBase::DemoSyncStdString(std::string& value) {
    if (!mRecording && !mPlaying)
        return;
    Buffer buffer;
    buffer.WriteString(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadString();
}

void LumoAppBase::DemoSyncUniString(UniString& value) {
    if (!mRecording && !mPlaying)
        return;
    Buffer buffer;
    buffer.WriteBool(value.IsWide());
    if (value.IsWide())
        buffer.WriteUtf8Text(value);
    else
        buffer.WriteString(value.Bytes());
    DemoSyncBuffer(buffer);
    if (buffer.ReadBool())
        value = buffer.ReadUtf8Text();
    else
        value = UniString(buffer.ReadString());
}

void LumoAppBase::DemoSyncInt(int& value) {
    if (!mRecording && !mPlaying)
        return;
    Buffer buffer;
    buffer.WriteLong(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadLong();
}

void LumoAppBase::DemoSyncBool(bool& value) {
    if (!mRecording && !mPlaying)
        return;
    Buffer buffer;
    buffer.WriteBool(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadBool();
}

void LumoAppBase::DemoRecordString(const std::string& value) {
    if (mRecording) {
        DemoStream::Begin(*this, false, KIND_STRING);
        mDemoBuffer.WriteString(value);
    } else if (mPlaying && DemoStream::TakeRecord(*this)) {
        mDemoBuffer.ReadString();
    }
}

void LumoAppBase::DemoRecordInt(int value) {
    if (mRecording) {
        DemoStream::Begin(*this, false, KIND_INT);
        mDemoBuffer.WriteBits(uint32_t(value), 32);
    } else if (mPlaying && DemoStream::TakeRecord(*this)) {
        mDemoBuffer.ReadBits(32, false);
    }
}

void LumoAppBase::AddDemoMarker(const std::string& name) {
    if (mPlaying)
        mSkipToNextMarker = false;
    if (mRecording)
        mDemoMarkers.push_back(DemoMarker{name, mUpdateCount});
}

void LumoAppBase::DemoPlaybackKey(int character) {
    // Time back from the end of the recording for the keys "4" to "9", in ms.
    static const int32_t kSkipBackMs[] = {120000, 90000, 60000, 30000, 10000, 5000};
    switch (character) {
    case '+':
        mUpdateMultiplier *= 1.5;
        break;
    case '-':
        mUpdateMultiplier /= 1.5;
        break;
    case '=':
        mUpdateMultiplier = 1.0;
        break;
    case '0':
        mSkipTarget = mDemoFinalUpdate;
        break;
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        mSkipTarget = mDemoFinalUpdate - kSkipBackMs[character - '4'] / (mFrameTime > 0 ? mFrameTime : 1);
        break;
    case 'M':
    case 'm':
        mSkipToNextMarker = true;
        break;
    case 'N':
    case 'n':
        mSkipTarget = mUpdateCount + 1;
        mRedrawDuringSkip = true;
        break;
    case 'P':
    case 'p':
        mDemoPaused = !mDemoPaused;
        mLastClock = GetTimerMs();
        mTimeAccumulator = 0;
        break;
    case 'S':
    case 's':
        DemoToggleSound();
        break;
    default:
        break;
    }
}

void LumoAppBase::DemoToggleSound() {
    if (GetMusicVolume() != 0) {
        mSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
    } else {
        SetMusicVolume(mSavedMusicVolume);
    }
    if (GetSfxVolume() != 0) {
        mSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
    } else {
        SetSfxVolume(mSavedSfxVolume);
    }
}

bool LumoAppBase::DemoFastForward() {
    auto skipping = [this]() { return mUpdateCount < mSkipTarget || mSkipToNextMarker; };
    if (!skipping()) {
        if (mFastForwardMuted) {
            mFastForwardMuted = false;
            if (mSoundManager)
                mSoundManager->StopAllSounds();
            Unmute(true);
        }
        return false;
    }

    if (!mFastForwardMuted && !mRedrawDuringSkip) {
        mFastForwardMuted = true;
        Mute(true);
    }
    if (!mSkipRedrawTimeSet) {
        mSkipRedrawTimeSet = true;
        mLastSkipRedrawTime = GetTicksMs();
    }
    for (;;) {
        mLastClock = GetTimerMs();
        mTimeAccumulator = 0;
        const bool ran = DoUpdateFrames();
        UpdateFramesF(1.0f);
        const uint32_t now = GetTicksMs();
        // At least one frame a second shows how far the skip has come.
        if (int32_t(now - mLastSkipRedrawTime) > 999 || mRedrawDuringSkip) {
            mRedrawDuringSkip = false;
            mLastSkipRedrawTime = now;
            Redraw(false);
            break;
        }
        if (!ran || !skipping())
            break;
    }
    return true;
}

int DemoNumberOffset(const std::string&, int, int) {
    return 0;
}

} // namespace Lumo
