// MD5 (RFC 1321) over a streaming context, HMAC-MD5 on top of it, and the program's data signature.
#include "base/Md5.h"

#include "base/ByteOrder.h"
#include "base/SignatureKey.h"

#include <cstdio>
#include <cstring>

namespace Lumo {

namespace {

inline uint32_t RotateLeft(uint32_t x, int n) {
    // n is always one of the kRotation values, between 4 and 23, so neither shift reaches 32 bits.
    return (x << n) | (x >> (32 - n));
}

// The per-step sine constants and rotations of RFC 1321, in step order.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kRotation[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                               14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                               4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    // The block is read as sixteen little-endian words whatever the host byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLE32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int k;
        // Each group of sixteen steps has its own mixing function and word order. In the second
        // group, for example, word (5i + 1) mod 16 is used, so step 16 takes word 1 and step 17
        // takes word 6.
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        // The four working words rotate one place per step, and the new value goes into b.
        uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kRotation[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding this block's result to the incoming state chains the blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5Context* context) {
    context->countLow = 0;
    context->countHigh = 0;
    context->state[0] = 0x67452301u;
    context->state[1] = 0xEFCDAB89u;
    context->state[2] = 0x98BADCFEu;
    context->state[3] = 0x10325476u;
    std::memset(context->block, 0, sizeof(context->block));
}

void MD5Update(MD5Context* context, const void* bytes, int n) {
    if (n <= 0)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    size_t length = size_t(n);
    // Bytes already waiting in block, taken from the count before this update.
    size_t pending = context->countLow & 63u;
    // A count that wraps past 32 bits carries into countHigh, so the length is tracked to 64 bits.
    uint32_t low = context->countLow + uint32_t(length);
    if (low < context->countLow)
        ++context->countHigh;
    context->countLow = low;

    // A partly filled block is topped up first. With 60 bytes waiting and n = 10, four bytes
    // complete it and it is transformed; the other six wait in block.
    if (pending != 0) {
        size_t room = 64 - pending;
        if (length < room) {
            std::memcpy(context->block + pending, in, length);
            return;
        }
        std::memcpy(context->block + pending, in, room);
        Transform(context->state, context->block);
        in += room;
        length -= room;
    }
    // Whole blocks are hashed straight from the input without being copied.
    while (length >= 64) {
        Transform(context->state, in);
        in += 64;
        length -= 64;
    }
    std::memcpy(context->block, in, length);
}

void MD5Final(MD5Context* context, uint8_t out[16]) {
    uint8_t lengthBits[8];
    // The bit length is taken before padding because the padding updates below also advance the
    // count. The high word takes the three bits shifted out of countLow.
    StoreLE32(lengthBits, context->countLow << 3);
    StoreLE32(lengthBits + 4, (context->countHigh << 3) | (context->countLow >> 29));

    static const uint8_t kPadding[64] = {0x80};
    size_t pending = context->countLow & 63u;
    // Pads so that 8 bytes remain to the block end for the length. 0 waiting bytes give 56 padding
    // bytes, 56 give 64 and 60 give 60, never more than kPadding holds.
    size_t padLength = pending < 56 ? 56 - pending : 120 - pending;
    MD5Update(context, kPadding, int(padLength));
    MD5Update(context, lengthBits, 8);
    // The output is the state written little-endian. The context now has the padding absorbed and
    // must be initialised again before reuse.
    for (int i = 0; i < 4; ++i)
        StoreLE32(out + 4 * i, context->state[i]);
}

void MD5Digest(const void* bytes, int n, uint8_t out[16]) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, bytes, n);
    MD5Final(&context, out);
}

int MD5DigestFile(const std::string& path, uint8_t out[16]) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 1;
    MD5Context context;
    MD5Init(&context);
    uint8_t buffer[1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        MD5Update(&context, buffer, int(got));
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // On a read error the partial state is wiped and out is left unwritten.
    if (failed) {
        std::memset(&context, 0, sizeof(context));
        return 2;
    }
    MD5Final(&context, out);
    std::memset(&context, 0, sizeof(context));
    return 0;
}

void HMACInit(HMACContext* context, const void* key, int keyLength) {
    // Up to 64 key bytes are XORed into both pads. A shorter key leaves the rest of each pad at
    // its fill value, which is the same as padding the key with zeros.
    std::memset(context->innerPad, 0x36, sizeof(context->innerPad));
    std::memset(context->outerPad, 0x5C, sizeof(context->outerPad));
    const uint8_t* k = static_cast<const uint8_t*>(key);
    int used = keyLength < 0 ? 0 : (keyLength > 64 ? 64 : keyLength);
    for (int i = 0; i < used; ++i) {
        context->innerPad[i] ^= k[i];
        context->outerPad[i] ^= k[i];
    }
    MD5Init(&context->md5);
    // The inner hash starts with the inner pad, and the message bytes follow through HMACUpdate.
    MD5Update(&context->md5, context->innerPad, 64);
}

void HMACUpdate(HMACContext* context, const void* bytes, int n) {
    MD5Update(&context->md5, bytes, n);
}

void HMACFinal(HMACContext* context, uint8_t out[16]) {
    uint8_t inner[16];
    MD5Final(&context->md5, inner);
    // The outer hash reuses the same MD5 context over the outer pad and the inner digest, so the
    // context must go through HMACInit again before another message.
    MD5Init(&context->md5);
    MD5Update(&context->md5, context->outerPad, 64);
    MD5Update(&context->md5, inner, 16);
    MD5Final(&context->md5, out);
}

void HMACDigest(const void* key, int keyLength, const void* bytes, int n, uint8_t out[16]) {
    HMACContext context;
    HMACInit(&context, key, keyLength);
    HMACUpdate(&context, bytes, n);
    HMACFinal(&context, out);
}

void ComputeDataSignature(const void* bytes, int n, uint8_t out[16]) {
    // The key ships inside every copy of the program, so a signature only shows that a file was edited by
    // something other than this program: tamper evidence, not security.
    HMACDigest(kSignatureKey, int(sizeof(kSignatureKey)), bytes, n, out);
}

} // namespace Lumo
