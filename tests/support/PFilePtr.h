// An owning pointer to a PFILE: the file is closed when the pointer goes.
#pragma once

#include "base/PFile.h"

#include <memory>

namespace TestUtil {

struct PFileCloser {
    void operator()(PFILE* file) const { PFileClose(file); }
};
using PFilePtr = std::unique_ptr<PFILE, PFileCloser>;

} // namespace TestUtil
