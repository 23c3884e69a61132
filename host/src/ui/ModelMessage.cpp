// MModelMessage: the active list's changes, heard through the "SelectionChanged" event.
#include <maya/MEventMessage.h>
#include <maya/MModelMessage.h>

#include "dg/ActiveSelection.h"
#include "dg/NamedEvents.h"
#include "foundation/Status.h"
#include "ui/SelectionEvents.h"

namespace kthost {

void installSelectionEvents() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    registerEventName("SelectionChanged");
    auto previous = activeSelectionChanged();
    activeSelectionChanged() = [previous] {
        if (previous) previous();
        fireEvent("SelectionChanged");
    };
}

}  // namespace kthost

MCallbackId MModelMessage::addCallback(Message message, MBasicFunction func, void* clientData,
                                       MStatus* status) {
    if (message != kActiveListModified || !func) {
        kthost::setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    return MEventMessage::addEventCallback("SelectionChanged", func, clientData, status);
}
