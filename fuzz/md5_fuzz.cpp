// Differential harness for MD5 and HMAC-MD5: any split of the input into updates must give the one-shot digest.
#include "base/Md5.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20))
        return 0;
    // The first byte chooses the update size, the second how much of the rest is the HMAC key.
    size_t chunk = size_t(data[0]) + 1;
    size_t keyLength = size_t(data[1]);
    const uint8_t* body = data + 2;
    size_t length = size - 2;
    if (keyLength > length)
        keyLength = length;

    uint8_t whole[16];
    Lumo::MD5Digest(body, int(length), whole);
    Lumo::MD5Context md5;
    Lumo::MD5Init(&md5);
    for (size_t at = 0; at < length; at += chunk)
        Lumo::MD5Update(&md5, body + at, int(length - at < chunk ? length - at : chunk));
    uint8_t pieces[16];
    Lumo::MD5Final(&md5, pieces);
    if (std::memcmp(whole, pieces, 16) != 0)
        std::abort();

    const uint8_t* message = body + keyLength;
    size_t messageLength = length - keyLength;
    Lumo::HMACDigest(body, int(keyLength), message, int(messageLength), whole);
    Lumo::HMACContext hmac;
    Lumo::HMACInit(&hmac, body, int(keyLength));
    for (size_t at = 0; at < messageLength; at += chunk)
        Lumo::HMACUpdate(&hmac, message + at, int(messageLength - at < chunk ? messageLength - at : chunk));
    Lumo::HMACFinal(&hmac, pieces);
    if (std::memcmp(whole, pieces, 16) != 0)
        std::abort();
    return 0;
}
