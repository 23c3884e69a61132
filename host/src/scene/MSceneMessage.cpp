#include <maya/MSceneMessage.h>

#include "dg/CallbackList.h"
#include "scene/Scene.h"

namespace kthost {

namespace {

struct SceneEntry {
    MCallbackId id = 0;
    MSceneMessage::Message message;
    MMessage::MBasicFunction func;
    void* clientData;
};

CallbackList<SceneEntry>& sceneCallbacks() {
    static CallbackList<SceneEntry> list;
    return list;
}

}  // namespace

void fireSceneMessage(MSceneMessage::Message message) {
    sceneCallbacks().fire([message](const SceneEntry& e) { return e.message == message; },
                          [](const SceneEntry& e) { e.func(e.clientData); });
}

}  // namespace kthost

MCallbackId MSceneMessage::addCallback(Message message, MMessage::MBasicFunction func, void* clientData,
                                       MStatus* status) {
    if (kthost::CallbackRegistry::instance().takeFault("MSceneMessage::addCallback")) {
        if (status) *status = MS::kFailure;
        return 0;
    }
    if (!func || message < kSceneUpdate || message >= kLast) {
        if (status) *status = MS::kInvalidParameter;
        return 0;
    }
    if (status) *status = MS::kSuccess;
    return kthost::sceneCallbacks().add(kthost::SceneEntry{0, message, func, clientData});
}
