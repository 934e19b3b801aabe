/*
 * Command-line parsing and demo file naming, all empty here except that ParseCommandLine marks the
 * command line as read.
 */
#include "LumoAppBase.h"

namespace Lumo {

void LumoAppBase::ParseCommandLine() {
    mCmdLineParsed = true;
}

void LumoAppBase::SplitCmdLineParams(const std::string&) {}

void LumoAppBase::HandleCmdLineParam(const std::string&, const std::string&) {}

void LumoAppBase::MakeRecordDemoFileName(int) {}

void LumoAppBase::MakePlayDemoFileName(int) {}

} // namespace Lumo
