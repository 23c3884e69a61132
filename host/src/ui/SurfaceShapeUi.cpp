#include "ui/SurfaceShapeUi.h"

#include "dg/Graph.h"
#include "dg/NodeType.h"
#include "geometry/SurfaceShape.h"
#include "ui/ColorTables.h"

#include <maya/MDrawInfo.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MPxSurfaceShapeUI.h>

#include <map>
#include <memory>

namespace kthost {

namespace {

using UiCreator = void* (*)();

struct UiEntry {
    std::weak_ptr<Node> node;  // a freed node's address may come back for another one
    std::unique_ptr<MPxSurfaceShapeUI> ui;
};

std::map<const Node*, UiEntry>& uis() {
    static std::map<const Node*, UiEntry> all;
    return all;
}

}  // namespace

MPxSurfaceShapeUI* surfaceShapeUi(Node& node) {
    MPxSurfaceShape* shape = surfaceShapeOf(node);
    auto creator = std::static_pointer_cast<UiCreator>(node.type().extension);
    if (!shape || !creator || !*creator) return nullptr;
    // Entries of deleted shapes go first, so the table stays as large as the scene.
    for (auto it = uis().begin(); it != uis().end();)
        it = it->second.node.expired() ? uis().erase(it) : std::next(it);
    UiEntry& entry = uis()[&node];
    if (!entry.ui || entry.node.lock().get() != &node) {
        entry.node = Graph::instance().sharedNode(node);
        entry.ui.reset(static_cast<MPxSurfaceShapeUI*>((*creator)()));
        if (entry.ui) entry.ui->hostBind(shape);
    }
    return entry.ui.get();
}

}  // namespace kthost

using namespace kthost;

MPxSurfaceShapeUI::MPxSurfaceShapeUI() = default;
MPxSurfaceShapeUI::~MPxSurfaceShapeUI() = default;
void MPxSurfaceShapeUI::getDrawRequests(const MDrawInfo&, bool, MDrawRequestQueue&) {}
void MPxSurfaceShapeUI::draw(const MDrawRequest&, M3dView&) const {}
bool MPxSurfaceShapeUI::select(MSelectInfo&, MSelectionList&, MPointArray&) const { return false; }
void MPxSurfaceShapeUI::getDrawData(void* geometry, MDrawData& data) { data.m_geometry = geometry; }

MDrawRequest MDrawInfo::getPrototype(const MPxSurfaceShapeUI&) const {
    MDrawRequest request;
    MDagPath path = m_path;
    M3dView view = m_view;
    request.setMultiPath(path);
    request.setView(view);
    request.setDisplayStatus(m_status);
    request.setDisplayStyle(m_style);
    const bool dormant = m_status == M3dView::kDormant || m_status == M3dView::kTemplate ||
                         m_status == M3dView::kInvisible;
    request.setColor(static_cast<short>(statusColorIndex(m_status)),
                     dormant ? M3dView::kDormantColors : M3dView::kActiveColors);
    return request;
}

void MDrawRequest::setColor(short colorIndex, int table) {
    m_colorIndex = colorIndex;
    m_table = static_cast<M3dView::ColorTable>(table);
    m_hasRgb = false;
}

MColor MDrawRequest::colorRGB() const {
    if (m_hasRgb) return m_rgb;
    MColor c;
    tableColor(m_table, static_cast<unsigned int>(m_colorIndex), c);
    return c;
}

MDrawRequest MDrawRequestQueue::remove() {
    if (m_requests.empty()) return MDrawRequest();
    MDrawRequest front = m_requests.front();
    m_requests.pop_front();
    return front;
}
