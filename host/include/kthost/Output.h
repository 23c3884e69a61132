// Script Editor output: where print, info, warning and error text goes. The runner writes
// it to standard output; tests install a sink that records it.
#pragma once

#include <functional>
#include <string>

namespace kthost {

enum class OutputChannel { Print, Info, Warning, Error };

/// Receives every piece of Script Editor output, already without prefixes.
using OutputSink = std::function<void(OutputChannel, const std::string&)>;

/// Sends text to the current sink (the main thread only).
void scriptOutput(OutputChannel channel, const std::string& text);
/// Installs a sink and returns the previous one; an empty sink restores standard output.
OutputSink setOutputSink(OutputSink sink);
/// The text as standard output shows it: print as is, info + newline,
/// "// Warning: " + text + newline, "// Error: " + text + newline.
std::string formatOutput(OutputChannel channel, const std::string& text);
/// How many errors have been reported so far (lets a caller tell whether something it ran
/// already explained its failure).
unsigned long errorsReported();
/// While muted (calls nest), errors are counted but not shown.
void muteErrors(bool mute);
/// Text put before every error shown until it is changed ("" for none): where in a script
/// file the command that reports the error was called.
void setErrorLocation(const std::string& location);
/// Info text on a line of its own: after a newline when printed text left a line open
/// (the Script Editor's "// Result: … //" and "// Undo: … //" lines).
void scriptOutputLine(const std::string& text);

}  // namespace kthost
