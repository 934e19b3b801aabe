/*
 * Checks the MD5 and HMAC-MD5 routines against fixed digests and against each other, so that
 * one-shot digests, piecewise Init/Update/Final sequences, file digests and the data signature
 * must all agree. Helpers turn each 16-byte digest into lowercase hex, so results compare as
 * strings and failures print readably. The piecewise tests call MD5Init or HMACInit before any
 * update and call Final once at the end, which is the order the context API needs.
 */
#include "base/Md5.h"
#include "TestUtil.h"
#include "base/SignatureKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Each byte becomes two characters, high nibble first (0x3a gives "3a"), so 16 bytes always give
// 32 characters.
std::string Hex(const uint8_t digest[16]) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

// The size is cast to int because the digest calls take int lengths; the largest input here is one
// million bytes, well inside that range.
std::string Md5Hex(const std::string& data) {
    uint8_t out[16];
    MD5Digest(data.data(), int(data.size()), out);
    return Hex(out);
}

// Key and data go in as pointer and length, so the zero and high bytes used by the key cases below
// are passed unchanged.
std::string HmacHex(const std::string& key, const std::string& data) {
    uint8_t out[16];
    HMACDigest(key.data(), int(key.size()), data.data(), int(data.size()), out);
    return Hex(out);
}

struct DigestCase {
    std::string data;
    const char* digest;
};

} // namespace

// Includes the empty input, which still runs one full padded block.
TEST(Md5Test, MatchesRfc1321TestSuite) {
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.data), c.digest) << '"' << c.data << '"';
}

// Lengths where the padding needs one block or spills into a second one.
TEST(Md5Test, PaddingBoundaries) {
    // Padding adds one 0x80 byte and an 8-byte length: 55 + 1 + 8 = 64 fills one block exactly,
    // while 56 spills into a second. 119 and 120 repeat that edge one block later, and 1000000
    // runs many blocks.
    const std::pair<int, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},      {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},      {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},      {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},     {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(std::string(size_t(c.first), 'a')), c.second) << c.first << " bytes";
}

// The data is 700 bytes, and the chunk sizes straddle the 64-byte block buffer (1, 55, 63, 64, 65,
// 127, 699). This forces MD5Update to carry partial tails between calls, yet every split must give
// the one-shot digest.
TEST(Md5Test, PiecewiseUpdatesEqualOneShot) {
    std::string data;
    // The char conversion wraps each value to one byte, giving varied bytes rather than a single
    // repeated one.
    for (int i = 0; i < 700; ++i)
        data += char(i * 37 + 11);
    const std::string expected = Md5Hex(data);
    for (size_t chunk :
         {size_t(1), size_t(3), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(127), size_t(699)}) {
        MD5Context context;
        MD5Init(&context);
        for (size_t at = 0; at < data.size(); at += chunk)
            MD5Update(&context, data.data() + at, int(std::min(chunk, data.size() - at)));
        uint8_t out[16];
        MD5Final(&context, out);
        EXPECT_EQ(Hex(out), expected) << "chunks of " << chunk;
    }
}

// Zero and negative lengths must leave the context untouched, so the result is the digest of "abc"
// alone.
TEST(Md5Test, NonPositiveLengthsHashNothing) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, "abc", 0);
    MD5Update(&context, "abc", -5);
    MD5Update(&context, "abc", 3);
    uint8_t out[16];
    MD5Final(&context, out);
    EXPECT_EQ(Hex(out), "900150983cd24fb0d6963f7d28e17f72");
}

// The low byte counter is preset near overflow: 0xFFFFFFF0 + 32 = 0x1_00000010, so the carry must
// raise countHigh to 1 and leave countLow at 0x10.
TEST(Md5Test, ByteCountCarriesIntoHighWord) {
    MD5Context context;
    MD5Init(&context);
    context.countLow = 0xFFFFFFF0u;
    std::string data(32, 'x');
    MD5Update(&context, data.data(), int(data.size()));
    EXPECT_EQ(context.countHigh, 1u);
    EXPECT_EQ(context.countLow, 0x10u);
}

TEST(Md5Test, DigestFileMatchesDigestOfItsBytes) {
    TestUtil::TempDir dir;
    // Sizes around the 1024-byte read blocks.
    for (size_t size : {size_t(0), size_t(1023), size_t(1024), size_t(2500)}) {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char)(i * 7 + size);
        std::string path = dir / ("f" + std::to_string(size));
        TestUtil::WriteFileBytes(path, bytes);
        uint8_t fromFile[16];
        uint8_t fromMemory[16];
        // A return of 0 means the file was read completely; 2500 bytes end with a partial read of
        // 452 bytes after two full blocks.
        ASSERT_EQ(MD5DigestFile(path, fromFile), 0);
        MD5Digest(bytes.data(), int(bytes.size()), fromMemory);
        EXPECT_EQ(Hex(fromFile), Hex(fromMemory)) << size << " bytes";
    }
}

// Return code 1 means the file could not be opened, and 2 means it opened but could not be read.
TEST(Md5Test, DigestFileFailures) {
    TestUtil::TempDir dir;
    uint8_t out[16];
    // The marker fill shows any write the failing call makes to the output.
    std::memset(out, 0xAA, sizeof(out));
    EXPECT_EQ(MD5DigestFile(dir / "missing", out), 1);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xAA) << "a file that cannot be opened leaves the output unwritten";
    // A folder opens but cannot be read.
    EXPECT_EQ(MD5DigestFile(dir.Path(), out), 2);
}

// Covers keys shorter than a block, a 25-byte key of bytes 1 through 25, and an empty key with an
// empty message.
TEST(HmacMd5Test, MatchesRfcVectors) {
    struct Case {
        std::string key;
        std::string data;
        const char* digest;
    };
    std::string key25;
    for (int i = 1; i <= 25; ++i)
        key25 += char(i);
    const Case cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {key25, std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {"", "", "74e6f7298a9c2d168935f58c001bad88"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HmacHex(c.key, c.data), c.digest) << "key of " << c.key.size() << " bytes";
}

// Keys longer than a block are cut to 64 bytes instead of being hashed first: stored signatures depend on it.
TEST(HmacMd5Test, LongKeysAreTruncatedNotHashed) {
    const std::string message = "Test Using Larger Than Block-Size Key - Hash Key First";
    const std::string longKey(80, '\xaa');
    // The digest under an 80-byte key must differ from the hashed-key result and must equal the
    // digest under the key's first 64 bytes.
    EXPECT_EQ(HmacHex(longKey, message), "cfa7cadd3e5538d2567116f061e0c424");
    EXPECT_NE(HmacHex(longKey, message), "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd") << "the RFC's hashed-key result";
    EXPECT_EQ(HmacHex(longKey, message), HmacHex(longKey.substr(0, 64), message));
    // Whatever bytes follow the 64th, they change nothing.
    EXPECT_EQ(HmacHex(std::string(64, 'k') + "whatever follows", "data"), HmacHex(std::string(64, 'k'), "data"));
}

// Over 300 bytes, chunks of 1, 64 and 100 cover byte-at-a-time, whole-block and block-straddling
// updates of the HMAC context.
TEST(HmacMd5Test, PiecewiseUpdatesEqualOneShot) {
    const std::string key = "a key";
    std::string data(300, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 13);
    for (size_t chunk : {size_t(1), size_t(64), size_t(100)}) {
        HMACContext context;
        HMACInit(&context, key.data(), int(key.size()));
        for (size_t at = 0; at < data.size(); at += chunk)
            HMACUpdate(&context, data.data() + at, int(std::min(chunk, data.size() - at)));
        uint8_t out[16];
        HMACFinal(&context, out);
        EXPECT_EQ(Hex(out), HmacHex(key, data)) << "chunks of " << chunk;
    }
}

// ComputeDataSignature must equal HMAC-MD5 keyed with kSignatureKey, and must differ from a plain
// MD5 of the same data, including for empty data.
TEST(DataSignatureTest, IsHmacMd5UnderTheSigningKey) {
    // The key string is built with an explicit length, so zero bytes inside the key are kept
    // rather than ending it.
    const std::string key(reinterpret_cast<const char*>(kSignatureKey), sizeof(kSignatureKey));
    for (const std::string& data : {std::string(), std::string("player"), std::string(1000, '\x5c')}) {
        uint8_t out[16];
        ComputeDataSignature(data.data(), int(data.size()), out);
        EXPECT_EQ(Hex(out), HmacHex(key, data)) << data.size() << " bytes";
        EXPECT_NE(Hex(out), Md5Hex(data));
    }
}
