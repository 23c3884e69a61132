// ktPoseDeformerEdit: records a sculpted target shape as one pose of a ktPoseDeformer, as
// per-driver deltas in each driver's local frame. Undoable.
#pragma once

#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include <vector>

class MDagPath;

class ktPoseDeformerEdit : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
    MStatus redoIt() override;
    MStatus undoIt() override;
    bool isUndoable() const override { return true; }

private:
    // What redo overwrote for one driver's share.
    struct UndoRecord {
        double strength = 0.0;
        int driverIndex = -1;
        int numPoints = 0;
        MPointArray deltas;                 // by point index
        std::vector<unsigned int> touched;  // the points whose deltas redo overwrote
    };
    // The member points paired with target points in iteration order, and for each the
    // target's difference in world space, read with the pose's own deltas of them cleared.
    struct Pairing {
        std::vector<unsigned int> points;
        std::vector<MVector> world;
    };

    MStatus parseArguments(const MArgList& args);
    MStatus findDriverIndices(const MObject& deformer);
    // Saves share j's deltas of the paired points into its record and sets them to 0.
    MStatus clearShareDeltas(unsigned int j, const MPlug& poseElement,
                             const std::vector<unsigned int>& points, unsigned int pointCount);
    // Saves and sets the share's strength, index and point count; gives its delta array.
    MStatus setShareValues(unsigned int j, const MPlug& poseElement, unsigned int pointCount,
                           MPlug& deltas);
    // Stores the world differences in driver j's frame (plus the old deltas when merging).
    MStatus writeShare(unsigned int j, const MMatrix& toDriver, MPlug& deltas,
                       const Pairing& pairing, unsigned int pointCount, unsigned int& progress,
                       unsigned int progressTotal);

    bool m_helpOnly = false;
    int m_poseIndex = -1;
    unsigned int m_driverCount = 0;
    MIntArray m_driverIndices;
    bool m_merge = false;
    MSelectionList m_drivers;
    MSelectionList m_target;
    MSelectionList m_deformer;
    std::vector<UndoRecord> m_undo;
};
