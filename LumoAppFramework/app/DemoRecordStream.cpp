/*
 * Bit-level reading and writing of demo records over the application's demo buffer. While
 * recording, Begin has the application write the record header and then appends the form bit and
 * the kind: 1 bit for the short form, 5 for the long. During playback, TakeRecord refuses once a
 * close was replayed or the stream has ended. Otherwise it calls ReadDemoRecordHeader and then
 * sets mDemoNeedsHeader for the record after it. Ended peeks at the next form bit without moving
 * the read position, and ReadCount rejects any count that needs more bits than are left.
 */
#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/KivException.h"

namespace Lumo {

namespace {

// A header is a 4-bit update delta, the form bit and a kind of 1 (short form) or 5 (long form) bits.
constexpr int kDeltaBits = 4;
// A short header is 4 + 1 + 1 = 6 bits; a long one is 4 + 1 + 5 = 10 bits.
constexpr int kShortHeaderBits = kDeltaBits + 1 + 1;
constexpr int kLongHeaderBits = kDeltaBits + 1 + 5;

// Kept in 64 bits so that ReadCount's product of count and item size cannot overflow when compared
// with it.
int64_t BitsLeft(const Buffer& buffer) {
    return int64_t(buffer.BitLength()) - buffer.ReadPos();
}

} // namespace

Buffer& DemoRecordStream::Stream() {
    return mApp.mDemoBuffer;
}

void DemoRecordStream::Begin(bool shortForm, int kind) {
    mApp.WriteDemoRecordHeader();
    WriteBit(shortForm);
    Stream().WriteBits(uint32_t(kind), shortForm ? 1 : 5);
}

bool DemoRecordStream::Ended() const {
    // A header already read means a record body is pending, so the stream has not ended.
    if (!mApp.mDemoNeedsHeader)
        return false;
    const Buffer& stream = mApp.mDemoBuffer;
    const int64_t left = BitsLeft(stream);
    // Fewer than 6 bits cannot hold even a short header.
    if (left < kShortHeaderBits)
        return true;
    // The form bit follows the 4-bit delta, and bits within a byte count from the least
    // significant. For example, read position 13 puts the form bit at bit 17, which is byte 2,
    // shift 1.
    const int64_t formBit = int64_t(stream.ReadPos()) + kDeltaBits;
    const bool shortForm = (stream.Data()[formBit / 8] >> (formBit % 8) & 1) != 0;
    // A set form bit is the short form and needs 6 bits; a clear one needs 10. With 8 bits left
    // and the bit clear, the rest is padding and the stream has ended.
    return left < (shortForm ? kShortHeaderBits : kLongHeaderBits);
}

bool DemoRecordStream::TakeRecord() {
    // After a replayed close no further record is handed out.
    if (mApp.mCloseSeen || Ended())
        return false;
    mApp.ReadDemoRecordHeader();
    // The next Ended or TakeRecord treats the following bits as a new header.
    mApp.mDemoNeedsHeader = true;
    return true;
}

bool DemoRecordStream::ReadBit() {
    return Stream().ReadBits(1, false) != 0;
}

void DemoRecordStream::WriteBit(bool bit) {
    Stream().WriteBits(bit ? 1 : 0, 1);
}

uint32_t DemoRecordStream::ReadLong() {
    return uint32_t(Stream().ReadBits(32, false));
}

void DemoRecordStream::WriteLong(uint32_t value) {
    Stream().WriteBits(value, 32);
}

uint32_t DemoRecordStream::ReadCount(int bitsPerItem) {
    const uint32_t count = ReadLong();
    // For example, a count of 1000 at 8 bits per item needs 8000 bits; with 4000 bits left this
    // throws before anything is allocated.
    if (int64_t(count) * bitsPerItem > BitsLeft(Stream()))
        ThrowKivException("Damaged demo file: a count of %u does not fit in the recording", count);
    return count;
}

void DemoRecordStream::ReadBytes(std::vector<uint8_t>& bytes) {
    // The count is checked before the resize, so a damaged length cannot force a huge allocation.
    bytes.resize(ReadCount(8));
    for (uint8_t& byte : bytes)
        byte = Stream().ReadByte();
}

void DemoRecordStream::WriteBytes(const void* bytes, uint32_t length) {
    // The 32-bit length goes before the bytes, the layout that ReadBytes reads back.
    WriteLong(length);
    Stream().WriteBytes(bytes, int32_t(length));
}

} // namespace Lumo
