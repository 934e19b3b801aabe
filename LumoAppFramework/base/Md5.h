// MD5 (RFC 1321), HMAC-MD5 (RFC 2104) and the data signature that marks files this program wrote.
#pragma once
#include <cstdint>
#include <string>

namespace Lumo {

struct MD5Context {
    uint32_t countLow;  // bytes hashed so far, low 32 bits
    uint32_t countHigh; // carry of countLow
    uint32_t state[4];
    uint8_t block[64]; // bytes not yet transformed
};

struct HMACContext {
    MD5Context md5;
    uint8_t innerPad[64];
    uint8_t outerPad[64];
};

void MD5Init(MD5Context* context);
// n of 0 or less does nothing.
void MD5Update(MD5Context* context, const void* bytes, int n);
void MD5Final(MD5Context* context, uint8_t out[16]);
void MD5Digest(const void* bytes, int n, uint8_t out[16]);
// 0 on success, 1 when the file cannot be opened (out is not written), 2 on a read error.
int MD5DigestFile(const std::string& path, uint8_t out[16]);

// A key longer than 64 bytes contributes only its first 64 bytes (it is not hashed first, unlike RFC 2104);
// stored signatures depend on this.
void HMACInit(HMACContext* context, const void* key, int keyLength);
void HMACUpdate(HMACContext* context, const void* bytes, int n);
void HMACFinal(HMACContext* context, uint8_t out[16]);
void HMACDigest(const void* key, int keyLength, const void* bytes, int n, uint8_t out[16]);

// HMAC-MD5 of the bytes under the program's signing key.
void ComputeDataSignature(const void* bytes, int n, uint8_t out[16]);

} // namespace Lumo
