// ktPaintNode: the scene object a sketch belongs to. Its attributes say how the sketch is
// shown; everything else happens in callbacks: the node-added watcher gives each node its
// sketch data and hooks it into the focused panel's redraw, time changes and scene saves and
// opens; after each redraw the node draws its visible frames as screen pixels.
#pragma once

#include "sketch/logic/PaintData.h"

#include <maya/M3dView.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>

#include <memory>
#include <vector>

class ktPaintNode : public MPxNode {
  public:
    ktPaintNode() = default;
    ~ktPaintNode() override;
    static void* creator();
    static MStatus initialize();
    void postConstructor() override;
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static MObject inTime;
    static MObject permanent;
    static MObject viewRelative;
    static MObject drawDisable;
    static MObject onionEnable;
    static MObject onionBefore;
    static MObject onionAfter;
    static MObject onionMult;

    /// The node's sketch data; null until the node has been added to the graph.
    kt::sketch::ktPaintData* paintData() const { return m_paintData.get(); }

  private:
    static void onPaintNodeAdded(MObject& node, void* clientData);
    static void onPaintNodeRemoved(MObject& node, void* clientData);
    static void onViewPostRender(const MString& panel, void* clientData);
    static void onTimeChanged(void* clientData);
    static void onAfterSave(void* clientData);
    static void onAfterOpen(void* clientData);

    void attach();
    void removeCallbacks();

    std::unique_ptr<kt::sketch::ktPaintData> m_paintData;
    MCallbackId m_viewCallbackId = 0;
    MCallbackId m_timeCallbackId = 0;
    MCallbackIdArray m_sceneCallbackIds;
    // The registration names the callbacks were given, kept until the node goes: the scene
    // callbacks of an earlier addition may still hold one.
    std::vector<std::unique_ptr<MString>> m_clientNames;
};

namespace kt::sketch {

/// The first node an MSelectionList finds under `name`; false when it finds none.
bool findNodeByName(const MString& name, MObject& node);

/// Draws the visible frames into `view` as screen points, with the state the drawing
/// changes saved and restored. With `capture` and no background captured yet, the back
/// buffer is read into the sketch data's background first.
void drawSketch(M3dView& view, ktPaintData& data, const OnionSettings& settings, bool capture);

}  // namespace kt::sketch
