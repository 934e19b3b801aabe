#include "MemoryImage.h"
#include "LumoAppBase.h"

namespace Lumo {

MemoryImage::MemoryImage() {
    if (gApp)
        gApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
    if (gApp)
        gApp->RemoveMemoryImage(this);
}

void MemoryImage::DeleteNativeData() {}
void MemoryImage::ApplyDeferredOptions() {}
void MemoryImage::DeleteExtraData() {}
int MemoryImage::GetMemorySize() {
    return 0;
}
void MemoryImage::CommitBits() {}

} // namespace Lumo
