/*
 * Records and replays input as a demo file. While recording, input events and values the program
 * syncs become bit-packed records in mDemoBuffer: a 4-bit update delta, a short/long flag and a
 * kind, then a payload. WriteDemoFile then writes a header before the stream: magic, format
 * version, random seed, version text, marker block and final update count. ReadDemoHeader checks
 * such a file, reseeds the random generator and loads the stream; each update, ReadDemoRecords
 * applies the records now due, while the sync calls take back their own records. Reading and
 * writing share mDemoNextUpdate, mDemoNeedsHeader, mDemoIsShort, mDemoKind and the last mouse
 * position, so records must be read in the order they were written.
 */
#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "base/ByteOrder.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/SystemServices.h"
#include "platform/NativeDisplay.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Lumo {

namespace {

constexpr uint32_t kDemoMagic = 0x42BEEF78;
// Version 2 files carry a marker block, and ReadDemoHeader reads files below version 2 without
// one.
constexpr int32_t kDemoVersion = 2;
// The version text is compared over at most this many bytes; a longer one never matches.
constexpr uint32_t kMaxVersionBytes = 255;
const char kInvalidDemo[] = "Invalid demo file.";

// Least significant byte first, matching the LoadLE32 used when reading. Example: 0x01020304 is
// stored as 04 03 02 01.
void AppendLong(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Reads the header fields of the demo file from a byte block, never past its end.
class HeaderReader {
public:
    // Every read checks Left first and, when too few bytes remain, returns false without moving. A
    // truncated header therefore fails instead of reading past the vector, and Left never
    // underflows.
    HeaderReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    size_t Left() const { return mSize - mPos; }
    const uint8_t* Here() const { return mBytes + mPos; }
    bool Skip(size_t n) {
        if (n > Left())
            return false;
        mPos += n;
        return true;
    }
    bool Long(uint32_t& value) {
        if (Left() < 4)
            return false;
        value = LoadLE32(Here());
        mPos += 4;
        return true;
    }
    bool Short(uint32_t& value) {
        if (Left() < 2)
            return false;
        value = LoadLE16(Here());
        mPos += 2;
        return true;
    }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPos = 0;
};

// The record stream lives in a Buffer, whose bit positions are 32-bit: a larger file cannot be a demo.
constexpr size_t kMaxDemoFileBytes = size_t(INT32_MAX) / 8;

enum class FileRead { Ok, Missing, TooLarge };

// The file is read in 64 KiB chunks. Once the total would pass the limit it stops with TooLarge. A
// read error is reported as Missing, so the caller says the file was not found.
FileRead ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return FileRead::Missing;
    FileRead result = FileRead::Ok;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + n > kMaxDemoFileBytes) {
            result = FileRead::TooLarge;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (result == FileRead::Ok && std::ferror(file))
        result = FileRead::Missing;
    std::fclose(file);
    return result;
}

// The marker block: a count, then per marker a name (16-bit length and bytes) and an update count. Every marker
// takes at least 6 bytes, so a count that the block cannot hold is refused before anything is stored.
bool ParseMarkerBlock(const uint8_t* data, size_t length, std::list<DemoMarker>& markers) {
    // Each marker takes at least 6 bytes: a 2-byte length and a 4-byte count. Example: a count of
    // 3 with 16 bytes left needs 18 and is refused. The list is swapped in only after every marker
    // is read, so a failure leaves it unchanged.
    HeaderReader reader(data, length);
    uint32_t count = 0;
    // The product is formed in 64 bits so a count near 2^32 cannot overflow and slip past the
    // check.
    if (!reader.Long(count) || uint64_t(count) * 6 > reader.Left())
        return false;
    std::list<DemoMarker> read;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        if (!reader.Short(nameLength) || nameLength > reader.Left())
            return false;
        DemoMarker marker;
        marker.name.assign(reinterpret_cast<const char*>(reader.Here()), nameLength);
        // This cannot fail, because nameLength was checked against Left above.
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

} // namespace

// Only a recording run writes the file. The marker block is preceded by its byte length, so the
// reader can bound the marker parse and step over it. A buffer without data adds nothing. A failed
// write is only logged.
void LumoAppBase::WriteDemoFile() {
    if (!mRecording)
        return;
    std::vector<uint8_t> bytes;
    AppendLong(bytes, kDemoMagic);
    AppendLong(bytes, uint32_t(kDemoVersion));
    AppendLong(bytes, mRandomSeed);
    // The length is stored in 16 bits, so longer version text is cut to 0xFFFF bytes.
    // ReadDemoHeader refuses any length above 255, so a version text longer than that writes a
    // file that does not read back.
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

    // The final update count is the update count at writing time. Playback uses it for the
    // remaining-time overlay and for the skip keys.
    AppendLong(bytes, uint32_t(mUpdateCount));
    if (mDemoBuffer.Data())
        bytes.insert(bytes.end(), mDemoBuffer.Data(), mDemoBuffer.Data() + mDemoBuffer.ByteLength());

    PathWriteHook(mDemoFileName);
    if (!AtomicWriteFile(mDemoFileName, bytes.data(), bytes.size()))
        DebugLog("The demo file %s could not be written", mDemoFileName.c_str());
}

bool LumoAppBase::ReadDemoHeader(std::string& error) {
    std::vector<uint8_t> bytes;
    const FileRead read = ReadWholeFile(mDemoFileName, bytes);
    if (read != FileRead::Ok) {
        error = read == FileRead::Missing ? "Demo file not found: " + mDemoFileName : std::string(kInvalidDemo);
        return false;
    }
    HeaderReader reader(bytes.data(), bytes.size());
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t seed = 0;
    if (!reader.Long(magic) || magic != kDemoMagic || !reader.Long(version) || !reader.Long(seed)) {
        error = kInvalidDemo;
        return false;
    }
    // The random generator is reseeded as soon as the seed is read, even if a later check refuses
    // the file.
    mRandomSeed = seed;
    SeedRandom(seed);

    uint32_t versionLength = 0;
    if (!reader.Short(versionLength)) {
        error = kInvalidDemo;
        return false;
    }
    // Example: a stored length of 300 reads 255 bytes and is then refused, with those 255 shown in
    // the message. A file that ends early compares fewer bytes, so it no longer matches mVersion.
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
        // A marker block must leave at least one byte after it. Example: with 20 bytes left, the
        // block may be up to 15 bytes, which leaves 20 − 4 − 15 = 1 byte; that one byte is then
        // refused by the check for five bytes below.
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
    // State is replaced only after every check passes. The mouse position restarts at 0,0 because
    // nudge records are relative to the previous position.
    mDemoMarkers.swap(markers);
    mDemoFinalUpdate = int32_t(finalUpdate);
    mDemoBuffer.Clear();
    mDemoBuffer.Assign(reader.Here(), int32_t(reader.Left()));
    mDemoBuffer.ResetReadPos();
    mDemoNextUpdate = 0;
    mDemoNeedsHeader = true;
    mLastDemoMouseX = 0;
    mLastDemoMouseY = 0;
    return true;
}

// Example: update 40 with the next record update at 0 writes two padding records that move it to
// 15 and then 30, then the delta 10. The reader adds 15 + 15 + 10 = 40. A negative delta is
// written as 0. Only the delta of the record being started is written here.
void LumoAppBase::WriteDemoRecordHeader() {
    // The update delta has 4 bits; longer gaps are bridged by padding records of 15 updates each.
    while (int64_t(mUpdateCount) - mDemoNextUpdate >= 16) {
        mDemoBuffer.WriteBits(15, 4);
        mDemoNextUpdate += 15;
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(DEMO_PADDING, 5);
    }
    const int64_t delta = int64_t(mUpdateCount) - mDemoNextUpdate;
    mDemoBuffer.WriteBits(uint32_t(delta > 0 ? delta : 0), 4);
    mDemoNextUpdate = mUpdateCount;
}

bool LumoAppBase::ReadDemoRecordHeader() {
    // The header is read once per record, and the result tells whether that record is due now.
    // Example: after a padding record read at update 15, the next header moves the due update to
    // 30, so nothing more is applied until then.
    if (mDemoNeedsHeader) {
        // Past the last record the next record update stays where it is, so the replay stands still.
        if (DemoRecordStream(*this).Ended())
            return false;
        mDemoNextUpdate += mDemoBuffer.ReadBits(4, false);
        mDemoIsShort = mDemoBuffer.ReadBits(1, false) != 0;
        // The kind takes 1 bit in a short record and 5 bits in a long one.
        mDemoKind = mDemoBuffer.ReadBits(mDemoIsShort ? 1 : 5, false);
        mDemoNeedsHeader = false;
    }
    return mUpdateCount == mDemoNextUpdate;
}

void LumoAppBase::RecordDemoEvent(int type, int value, int x, int y) {
    switch (type) {
    case EVENT_WINDOW_STATE:
        DemoRecordStream(*this).Begin(false, DEMO_MINIMIZED);
        // A window-state value of 0 is stored as 1, which playback passes to SetMinimized as true.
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
        // A jump of 32 or more on either axis is stored as absolute 12-bit coordinates. Smaller
        // changes are stored as 6-bit deltas of −31 to 31, and an unchanged position writes
        // nothing. Example: (100,100) to (110,95) writes a nudge of 10, −5, while (100,100) to
        // (140,100) writes an absolute move.
        if (std::llabs(dx) >= 32 || std::llabs(dy) >= 32) {
            DemoRecordStream(*this).Begin(false, DEMO_MOUSE_MOVE);
            mDemoBuffer.WriteBits(uint32_t(x), 12);
            mDemoBuffer.WriteBits(uint32_t(y), 12);
        } else if (dx != 0 || dy != 0) {
            DemoRecordStream(*this).Begin(true, DEMO_SHORT_MOUSE_NUDGE);
            mDemoBuffer.WriteBits(uint32_t(dx), 6);
            mDemoBuffer.WriteBits(uint32_t(dy), 6);
        }
        if (type != EVENT_MOUSE_MOVE) {
            DemoRecordStream(*this).Begin(true, DEMO_SHORT_MOUSE_BUTTON);
            // The types up to EVENT_RBUTTON_DOUBLE are written as presses and the later ones as
            // releases, so this depends on the order of the event constants.
            mDemoBuffer.WriteBits(type <= EVENT_RBUTTON_DOUBLE ? 1 : 0, 1);
            mDemoBuffer.WriteBits(uint32_t(ClickCodeOfEvent(type)), 3);
        }
        mLastDemoMouseX = x;
        mLastDemoMouseY = y;
        break;
    }
    case EVENT_KEY_DOWN:
    case EVENT_ALT_KEY_DOWN:
        DemoRecordStream(*this).Begin(false, DEMO_KEY_DOWN);
        mDemoBuffer.WriteBits(uint32_t(value), 8);
        break;
    case EVENT_KEY_UP:
    case EVENT_ALT_KEY_UP:
        DemoRecordStream(*this).Begin(false, DEMO_KEY_UP);
        mDemoBuffer.WriteBits(uint32_t(value), 8);
        break;
    case EVENT_CHAR:
        DemoRecordStream(*this).Begin(false, DEMO_CHAR);
        mDemoBuffer.WriteBits(1, 1);
        mDemoBuffer.WriteBits(uint32_t(value), 16);
        break;
    case EVENT_CLOSE:
        DemoRecordStream(*this).Begin(false, DEMO_CLOSE);
        break;
    case EVENT_WHEEL:
        DemoRecordStream(*this).Begin(false, DEMO_WHEEL);
        // The wheel value is stored in notches of 120. Example: −240 is stored as −2 in 8 bits,
        // which playback reads back signed.
        mDemoBuffer.WriteBits(uint32_t(value / 120), 8);
        break;
    case EVENT_FOCUS:
        DemoRecordStream(*this).Begin(false, DEMO_FOCUS);
        mDemoBuffer.WriteBits(value != 0 ? 1 : 0, 1);
        break;
    default:
        break;
    }
}

void LumoAppBase::ReadDemoRecords() {
    if (!mPlaying || mShutdown)
        return;
    // All records due at this update are applied in order. The loop ends when the next record is
    // later, the stream ends, or a close record has shut the app down.
    while (mUpdateCount == mDemoNextUpdate && !DemoRecordStream(*this).Ended()) {
        if (!ReadDemoRecordHeader())
            break;
        mDemoNeedsHeader = true;
        if (mDemoIsShort) {
            // A short record that is not a nudge is a button record. Its 1-bit flag chooses press
            // or release at the last replayed position.
            if (mDemoKind == DEMO_SHORT_MOUSE_NUDGE) {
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
            case DEMO_MOUSE_MOVE:
                // An absolute move replaces the position, so later nudges add to it.
                mLastDemoMouseX = mDemoBuffer.ReadBits(12, false);
                mLastDemoMouseY = mDemoBuffer.ReadBits(12, false);
                mWidgetManager->MouseMove(mLastDemoMouseX, mLastDemoMouseY);
                break;
            case DEMO_FOCUS:
                mHasFocus = mDemoBuffer.ReadBits(1, false) != 0;
                SetFocusState();
                // Focus regained while full screen marks every widget dirty. Focus lost with a
                // link pending reports the link as opened.
                if (mHasFocus && !mWindowed)
                    mWidgetManager->MarkAllDirty();
                if (!mHasFocus && mLinkPending)
                    URLOpenSucceeded(mLinkAddress);
                break;
            case DEMO_MINIMIZED:
                SetMinimized(mDemoBuffer.ReadByte() != 0);
                break;
            case DEMO_KEY_DOWN:
                mWidgetManager->KeyDown(mDemoBuffer.ReadBits(8, false));
                break;
            case DEMO_KEY_UP:
                mWidgetManager->KeyUp(mDemoBuffer.ReadBits(8, false));
                break;
            case DEMO_CHAR: {
                const bool wide = mDemoBuffer.ReadBits(1, false) != 0;
                mWidgetManager->KeyChar(mDemoBuffer.ReadBits(wide ? 16 : 8, false));
                break;
            }
            case DEMO_CLOSE:
                Shutdown();
                break;
            case DEMO_MOUSE_ENTER:
                mMouseInWindow = true;
                EnforceCursor();
                break;
            case DEMO_MOUSE_LEAVE:
                mWidgetManager->MouseExit(mLastDemoMouseX, mLastDemoMouseY);
                mMouseInWindow = false;
                EnforceCursor();
                break;
            case DEMO_LOADING_DONE:
                mDemoLoadingComplete = true;
                break;
            case DEMO_WHEEL:
                mWidgetManager->MouseWheel(mDemoBuffer.ReadBits(8, true));
                break;
            case DEMO_SCREEN_MODE:
                // A screen-mode record met here is applied as well, in case
                // ReadDemoScreenModeRecord did not take it earlier.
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
    if (!mPlaying || DemoRecordStream(*this).Ended())
        return;
    // The next header is read even if its update is not yet due. Only a screen-mode record is
    // consumed at once; any other stays with its header read, and ReadDemoRecords uses it without
    // reading again.
    ReadDemoRecordHeader();
    // Anything else is left for the feed, which applies it at its own update count.
    if (mDemoIsShort || mDemoKind != DEMO_SCREEN_MODE)
        return;
    mDemoNeedsHeader = true;
    mWindowed = mDemoBuffer.ReadByte() != 0;
    mRefreshRate = mDemoBuffer.ReadByte();
}

void LumoAppBase::EndUnplayableDemo(const KivException& damage) {
    // Playback is switched off before the message appears, then the app ends with status 1.
    mPlaying = false;
    Popup(damage.GetMessage().ToStdString(), false);
    TerminateApp(1);
}

void LumoAppBase::DemoRecordScreenMode() {
    // The refresh rate is taken from the display even when not recording. Only its low 8 bits are
    // written.
    if (mDisplay)
        mRefreshRate = mDisplay->mRefreshRate;
    if (!mRecording)
        return;
    DemoRecordStream(*this).Begin(false, DEMO_SCREEN_MODE);
    mDemoBuffer.WriteByte(mWindowed ? 1 : 0);
    mDemoBuffer.WriteByte(uint8_t(mRefreshRate));
}

void LumoAppBase::DemoSyncBuffer(Buffer& buffer) {
    // While recording, the buffer's bytes go into a data record. While playing, the bytes of the
    // next record that TakeRecord gives replace the buffer's content. Otherwise the buffer is left
    // as it is.
    if (mRecording) {
        DemoRecordStream(*this).Begin(false, DEMO_DATA);
        DemoRecordStream(*this).WriteBytes(buffer.Data(), uint32_t(buffer.ByteLength()));
    } else if (mPlaying && DemoRecordStream(*this).TakeRecord()) {
        std::vector<uint8_t> bytes;
        DemoRecordStream(*this).ReadBytes(bytes);
        buffer.Clear();
        buffer.WriteBytes(bytes.data(), int32_t(bytes.size()));
    }
}

void LumoAppBase::DemoSyncStdString(std::string& value) {
    if (!mRecording && !mPlaying)
        return;
    // The value round-trips through a scratch buffer. While recording it comes back unchanged;
    // while playing, the recorded value replaces the live one.
    Buffer buffer;
    buffer.WriteString(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadString();
}

void LumoAppBase::DemoSyncUniString(UniString& value) {
    if (!mRecording && !mPlaying)
        return;
    Buffer buffer;
    // A flag chooses UTF-8 text for wide strings and plain bytes for the others. The flag read
    // back decides the form of the resulting value.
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
    // The value is recorded only. Playback takes the record and skips its content without changing
    // anything, which keeps the stream aligned.
    if (mRecording) {
        DemoRecordStream(*this).Begin(false, DEMO_STRING);
        mDemoBuffer.WriteString(value);
    } else if (mPlaying && DemoRecordStream(*this).TakeRecord()) {
        mDemoBuffer.ReadString();
    }
}

void LumoAppBase::DemoRecordInt(int value) {
    if (mRecording) {
        DemoRecordStream(*this).Begin(false, DEMO_INT);
        mDemoBuffer.WriteBits(uint32_t(value), 32);
    } else if (mPlaying && DemoRecordStream(*this).TakeRecord()) {
        mDemoBuffer.ReadBits(32, false);
    }
}

void LumoAppBase::AddDemoMarker(const std::string& name) {
    // During playback, any marker reached ends a skip started with 'M'. While recording, the
    // marker's name is stored with the current update count.
    if (mPlaying)
        mSkipToNextMarker = false;
    if (mRecording)
        mDemoMarkers.push_back(DemoMarker{name, mUpdateCount});
}

void LumoAppBase::DemoPlaybackKey(int character) {
    // Time back from the end of the recording for the keys "4" to "9", in ms.
    static const int32_t kSkipBackMs[] = {120000, 90000, 60000, 30000, 10000, 5000};
    switch (character) {
    // "+" and "−" scale the speed by 1.5, so 1 becomes 1.5 and then 2.25. "=" restores normal
    // speed and "0" skips to the final update.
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
    case '9': {
        // The final update count comes from the file: the difference is held to the int range.
        const int64_t target =
            int64_t(mDemoFinalUpdate) - kSkipBackMs[character - '4'] / (mFrameTime > 0 ? mFrameTime : 1);
        mSkipTarget = int32_t(std::max<int64_t>(target, INT32_MIN));
        break;
    }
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
        // The clock and accumulator are reset, so time spent paused is not caught up after
        // resuming.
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
    // Each volume is handled on its own: a non-zero volume is saved and set to 0, and a zero
    // volume is restored from its saved value. If only one was 0, one press mutes the other and
    // restores it.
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
    // This returns false when no skip is active, undoing the fast-forward mute at that point:
    // sounds started during the skip are stopped before unmuting.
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

    // Sound is muted unless this is a single step with a redraw.
    if (!mFastForwardMuted && !mRedrawDuringSkip) {
        mFastForwardMuted = true;
        Mute(true);
    }
    if (!mSkipRedrawTimeSet) {
        mSkipRedrawTimeSet = true;
        mLastSkipRedrawTime = GetTicksMs();
    }
    // The clock is reset on each pass, so only the frames DoUpdateFrames runs advance the demo.
    // The loop ends on a redraw, when no update ran, or when the target is reached.
    for (;;) {
        mLastClock = GetTimerMs();
        mTimeAccumulator = 0;
        const bool ran = DoUpdateFrames();
        UpdateFramesF(1.0f);
        const uint32_t now = GetTicksMs();
        // At least one frame a second shows how far the skip has come.
        if (MsSince(now, mLastSkipRedrawTime) > 999 || mRedrawDuringSkip) {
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
