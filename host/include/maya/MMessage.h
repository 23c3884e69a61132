// Base of the message classes: callback function types and callback removal.
#pragma once

#include <maya/MCallbackIdArray.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MTime;
class MPlug;
class MString;
class MObjectArray;

class OPENMAYA_EXPORT MMessage {
public:
    typedef void (*MBasicFunction)(void* clientData);
    typedef void (*MNodeFunction)(MObject& node, void* clientData);
    typedef void (*MTimeFunction)(MTime& time, void* clientData);
    typedef void (*MStringFunction)(const MString& text, void* clientData);
    typedef void (*MObjArray)(MObjectArray& objects, void* clientData);

    /// Removes a callback of any message class; kFailure when the id is unknown.
    static MStatus removeCallback(MCallbackId id);
    static MStatus removeCallbacks(MCallbackIdArray& ids);
    /// The id of the callback now running (0 outside callbacks).
    static MCallbackId currentCallbackId(MStatus* status = nullptr);
    /// Callbacks registered on a node through MNodeMessage.
    static MStatus nodeCallbacks(MObject& node, MCallbackIdArray& ids);
};
