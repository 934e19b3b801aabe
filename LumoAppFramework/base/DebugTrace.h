// Diagnostics: the debug log (system log and standard error, one message per call) and the trace writer, which
// appends to "trace1.txt" or "trace2.txt" in the application-data folder and switches files past 100000 bytes.
#pragma once

#include <string>

namespace Lumo {

// Sends one message to the system log (syslog) and to standard error; the text is never taken as a format.
void LogToConsole(const std::string& text);
// Where LogToConsole's messages go instead, for programs that read damaged input on purpose (the fuzz harnesses)
// and would otherwise log on nearly every run. Null restores the system log and standard error.
using LogSink = void (*)(const std::string& text);
void SetLogSink(LogSink sink);
// printf-style; the formatted text becomes one message of LogToConsole.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a line feed to the trace file (opened on first use; nothing happens when it cannot be).
void TraceLine(const std::string& text);
// Writes the formatted text, without an added line feed, to the trace file.
void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when a trace file is open or could be created (truncated); each open after a size switch uses the other
// of the two file names.
bool OpenTraceFile();
// Closes the trace file so that the next write truncates and reuses the same file name.
void CloseTraceFile();

} // namespace Lumo
