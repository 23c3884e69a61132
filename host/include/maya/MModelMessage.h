// Callbacks on changes of the model: the active selection list.
#pragma once

#include <maya/MMessage.h>

class OPENMAYA_EXPORT MModelMessage : public MMessage {
  public:
    enum Message { kActiveListModified };
    /// Calls `func` after every change of the active selection list; kInvalidParameter for
    /// another message or a null function.
    static MCallbackId addCallback(Message message, MBasicFunction func, void* clientData = nullptr,
                                   MStatus* status = nullptr);
};
