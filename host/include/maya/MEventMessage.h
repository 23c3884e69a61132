// Callbacks on named events of the application.
//
// When they fire (host): each event fires after the change it names, once per change.
//   "timeChanged"           after the current time changed (after the MDGMessage
//                           time-change callbacks)
//   "playbackRangeChanged"  after the playback or animation range changed
//   "linearUnitChanged", "angularUnitChanged", "timeUnitChanged"
//                           after the user-interface unit changed (`currentUnit`)
// Other layers add their own events to the same registry; getEventNames lists them all.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

class MStringArray;

class OPENMAYA_EXPORT MEventMessage : public MMessage {
  public:
    /// Calls `func` each time `event` fires; returns 0 with kInvalidParameter for an event
    /// name the application does not have or a null function.
    static MCallbackId addEventCallback(const MString& event, MBasicFunction func,
                                        void* clientData = nullptr, MStatus* status = nullptr);
    /// Every event name callbacks can be added for.
    static void getEventNames(MStringArray& names);
};
