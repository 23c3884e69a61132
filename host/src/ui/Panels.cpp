#include "ui/Panels.h"

#include <maya/MUiMessage.h>

namespace kthost {

Panels& Panels::instance() {
    static Panels panels;
    return panels;
}

void Panels::reset() {
    static const char* const cameras[] = {"top", "front", "side", "persp"};
    // The panels live as long as the process: their callback lists hand out ids that
    // MMessage::removeCallback may still be given, so a reset only restores their settings.
    if (m_panels.empty())
        for (int i = 0; i < 4; ++i) {
            m_panels.push_back(std::make_unique<Panel>());
            m_panels.back()->name = "modelPanel" + std::to_string(i + 1);
        }
    for (int i = 0; i < 4; ++i) {
        Panel& p = *m_panels[i];
        p.camera = p.defaultCamera = cameras[i];
        p.width = 960;
        p.height = 540;
        p.appearance = "wireframe";
        p.isolate = false;
        p.isolated.clear();
        p.pickRegion.reset();
    }
    m_focus = m_panels.back().get();
}

Panel* Panels::find(const std::string& name) const {
    for (const auto& p : m_panels)
        if (p->name == name) return p.get();
    return nullptr;
}

bool isDisplayAppearance(const std::string& name) {
    return name == "wireframe" || name == "points" || name == "boundingBox" ||
           name == "smoothShaded" || name == "flatShaded";
}

}  // namespace kthost

using namespace kthost;

namespace {

MCallbackId addRenderCallback(const MString& panelName, MMessage::MStringFunction func,
                              void* clientData, MStatus* status, bool post) {
    const char* registration = post ? "MUiMessage::add3dViewPostRenderMsgCallback"
                                    : "MUiMessage::add3dViewPreRenderMsgCallback";
    Panel* panel = Panels::instance().find(panelName.str());
    if (CallbackRegistry::instance().takeFault(registration) || !panel || !func) {
        if (status) *status = MS::kFailure;
        return 0;
    }
    if (status) *status = MS::kSuccess;
    RenderCallback entry;
    entry.func = func;
    entry.clientData = clientData;
    return (post ? panel->postRender : panel->preRender).add(entry);
}

}  // namespace

MCallbackId MUiMessage::add3dViewPreRenderMsgCallback(const MString& modelPanel,
                                                      MMessage::MStringFunction func,
                                                      void* clientData, MStatus* status) {
    return addRenderCallback(modelPanel, func, clientData, status, false);
}

MCallbackId MUiMessage::add3dViewPostRenderMsgCallback(const MString& modelPanel,
                                                       MMessage::MStringFunction func,
                                                       void* clientData, MStatus* status) {
    return addRenderCallback(modelPanel, func, clientData, status, true);
}
