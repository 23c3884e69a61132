/*
 * Ties each sketch node to the Maya callbacks that draw, save and reload its sketch, and does the
 * OpenGL drawing. Constructing a node registers the type's watchers if none are listed; the
 * node-added watcher then runs attach, which creates the sketch data and the node's own callbacks.
 * Those callbacks receive only a node name, so each handler looks up the data in the registry, the
 * node in the scene, or both. Redraws and time changes turn the attributes into OnionSettings and
 * meet in drawSketchPoints. Removal empties the frames, unregisters the data and drops the
 * callbacks.
 */
#include "sketch/ktPaintNode.h"

#include "sketch/PixelDrawing.h"
#include "sketch/SketchFileIO.h"

#include "plugin/Reporting.h"

#include <maya/MAnimControl.h>
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>
#include <maya/MUiMessage.h>

#include <GL/gl.h>

using namespace kt::sketch;

// Handles filled in by initialize. The readers below find their plugs by short name instead, so a
// short name changed in the table there must change in them too.
MObject ktPaintNode::inTime;
MObject ktPaintNode::permanent;
MObject ktPaintNode::viewRelative;
MObject ktPaintNode::drawDisable;
MObject ktPaintNode::onionEnable;
MObject ktPaintNode::onionBefore;
MObject ktPaintNode::onionAfter;
MObject ktPaintNode::onionMult;

namespace {

// The node-added and node-removed watchers of the type, shared by every sketch node. Never
// destroyed: nodes the host destroys at exit still remove their callbacks through it.
MCallbackIdArray& nodeWatchCallbackIds() {
    static MCallbackIdArray* ids = new MCallbackIdArray;
    return *ids;
}

// The default arrives as a double whatever the attribute type, so one table can describe booleans,
// integers and floats.
MObject displayAttribute(const char* longName, const char* shortName, MFnNumericData::Type type,
                         double defaultValue) {
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, type, defaultValue);
    fn.setHidden(false);
    fn.setKeyable(false);
    fn.setConnectable(true);
    return attr;
}

// The client data is a string owned by the node's m_clientNames and holds the name the node had
// when attach ran. It must outlive every callback registered with it.
const MString& clientName(void* clientData) {
    return *static_cast<const MString*>(clientData);
}

// Null when the node has no user object or one of another class, so callers test the result before
// using it.
ktPaintNode* userNodeOf(const MObject& node) {
    return dynamic_cast<ktPaintNode*>(MFnDependencyNode(node).userNode());
}

// Returns false without touching the value when the plug is not found, so callers set their
// fallback before the call.
template <typename Value>
bool readAttribute(const MFnDependencyNode& fn, const char* shortName, Value& value) {
    MStatus status;
    const MPlug plug = fn.findPlug(shortName, &status);
    return status && plug.getValue(value);
}

// The onion counts and multiplier: a failed read is reported under the attribute's long name
// and keeps the fallback.
void readOnionRange(const MFnDependencyNode& fn, OnionSettings& settings) {
    int before = 2, after = 2;
    double mult = 0.7;
    if (!readAttribute(fn, "ob", before)) MStatus(MS::kFailure).perror("onionBefore");
    if (!readAttribute(fn, "oa", after)) MStatus(MS::kFailure).perror("onionAfter");
    if (!readAttribute(fn, "om", mult)) MStatus(MS::kFailure).perror("onionMult");
    settings.onionBefore = before;
    settings.onionAfter = after;
    settings.onionMult = mult;
}

// What the handlers draw with besides drawDisable; a node that cannot be read keeps the
// defaults and the onion fallbacks.
OnionSettings displaySettings(const MFnDependencyNode& fn) {
    OnionSettings settings;
    readAttribute(fn, "oe", settings.onionEnable);
    readAttribute(fn, "vr", settings.viewRelative);
    readAttribute(fn, "prm", settings.permanent);
    readOnionRange(fn, settings);
    return settings;
}

// A failed lookup is not reported: the function set then has no node, plug lookups on it fail, and
// displaySettings falls back to its defaults.
MFnDependencyNode nodeNamed(void* clientData) {
    MObject node;
    findNodeByName(clientName(clientData), node);
    return MFnDependencyNode(node);
}

std::int32_t currentFrame() {
    return frameFromTime(MAnimControl::currentTime().value());
}

// Fills the background with three floats per pixel, row after row, the layout
// ktPaintData::backgroundColor indexes as (row * width + column) * 3. A port without area returns
// before the flag is set, so a later draw can still capture.
void captureBackground(M3dView& view, ktPaintData& data) {
    const int width = view.portWidth(), height = view.portHeight();
    if (width <= 0 || height <= 0) return;
    data.background.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows must follow each other without padding. With an alignment of 8, a row of 101 pixels
    // (1212 bytes) would be padded to 1216, and the read would run past the buffer and shift the
    // rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_FLOAT, data.background.data());
    glPopClientAttrib();
    data.backgroundCaptured = true;
}

// The drawing after beginGL: ortho pixel projection, the gathered points as one vertex-array
// draw, then the saved state back.
void drawSketchPoints(M3dView& view, ktPaintData& data, const OnionSettings& settings, bool capture) {
    const SavedDrawState saved;
    // Writing to both buffers shows the points at once and keeps them in the back buffer for the
    // next swap.
    glDrawBuffer(GL_FRONT_AND_BACK);
    glLineWidth(3);
    const int width = view.portWidth(), height = view.portHeight();
    pushPixelProjection(width, height);
    glDisable(GL_DEPTH_TEST);

    // Reused from draw to draw (all drawing is on the main thread): a redraw of a large sketch
    // then writes into memory it already has instead of fresh pages.
    static VisiblePoints points;
    // Not a pure read: gathering also writes the current onion fade into the alpha of the stored
    // points.
    data.gatherVisiblePoints(currentFrame(), settings, width, height, points);
    // Must come before the points are drawn, or the sketch itself would become part of the
    // captured background.
    if (capture && !data.backgroundCaptured) captureBackground(view, data);
    if (points.vertices.size() >= 2) {
        glPointSize(1);
        glEnable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // Stride 0 means tightly packed elements, so the colour and vertex types must stay plain
        // runs of four and three floats. Gathering sizes both arrays alike, which lets one count
        // serve for both.
        glColorPointer(4, GL_FLOAT, 0, points.colors.data());
        glVertexPointer(3, GL_FLOAT, 0, points.vertices.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.vertices.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_BLEND);
    }
    view.endGL();

    popPixelProjection();
    saved.restore();
    glDrawBuffer(GL_BACK);
}

}  // namespace

namespace kt::sketch {

bool findNodeByName(const MString& name, MObject& node) {
    MSelectionList list;
    list.add(name);
    // A name that matches nothing leaves the list empty; the length is tested instead of the
    // status of add.
    if (list.length() == 0) return false;
    return bool(list.getDependNode(0, node));
}

void drawSketch(M3dView& view, ktPaintData& data, const OnionSettings& settings, bool capture) {
    // Without a GL context (the viewport is off) there is nothing to draw into.
    if (view.beginGL()) drawSketchPoints(view, data, settings, capture);
}

}  // namespace kt::sketch

void* ktPaintNode::creator() {
    return new ktPaintNode;
}

MStatus ktPaintNode::initialize() {
    struct AttributeRow {
        MObject* attr;
        const char* longName;
        const char* shortName;
        MFnNumericData::Type type;
        double defaultValue;
    };
    // Each row pairs a static handle with its attribute, so a new attribute needs a member and a
    // row here. The short names are the ones readAttribute is called with.
    const AttributeRow rows[] = {
        {&inTime, "inTime", "itm", MFnNumericData::kDouble, 0.0},
        {&permanent, "permanent", "prm", MFnNumericData::kBoolean, 0},
        {&viewRelative, "viewRelative", "vr", MFnNumericData::kBoolean, 0},
        {&drawDisable, "drawDisable", "dd", MFnNumericData::kBoolean, 0},
        {&onionEnable, "onionEnable", "oe", MFnNumericData::kBoolean, 0},
        {&onionBefore, "onionBefore", "ob", MFnNumericData::kInt, 2},
        {&onionAfter, "onionAfter", "oa", MFnNumericData::kInt, 2},
        {&onionMult, "onionMult", "om", MFnNumericData::kFloat, 1.0},
    };
    for (const AttributeRow& row : rows) {
        *row.attr = displayAttribute(row.longName, row.shortName, row.type, row.defaultValue);
        const MStatus status = addAttribute(*row.attr);
        // The first attribute that cannot be added ends the setup and its status goes back to the
        // caller; later rows are then not created.
        if (!status) return status;
    }
    return MS::kSuccess;
}

// No attribute is declared to affect another, so there is no output to calculate.
MStatus ktPaintNode::compute(const MPlug&, MDataBlock&) {
    return MS::kSuccess;
}

// Runs before the node joins the graph, so the watcher registered here also sees the addition of
// this very node and attaches it.
void ktPaintNode::postConstructor() {
    if (nodeWatchCallbackIds().length() != 0) return;
    const MCallbackId added = MDGMessage::addNodeAddedCallback(onPaintNodeAdded, "ktPaintNode");
    if (added == 0) MStatus(MS::kFailure).perror("Could not register add Paint NOde change callback ");
    // The id is stored even when it is 0, and removeCallbacks skips zeros. The list is therefore
    // no longer empty after a failure, and the registration is not tried again while it stays
    // filled.
    nodeWatchCallbackIds().append(added);
    const MCallbackId removed = MDGMessage::addNodeRemovedCallback(onPaintNodeRemoved, "ktPaintNode");
    if (removed == 0) MStatus(MS::kFailure).perror("Could not register add Paint NOde change callback ");
    nodeWatchCallbackIds().append(removed);
}

ktPaintNode::~ktPaintNode() {
    if (m_paintData) m_paintData->frames.clear();
    removeCallbacks();
}

// Can run twice for one node, from onPaintNodeRemoved and again from the destructor. Zeroing the
// ids and clearing the arrays keeps the second pass from removing the node's own callbacks again.
void ktPaintNode::removeCallbacks() {
    for (MCallbackId* id : {&m_viewCallbackId, &m_timeCallbackId}) {
        if (*id != 0) MMessage::removeCallback(*id);
        *id = 0;
    }
    for (unsigned int i = 0; i < m_sceneCallbackIds.length(); ++i)
        if (m_sceneCallbackIds[i] != 0) MMessage::removeCallback(m_sceneCallbackIds[i]);
    for (unsigned int i = 0; i < nodeWatchCallbackIds().length(); ++i)
        if (nodeWatchCallbackIds()[i] != 0) MMessage::removeCallback(nodeWatchCallbackIds()[i]);
    m_sceneCallbackIds.clear();
    nodeWatchCallbackIds().clear();
}

void ktPaintNode::onPaintNodeAdded(MObject& node, void*) {
    if (ktPaintNode* paintNode = userNodeOf(node)) paintNode->attach();
}

// Also runs when a removed node is added again, for instance by undo. The node then starts with
// new, empty sketch data, which enters the registry in its constructor, and with new callbacks.
void ktPaintNode::attach() {
    const MString nodeName = name();
    m_paintData = std::make_unique<ktPaintData>(nodeName.asChar());

    MString panel;
    MGlobal::executeCommand("getPanel -wf", panel, false, false);
    // Each name is a separate heap string, so growth of the vector moves only the owning pointers
    // and addresses already handed to callbacks stay valid.
    m_clientNames.push_back(std::make_unique<MString>(nodeName));
    void* client = m_clientNames.back().get();

    m_viewCallbackId = MUiMessage::add3dViewPostRenderMsgCallback(panel, onViewPostRender, client);
    if (m_viewCallbackId == 0)
        MStatus(MS::kFailure).perror("Could not attach view postrender callback to panel " + panel);
    m_timeCallbackId = MEventMessage::addEventCallback("timeChanged", onTimeChanged, client);
    if (m_timeCallbackId == 0) MStatus(MS::kFailure).perror("Could not register time change callback ");

    // The scene callbacks are registered only while none are held. If they are kept from an
    // earlier addition, they go on using that addition's name string.
    if (m_sceneCallbackIds.length() == 0) {
        MStatus status;
        MCallbackId id = MSceneMessage::addCallback(MSceneMessage::kAfterSave, onAfterSave, client, &status);
        if (!status) kt::reportApiError("ktPaintNode", 228, status);
        m_sceneCallbackIds.append(id);
        id = MSceneMessage::addCallback(MSceneMessage::kAfterOpen, onAfterOpen, client, &status);
        if (!status) kt::reportApiError("ktPaintNode", 231, status);
        m_sceneCallbackIds.append(id);
    }

    M3dView view;
    if (M3dView::getM3dViewFromModelPanel(panel, view)) captureBackground(view, *m_paintData);
}

// The node object can outlive its removal, since Maya keeps deleted nodes for undo. The sketch is
// therefore released here and not left to the destructor.
void ktPaintNode::onPaintNodeRemoved(MObject& node, void*) {
    if (node.isNull()) return;
    ktPaintNode* paintNode = userNodeOf(node);
    if (!paintNode) return;
    if (paintNode->m_paintData) paintNode->m_paintData->frames.clear();
    unregisterPaintData(paintNode->name().asChar());
    paintNode->removeCallbacks();
}

// Unregistered data ends the handler before the node is looked up. If drawDisable cannot be read,
// the flag stays false and the sketch is drawn.
void ktPaintNode::onViewPostRender(const MString& panel, void* clientData) {
    M3dView view;
    if (!M3dView::getM3dViewFromModelPanel(panel, view)) return;
    ktPaintData* data = findPaintData(clientName(clientData).asChar());
    if (!data) return;
    const MFnDependencyNode fn = nodeNamed(clientData);
    bool disabled = false;
    readAttribute(fn, "dd", disabled);
    if (disabled) return;
    drawSketch(view, *data, displaySettings(fn), true);
}

void ktPaintNode::onTimeChanged(void* clientData) {
    M3dView view = M3dView::active3dView();
    ktPaintData* data = findPaintData(clientName(clientData).asChar());
    if (!data) return;
    const OnionSettings settings = displaySettings(nodeNamed(clientData));
    if (view.beginGL()) {
        view.refresh(false, true);
        drawSketchPoints(view, *data, settings, false);
    }
    // The canvas still holds the cells of the frame just left. The flag makes the next drag in
    // paint mode 0 or 1 reload it first, so those cells are not painted on and stored under the
    // new frame.
    data->needsCanvasReload = true;
    data->resetPaintModePending = true;
}

void ktPaintNode::onAfterSave(void* clientData) {
    MObject node;
    if (!findNodeByName(clientName(clientData), node)) return;
    ktPaintNode* paintNode = userNodeOf(node);
    const MString nodeName = MFnDependencyNode(node).name();
    const MString path = sketchFilePathFor(nodeName);
    MGlobal::displayInfo("Scrawlbook Saved to:" + path);
    if (paintNode && paintNode->m_paintData) writeSketchFileTo(*paintNode->m_paintData, path);
}

// The callback outlasts the scene it was registered in, so the opened scene may hold no node of
// that name; nothing is loaded then.
void ktPaintNode::onAfterOpen(void* clientData) {
    MObject node;
    if (!findNodeByName(clientName(clientData), node)) return;
    const MString nodeName = MFnDependencyNode(node).name();
    const MString path = sketchFilePathFor(nodeName);
    MGlobal::displayInfo("Scrawlbook loading:" + path);
    readSketchFileFrom(path, nodeName);
}
