#include "dg/NamedEvents.h"

#include "dg/CallbackList.h"
#include "foundation/Status.h"

#include <maya/MEventMessage.h>
#include <maya/MStringArray.h>

#include <algorithm>

namespace kthost {

namespace {

struct EventEntry {
    MCallbackId id = 0;
    std::string event;
    MMessage::MBasicFunction func = nullptr;
    void* clientData = nullptr;
};

std::vector<std::string>& names() {
    static std::vector<std::string> list;
    return list;
}

CallbackList<EventEntry>& eventCallbacks() {
    static CallbackList<EventEntry> list;
    return list;
}

}  // namespace

void registerEventName(const std::string& name) {
    if (!isEventName(name)) names().push_back(name);
}

bool isEventName(const std::string& name) {
    return std::find(names().begin(), names().end(), name) != names().end();
}

std::vector<std::string> eventNames() {
    return names();
}

void fireEvent(const std::string& name) {
    eventCallbacks().fire([&](const EventEntry& e) { return e.event == name; },
                          [](const EventEntry& e) { e.func(e.clientData); });
}

}  // namespace kthost

using namespace kthost;

MCallbackId MEventMessage::addEventCallback(const MString& event, MBasicFunction func,
                                            void* clientData, MStatus* status) {
    if (CallbackRegistry::instance().takeFault("MEventMessage::addEventCallback")) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    if (!func || !isEventName(event.str())) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return eventCallbacks().add(EventEntry{0, event.str(), func, clientData});
}

void MEventMessage::getEventNames(MStringArray& result) {
    result.clear();
    for (const std::string& name : names()) result.append(MString(name));
}
