#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "platform/Platform.h"
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Lumo {

namespace {

// atoi's reading of a number (leading blanks, a sign, digits, the rest ignored), but clamped to the int range
// instead of overflowing.
int64_t LeadingNumber(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return value;
}

// A number given on the command line counts from 1; stored it counts from 0 and is never negative.
int32_t NumberFromOne(const std::string& text) {
    const int64_t n = LeadingNumber(text) - 1;
    return n < 0 ? 0 : int32_t(n);
}

// A value shaped like a drive path (second character ':' or third '\\') is taken as it is; any other value
// names a file in the application-data folder.
std::string DemoPathFromValue(const std::string& value) {
    const bool absolute = value.size() >= 2 && (value[1] == ':' || (value.size() >= 3 && value[2] == '\\'));
    return absolute ? value : GetAppStorageFolder() + value;
}

} // namespace

void LumoAppBase::ParseCommandLine() {
    const std::string line = mPlatform->GetCommandLine();
    // The first word is the program path, quoted when it holds blanks.
    size_t from = 0;
    bool hasParams = true;
    if (!line.empty() && line[0] == '"') {
        const size_t closing = line.find('"', 1);
        if (closing == std::string::npos)
            hasParams = false;
        else
            from = closing + 1;
    }
    if (hasParams) {
        const size_t space = line.find(' ', from);
        if (space != std::string::npos)
            SplitCmdLineParams(line.substr(space + 1));
    }
    mCmdLineParsed = true;
}

void LumoAppBase::SplitCmdLineParams(const std::string& params) {
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool afterEquals = false;
    auto endParam = [&]() {
        if (!name.empty())
            HandleCmdLineParam(name, value);
        // A value without a name is dropped with it.
        name.clear();
        value.clear();
        afterEquals = false;
    };

    for (size_t i = 0; i < params.size(); ++i) {
        const char c = params[i];
        bool ends = false;
        if (c == ' ' && !inQuotes) {
            ends = true;
        } else if (c == '=') {
            afterEquals = true;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            ends = !inQuotes;
        } else if (afterEquals) {
            value.push_back(c);
        } else {
            name.push_back(c);
        }
        if (ends || i + 1 == params.size())
            endParam();
    }
}

void LumoAppBase::HandleCmdLineParam(const std::string& name, const std::string& value) {
    if (name == "-play" || name == "-playnum") {
        mPlaying = true;
        mRecording = false;
        if (name == "-playnum")
            mPlayNum = NumberFromOne(value);
    } else if (name == "-record" || name == "-recnum") {
        mRecording = true;
        mPlaying = false;
        if (name == "-recnum")
            mRecordNum = NumberFromOne(value);
    } else if (name == "-demofile") {
        mDemoFileName = DemoPathFromValue(value);
    } else if (name == "-screensaver") {
        mScreenSaver = true;
    } else if (name == "-changedir") {
        mChangeDirTo = value;
    } else {
        UniString message = GetString("INVALID_COMMANDLINE_PARAM", UniString("Invalid command line parameter: "));
        message += name;
        Popup(message.ToStdString(), false);
        TerminateApp(1);
    }
}

void LumoAppBase::MakeRecordDemoFileName(int recordNumber) {
    const int k = DemoNumberOffset(mDemoFileBase, recordNumber > 0 ? recordNumber : 5, 1);
    char number[32];
    std::snprintf(number, sizeof number, "%d.dmo", k + 1);
    mDemoFileName = DemoPathFromValue(mDemoFileBase + number);
}

void LumoAppBase::MakePlayDemoFileName(int playNumber) {
    const int n = playNumber < 0 ? 0 : playNumber;
    const int k = DemoNumberOffset(mDemoFileBase, n, 0);
    mDemoFileName = GetAppStorageFolder() + mDemoFileBase + std::to_string(int64_t(k) - n) + ".dmo";
}

} // namespace Lumo
