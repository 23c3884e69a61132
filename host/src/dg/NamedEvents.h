// The named events behind MEventMessage: each layer registers the events it fires and
// fires them after the change they name (MEventMessage.h lists when each one fires).
#pragma once

#include <string>
#include <vector>

namespace kthost {

/// Makes an event name known, so callbacks can be added for it (idempotent).
void registerEventName(const std::string& name);
/// True when the name was registered.
bool isEventName(const std::string& name);
/// Every registered name, in registration order.
std::vector<std::string> eventNames();
/// Runs the callbacks added for the event, in the order they were added.
void fireEvent(const std::string& name);

}  // namespace kthost
