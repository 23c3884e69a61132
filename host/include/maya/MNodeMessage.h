// Per-node messages.
//
// When they fire (host): attribute-changed callbacks run after a plug of the node is set
// from outside compute (kAttributeSet, also for each element a command sets), after a
// connection to or from one of its plugs is made or broken (kConnectionMade /
// kConnectionBroken, with kIncomingDirection on the destination side; the source side is
// told first), after an element is removed (kAttributeArrayRemoved) and after a dynamic
// attribute is added or removed. Pre-removal callbacks run before the node's connections
// are broken when it is deleted. Name-changed callbacks run after a rename.
#pragma once

#include <maya/MMessage.h>

class OPENMAYA_EXPORT MNodeMessage : public MMessage {
public:
    enum AttributeMessage {
        kConnectionMade = 0x01,
        kConnectionBroken = 0x02,
        kAttributeEval = 0x04,
        kAttributeSet = 0x08,
        kAttributeLocked = 0x10,
        kAttributeUnlocked = 0x20,
        kAttributeAdded = 0x40,
        kAttributeRemoved = 0x80,
        kAttributeRenamed = 0x100,
        kAttributeKeyable = 0x200,
        kAttributeUnkeyable = 0x400,
        kIncomingDirection = 0x800,
        kAttributeArrayAdded = 0x1000,
        kAttributeArrayRemoved = 0x2000,
        kOtherPlugSet = 0x4000,
        kLast = 0x8000
    };
    typedef void (*MAttr2PlugFunction)(AttributeMessage msg, MPlug& plug, MPlug& otherPlug,
                                       void* clientData);
    typedef void (*MNodeStringFunction)(MObject& node, const MString& previousName,
                                        void* clientData);

    static MCallbackId addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func,
                                                   void* clientData = nullptr,
                                                   MStatus* status = nullptr);
    static MCallbackId addNodePreRemovalCallback(MObject& node, MNodeFunction func,
                                                 void* clientData = nullptr,
                                                 MStatus* status = nullptr);
    static MCallbackId addNameChangedCallback(MObject& node, MNodeStringFunction func,
                                              void* clientData = nullptr,
                                              MStatus* status = nullptr);
};
