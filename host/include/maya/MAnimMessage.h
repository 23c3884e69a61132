// Callbacks on edits of animation curves.
//
// When they fire (host): after a curve's keys or settings changed, with the edited curve
// nodes (each once, in the order they were first edited):
//   - once per MFnAnimCurve edit call made outside a key command, right after the edit;
//   - once at the end of each key command (setKeyframe, keyframe, keyTangent, cutKey and
//     currentUnit when it moves keys) and of its undo and redo, for every curve it edited;
//   - after a key attribute of a curve node (keyTimeValue and the per-key tangent,
//     weighting and infinity attributes) was set, connected or had an element removed from
//     outside: once per plug (setAttr on a keyTimeValue element sets, and reports, each
//     child).
// The anim-curve-edited callbacks run first. The keyframe-edited callbacks run next, for
// the curves among them whose keys changed: keys added, removed or moved, values, tangent
// types, angles, weights and locks, breakdowns; a change of only the pre- or
// post-infinity or of the weighting leaves them out. The host has no keyframe-delta objects:
// keyframe-edited callbacks receive the curve nodes as well.
#pragma once

#include <maya/MMessage.h>

class OPENMAYA_EXPORT MAnimMessage : public MMessage {
  public:
    static MCallbackId addAnimCurveEditedCallback(MObjArray func, void* clientData = nullptr,
                                                  MStatus* status = nullptr);
    static MCallbackId addAnimKeyframeEditedCallback(MObjArray func, void* clientData = nullptr,
                                                     MStatus* status = nullptr);
};
