// Harness for the Ogg Vorbis decoder (libvorbisfile): the input decoded whole from memory and streamed from an
// archive member must give the same format and samples (see SoundFuzzInput.h).
#include "SoundFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSound::Check(data, size, Lumo::SoundFileKind::Ogg);
    return 0;
}
