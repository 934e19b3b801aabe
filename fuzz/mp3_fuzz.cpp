// Harness for the MP3 decoder (libmpg123): the input decoded whole from memory and streamed from an
// archive member must give the same format and samples (see SoundFuzzInput.h).
#include "SoundFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSound::Check(data, size, Lumo::SoundFileKind::Mp3);
    return 0;
}
