// A player file's framing over any bytes: the version word, a subclass's fields (a number, a text and a
// vector) and the signature check, with the digest flag on and off. A damaged file is refused without a crash
// or an allocation the file asked for; a file that loads signed must carry a matching signature, and whatever
// loads is written again and reads back to the same fields.
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/Md5.h"
#include "widget/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class FuzzProfile : public Lumo::Profile {
public:
    int GetVersion() override { return 3; }
    void SyncData(Lumo::DataSync& sync) override {
        sync.SyncLong(score);
        sync.SyncText(title);
        Lumo::SyncIntVector(sync, numbers);
        digest = wantsSignature;
    }
    bool wantsSignature = false;
    int32_t score = 0;
    Lumo::UniString title;
    std::vector<int32_t> numbers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    Lumo::Buffer buffer;
    buffer.AssignVector(std::vector<uint8_t>(data, data + size));
    for (bool sign : {false, true}) {
        FuzzProfile profile;
        profile.wantsSignature = sign;
        const bool loaded = profile.LoadFromBuffer(buffer, "fuzz.dat");
        if (profile.numbers.size() > size)
            std::abort();
        if (loaded && sign) {
            if (size <= 16)
                std::abort();
            uint8_t signature[16];
            Lumo::ComputeDataSignature(data, int(size) - 16, signature);
            if (std::memcmp(signature, data + size - 16, 16) != 0)
                std::abort();
        }
        if (!loaded)
            continue;
        Lumo::Buffer written;
        profile.SaveToBuffer(written);
        FuzzProfile again;
        again.wantsSignature = sign;
        if (!again.LoadFromBuffer(written, "fuzz.dat") || again.score != profile.score ||
            again.title != profile.title || again.numbers != profile.numbers)
            std::abort();
    }
    return 0;
}
