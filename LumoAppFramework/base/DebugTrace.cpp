#include "base/DebugTrace.h"

#include "base/Paths.h"
#include "base/StringUtils.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <syslog.h>

namespace Lumo {

namespace {

// A trace file is switched once more than this many bytes were written to it.
constexpr int kTraceFileLimit = 100000;

struct TraceState {
    FILE* file = nullptr;
    int bytesWritten = 0;
    // The file name number is index + 1; the first open flips 1 to 0 and so writes "trace1.txt".
    int index = 1;
};

TraceState& Trace() {
    static TraceState state;
    return state;
}

void WriteTrace(const std::string& text, bool addLineFeed) {
    if (!OpenTraceFile())
        return;
    TraceState& trace = Trace();
    std::fwrite(text.data(), 1, text.size(), trace.file);
    if (addLineFeed)
        std::fputc('\n', trace.file);
    std::fflush(trace.file);
    trace.bytesWritten += static_cast<int>(text.size());
    if (trace.bytesWritten > kTraceFileLimit) {
        std::fclose(trace.file);
        trace.file = nullptr;
        trace.bytesWritten = 0;
    }
}

// Set before or while threads log: a plain word, read on each message.
std::atomic<LogSink> gLogSink{nullptr};

} // namespace

void SetLogSink(LogSink sink) {
    gLogSink = sink;
}

void LogToConsole(const std::string& text) {
    if (LogSink sink = gLogSink.load()) {
        sink(text);
        return;
    }
    syslog(LOG_USER | LOG_NOTICE, "%s", text.c_str());
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

void DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatArgsStd(format, args);
    va_end(args);
    LogToConsole(text);
}

void TraceLine(const std::string& text) {
    WriteTrace(text, true);
}

void TracePrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatArgsStd(format, args);
    va_end(args);
    WriteTrace(text, false);
}

bool OpenTraceFile() {
    TraceState& trace = Trace();
    if (trace.file)
        return true;
    int next = (trace.index + 1) % 2;
    char name[32];
    std::snprintf(name, sizeof(name), "trace%d.txt", next + 1);
    trace.file = std::fopen((GetAppStorageFolder() + name).c_str(), "w");
    if (!trace.file)
        return false;
    // The file was just truncated, so its count starts afresh.
    trace.index = next;
    trace.bytesWritten = 0;
    return true;
}

void CloseTraceFile() {
    TraceState& trace = Trace();
    if (!trace.file)
        return;
    trace.index = (trace.index + 1) % 2;
    std::fclose(trace.file);
    trace.file = nullptr;
}

} // namespace Lumo
