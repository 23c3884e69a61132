// Messages of the user interface: a model panel's 3D view about to draw (pre-render) and
// having drawn the scene (post-render). Both fire on the main thread during a redraw of that
// panel with its GL context current and the camera's matrices loaded; the post-render ones
// run after every object is drawn, before the picture is read or written.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MUiMessage : public MMessage {
  public:
    /// Registers `func(panelName, clientData)` for the model panel; 0 with kFailure for a
    /// panel that does not exist. Removed with MMessage::removeCallback.
    static MCallbackId add3dViewPreRenderMsgCallback(const MString& modelPanel,
                                                     MMessage::MStringFunction func,
                                                     void* clientData = nullptr,
                                                     MStatus* status = nullptr);
    static MCallbackId add3dViewPostRenderMsgCallback(const MString& modelPanel,
                                                      MMessage::MStringFunction func,
                                                      void* clientData = nullptr,
                                                      MStatus* status = nullptr);
};
