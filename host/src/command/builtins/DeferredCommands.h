// evalDeferred: MEL kept until the host is idle. The host is idle once the top-level text it
// was given (a script file, -c text, a line read from standard input) has run.
#pragma once

#include <string>

namespace kthost {

void registerDeferredCommands();

/// Queues MEL to run when the host is next idle, after the scripts already waiting.
void deferScript(const std::string& script);

/// Runs the deferred scripts, those they defer in turn included; false when one of them
/// stopped on an error (the rest still run).
bool runDeferredScripts();

}  // namespace kthost
