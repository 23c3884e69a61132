#include "anim/AnimEdits.h"

#include "dg/CallbackList.h"
#include "dg/Graph.h"
#include "foundation/Status.h"

#include <maya/MAnimMessage.h>
#include <maya/MObjectArray.h>

#include <algorithm>

namespace kthost {

namespace {

struct EditEntry {
    MCallbackId id = 0;
    MMessage::MObjArray func = nullptr;
    void* clientData = nullptr;
};

CallbackList<EditEntry>& curveEditedCallbacks() {
    static CallbackList<EditEntry> list;
    return list;
}

CallbackList<EditEntry>& keyframeEditedCallbacks() {
    static CallbackList<EditEntry> list;
    return list;
}

struct PendingEdit {
    NodePtr curve;
    bool keys = false;
};

int g_openBatches = 0;
std::vector<PendingEdit> g_pending;

void fireEach(const CallbackList<EditEntry>& list, MObjectArray& curves) {
    list.fire([](const EditEntry&) { return true; },
              [&](const EditEntry& e) {
                  MObjectArray objects = curves;  // a callback may change its copy
                  e.func(objects, e.clientData);
              });
}

void flushEdits() {
    std::vector<PendingEdit> edits;
    edits.swap(g_pending);
    MObjectArray all, withKeys;
    for (const PendingEdit& e : edits) {
        all.append(MObject(e.curve));
        if (e.keys) withKeys.append(MObject(e.curve));
    }
    if (all.length() > 0) fireEach(curveEditedCallbacks(), all);
    if (withKeys.length() > 0) fireEach(keyframeEditedCallbacks(), withKeys);
}

MCallbackId addTo(CallbackList<EditEntry>& list, MMessage::MObjArray func, void* clientData,
                  MStatus* status) {
    if (!func) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return list.add(EditEntry{0, func, clientData});
}

}  // namespace

void reportCurveEdit(Node& curve, CurveEdit what) {
    auto it = std::find_if(g_pending.begin(), g_pending.end(),
                           [&](const PendingEdit& e) { return e.curve.get() == &curve; });
    if (it == g_pending.end())
        it = g_pending.insert(g_pending.end(), {Graph::instance().sharedNode(curve)});
    it->keys = it->keys || what == CurveEdit::Keys;
    if (g_openBatches == 0) flushEdits();
}

CurveEditBatch::CurveEditBatch() {
    ++g_openBatches;
}

CurveEditBatch::~CurveEditBatch() {
    if (--g_openBatches == 0) flushEdits();
}

}  // namespace kthost

using namespace kthost;

MCallbackId MAnimMessage::addAnimCurveEditedCallback(MObjArray func, void* clientData,
                                                     MStatus* status) {
    return addTo(curveEditedCallbacks(), func, clientData, status);
}

MCallbackId MAnimMessage::addAnimKeyframeEditedCallback(MObjArray func, void* clientData,
                                                        MStatus* status) {
    return addTo(keyframeEditedCallbacks(), func, clientData, status);
}
