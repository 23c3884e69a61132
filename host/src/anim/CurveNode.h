// Animation curve nodes: animCurveTL, TA, TU (time input) and UL, UA, UU (unitless input),
// derived from the abstract animCurve. Each node holds its keys twice: as storable key
// attributes (keyTimeValue or keyInputValue with the per-key tangent arrays, the weighting
// and the infinity types; what a scene file stores and restores) and as the curve model,
// which the node keeps in step with them. Edits through the API write both; a key attribute
// set from outside makes the node re-read the model before its next use. `compute`
// evaluates the model at `input`; in another context it still uses the keys of the normal
// context (key attributes are not animated).
#pragma once

#include "anim/AnimEdits.h"
#include "anim/CurveChange.h"
#include "dg/Graph.h"

#include <anim/curve/Curve.h>
#include <anim/curve/CurveCursor.h>

#include <maya/MAnimCurveChange.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MPxNode.h>

#include <string>
#include <vector>

namespace kthost {

/// One curve node type and the attributes that differ between types.
struct CurveKind {
    const char* typeName = "";
    MFn::Type apiType = MFn::kAnimCurve;
    MFnAnimCurve::AnimCurveType curveType = MFnAnimCurve::kAnimCurveUnknown;
    bool timeInput = true;
    UnitKind output = UnitKind::None;
    unsigned int typeId = 0;
    // Filled in when the type is registered.
    MObject input, outputAttr, keys, keyInput, keyValue;
};

/// The registered curve kinds, or null.
const CurveKind* curveKindOf(MFnAnimCurve::AnimCurveType type);

class CurveNode : public MPxNode {
  public:
    // Attributes every curve type has (the per-key arrays are indexed like the keys).
    static MObject weightedTangents, preInfinity, postInfinity;
    static MObject keyTanLocked, keyWeightLocked, keyBreakdown;
    static MObject keyTanInX, keyTanInY, keyTanOutX, keyTanOutY, keyTanInType, keyTanOutType;

    explicit CurveNode(const CurveKind& kind) : m_kind(&kind) {}
    /// Evaluates the curve at `input` into `output`.
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    const CurveKind& kind() const { return *m_kind; }
    /// The curve the key attributes hold.
    const anim::Curve& curve() {
        if (m_stale) reread();
        return m_curve;
    }
    /// The curve's value at `input`, through a cursor kept for the next nearby input. Inline:
    /// sampling calls it once per sample.
    double evaluate(double input) { return m_cursor.evaluate(curve(), input); }
    /// Key `index`'s tangent on `side` with its input extent multiplied by `inputUnit` and
    /// its value extent by `valueUnit` (user-interface units): angle atan2(y, x), weight the
    /// length on a weighted curve and 1 otherwise. `index` must be a key's. Each is worked
    /// out once for the units last asked and kept until the curve changes: readers of every
    /// key's tangents ask far more often than keys change.
    anim::TangentAngle scaledTangentAngle(std::size_t index, anim::Side side, double inputUnit,
                                          double valueUnit);
    /// Replaces the curve: writes the key attributes, dirties the output and what it feeds,
    /// and reports the edit.
    void assign(anim::Curve curve, CurveEdit what);
    /// Applies `apply(curve&) -> CurveStatus` to the curve; on success writes, dirties and
    /// reports as assign does, recording the earlier curve in `change` when one is given. A
    /// refused edit changes nothing (the model guarantees it of its own edits).
    template <typename Apply>
    anim::CurveStatus edit(CurveEdit what, MAnimCurveChange* change, Apply&& apply);

    /// Key selection (selectKey, -sl): keys are remembered by input.
    bool isKeySelected(double input) const;
    void setKeySelected(double input, bool selected);
    const std::vector<double>& selectedInputs() const { return m_selected; }
    void setSelectedInputs(std::vector<double> inputs) { m_selected = std::move(inputs); }

    /// Told of every attribute change in the graph (AnimLayer watches them): a key
    /// attribute set, connected or cut from outside makes the curve re-read and reports it.
    static void attributeChanged(Node& node, const PlugPath& path, int message);

  private:
    void reread();
    void publish(CurveEdit what);
    /// Forgets what was worked out from the curve before a change.
    void curveChanging() {
        m_cursor.reset();
        m_scaledAngles.clear();
    }

    const CurveKind* m_kind;
    anim::Curve m_curve;
    bool m_stale = true;  // the key attributes changed since m_curve was read
    anim::CurveCursor m_cursor;  // reset whenever m_curve changes
    // scaledTangentAngle's answers per key and side, for m_scaledUnits; cleared whenever
    // m_curve changes.
    struct ScaledAngles {
        bool known[2] = {false, false};
        anim::TangentAngle angle[2];
    };
    std::vector<ScaledAngles> m_scaledAngles;
    double m_scaledUnits[2] = {0.0, 0.0};
    std::vector<double> m_selected;
};

/// The curve node behind a graph node or object, or null when it is no animation curve.
CurveNode* curveNodeOf(Node& node);
CurveNode* curveNodeOf(const MObject& object);

/// Registers animCurve and the six curve types.
void registerCurveTypes();

template <typename Apply>
anim::CurveStatus CurveNode::edit(CurveEdit what, MAnimCurveChange* change, Apply&& apply) {
    const anim::Curve& current = curve();
    const bool record = change && !change->log().has(*hostNode());
    anim::Curve before = record ? current : anim::Curve();
    curveChanging();
    anim::CurveStatus status = apply(m_curve);
    if (!status.ok()) return status;
    if (record)
        change->log().entries.push_back(
            {Graph::instance().sharedNode(*hostNode()), std::move(before), anim::Curve()});
    publish(what);
    return status;
}

}  // namespace kthost
