#include <kthost/Output.h>

#include <cstdio>

namespace kthost {

namespace {

void writeStdout(OutputChannel channel, const std::string& text) {
    const std::string line = formatOutput(channel, text);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

OutputSink& currentSink() {
    static OutputSink sink = writeStdout;
    return sink;
}

}  // namespace

std::string formatOutput(OutputChannel channel, const std::string& text) {
    switch (channel) {
        case OutputChannel::Print: return text;
        case OutputChannel::Info: return text + "\n";
        case OutputChannel::Warning: return "// Warning: " + text + "\n";
        case OutputChannel::Error: return "// Error: " + text + "\n";
    }
    return text;
}

namespace {
unsigned long g_errors = 0;
int g_muted = 0;
std::string g_errorLocation;
bool g_atLineStart = true;
}  // namespace

void scriptOutput(OutputChannel channel, const std::string& text) {
    if (channel == OutputChannel::Error) {
        ++g_errors;
        if (g_muted > 0) return;
    }
    // Every channel but print ends its line.
    if (channel != OutputChannel::Print) g_atLineStart = true;
    else if (!text.empty()) g_atLineStart = text.back() == '\n';
    const bool located = channel == OutputChannel::Error && !g_errorLocation.empty();
    currentSink()(channel, located ? g_errorLocation + text : text);
}

void setErrorLocation(const std::string& location) { g_errorLocation = location; }

void scriptOutputLine(const std::string& text) {
    scriptOutput(OutputChannel::Info, g_atLineStart ? text : "\n" + text);
}

void muteErrors(bool mute) { g_muted += mute ? 1 : (g_muted > 0 ? -1 : 0); }

unsigned long errorsReported() { return g_errors; }

OutputSink setOutputSink(OutputSink sink) {
    OutputSink previous = currentSink();
    currentSink() = sink ? std::move(sink) : OutputSink(writeStdout);
    return previous;
}

}  // namespace kthost
