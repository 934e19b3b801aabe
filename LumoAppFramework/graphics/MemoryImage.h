// An image whose pixels live in memory. Every instance registers itself with the application for memory
// accounting and device-data clean-up; the pixel storage comes with the images module.
#pragma once

#include "Image.h"

namespace Lumo {

class MemoryImage : public Image {
public:
    MemoryImage();
    ~MemoryImage() override;

    // Frees the data kept in the display's pixel format (the format may change with the next display).
    virtual void DeleteNativeData();
    // Re-applies options that had to wait for a display.
    virtual void ApplyDeferredOptions();
    // Frees derived tables and the device texture.
    virtual void DeleteExtraData();
    // Bytes held by the pixels and their derived data.
    virtual int GetMemorySize();
    virtual void CommitBits();
};

} // namespace Lumo
