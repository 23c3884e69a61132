// Graph-wide messages.
//
// When they fire (host): node-added callbacks run after a node enters the graph (after its
// postConstructor), also when undo brings a deleted node back; node-removed callbacks run
// when a node is deleted, before its connections are broken. The type filter matches the
// node's type or any type it derives from ("dependNode" matches every node). Time-change
// callbacks run after the current time changes.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MDGMessage : public MMessage {
public:
    static MCallbackId addNodeAddedCallback(MNodeFunction func,
                                            const MString& nodeType = MString("dependNode"),
                                            void* clientData = nullptr, MStatus* status = nullptr);
    static MCallbackId addNodeRemovedCallback(MNodeFunction func,
                                              const MString& nodeType = MString("dependNode"),
                                              void* clientData = nullptr,
                                              MStatus* status = nullptr);
    static MCallbackId addTimeChangeCallback(MTimeFunction func, void* clientData = nullptr,
                                             MStatus* status = nullptr);
};
