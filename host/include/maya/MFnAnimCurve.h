// Function set for animation curve nodes: creating curves on plugs, reading and editing
// keys, tangents and infinity, and evaluating the curve.
//
// Units. Time-input curves take MTime inputs; unitless-input curves take plain numbers.
// Key values and evaluated values are in internal units (centimetres, radians, plain
// numbers). Tangents are given in user-interface units: x in frames of the UI time unit (or
// plain input units), y in the UI unit of the curve's output; the angle is atan2(y, x) in
// that space and the weight the length of (x, y). On an unweighted curve a tangent is only a
// direction: getTangent reports weight 1 and setTangent ignores the weight. Passing
// convertUnits = false to setTangent gives x, y or angle and weight in internal units
// (seconds and internal value units) instead.
//
// Every editing call that fails leaves the curve as it was. Edits are reported to
// MAnimMessage callbacks (see MAnimMessage.h) and, when a change record is passed, recorded
// in it for undo. Main thread only.
#pragma once

#include <maya/MFnDependencyNode.h>
#include <maya/MTime.h>

#include <memory>

class MAngle;
class MAnimCurveChange;
class MDGModifier;
class MDoubleArray;
class MTimeArray;

namespace kthost {
class CurveNode;
}

class OPENMAYA_EXPORT MFnAnimCurve : public MFnDependencyNode {
  public:
    enum AnimCurveType {
        kAnimCurveTA,
        kAnimCurveTL,
        kAnimCurveTT,
        kAnimCurveTU,
        kAnimCurveUA,
        kAnimCurveUL,
        kAnimCurveUT,
        kAnimCurveUU,
        kAnimCurveUnknown
    };
    enum TangentType {
        kTangentGlobal,
        kTangentFixed,
        kTangentLinear,
        kTangentFlat,
        kTangentSmooth,
        kTangentStep,
        kTangentSlow,
        kTangentFast,
        kTangentClamped,
        kTangentPlateau,
        kTangentStepNext,
        kTangentAuto
    };
    enum InfinityType {
        kConstant = 0,
        kLinear = 1,
        kCycle = 3,
        kCycleRelative = 4,
        kOscillate = 5
    };

    MFnAnimCurve() = default;
    MFnAnimCurve(MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFnAnimCurve(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    /// Attaches to the one curve that animates the plug (MAnimUtil::findAnimation);
    /// kInvalidParameter when there is none or more than one.
    MFnAnimCurve(const MPlug& plug, MStatus* status = nullptr);
    MFn::Type type() const override { return MFn::kAnimCurve; }

    // ---- creation ------------------------------------------------------------------------

    /// Creates a curve named after the plug ("node_attribute"), connects its output to the
    /// plug and, for a time-input curve, time1.outTime to its input, and attaches to it. The
    /// type follows the plug's unit unless given. With a modifier the creation, naming and
    /// connections are recorded in it and happen at its doIt (undoable); without, at once.
    /// kInvalidParameter when the plug is not a single numeric value, is already connected
    /// or does not suit the type.
    MObject create(const MPlug& plug, MDGModifier* modifier = nullptr, MStatus* status = nullptr);
    MObject create(const MPlug& plug, AnimCurveType type, MDGModifier* modifier = nullptr,
                   MStatus* status = nullptr);
    MObject create(const MObject& node, const MObject& attribute, MDGModifier* modifier = nullptr,
                   MStatus* status = nullptr);
    MObject create(const MObject& node, const MObject& attribute, AnimCurveType type,
                   MDGModifier* modifier = nullptr, MStatus* status = nullptr);
    /// Creates an unconnected curve of the type.
    MObject create(AnimCurveType type, MDGModifier* modifier = nullptr, MStatus* status = nullptr);

    // ---- the curve -----------------------------------------------------------------------

    AnimCurveType animCurveType(MStatus* status = nullptr) const;
    /// The time-input curve type for a plug's unit (TL, TA or TU); kAnimCurveUnknown for a
    /// plug that cannot be animated.
    AnimCurveType timedAnimCurveTypeForPlug(MPlug& plug, MStatus* status = nullptr) const;
    /// The unitless-input curve type for a plug's unit (UL, UA or UU).
    AnimCurveType unitlessAnimCurveTypeForPlug(MPlug& plug, MStatus* status = nullptr) const;
    bool isTimeInput(MStatus* status = nullptr) const;
    bool isUnitlessInput(MStatus* status = nullptr) const;
    /// True when the curve has the same value everywhere.
    bool isStatic(MStatus* status = nullptr) const;
    unsigned int numKeys(MStatus* status = nullptr) const;
    unsigned int numKeyframes(MStatus* status = nullptr) const;

    // ---- evaluation ----------------------------------------------------------------------

    /// The value at a time (time-input curves).
    double evaluate(const MTime& atTime, MStatus* status = nullptr) const;
    MStatus evaluate(const MTime& atTime, double& value) const;
    /// The value at an input (unitless-input curves).
    MStatus evaluate(const double& atUnitlessInput, double& value) const;

    // ---- keys ----------------------------------------------------------------------------

    /// Adds a key and returns its index; kTangentGlobal takes the default tangent types
    /// (keyTangent -g). kInvalidParameter when a key already lies at that input.
    unsigned int addKey(MTime time, double value, TangentType tangentInType = kTangentGlobal,
                        TangentType tangentOutType = kTangentGlobal,
                        MAnimCurveChange* change = nullptr, MStatus* status = nullptr);
    unsigned int addKey(double unitlessInput, double value,
                        TangentType tangentInType = kTangentGlobal,
                        TangentType tangentOutType = kTangentGlobal,
                        MAnimCurveChange* change = nullptr, MStatus* status = nullptr);
    /// Adds a key, or sets the value of the key already at that time.
    MStatus addKeyframe(MTime time, double value, MAnimCurveChange* change = nullptr);
    MStatus addKeyframe(MTime time, double value, TangentType tangentInType,
                        TangentType tangentOutType, MAnimCurveChange* change = nullptr);
    /// Adds one key per time. Without keepExistingKeys the keys between the first and last
    /// new time are removed first; with it, keys at the new times take the new values.
    /// kInvalidParameter (nothing changed) for arrays of different lengths, repeated times
    /// or values that are not finite.
    MStatus addKeys(MTimeArray* times, MDoubleArray* values,
                    TangentType tangentInType = kTangentGlobal,
                    TangentType tangentOutType = kTangentGlobal, bool keepExistingKeys = false,
                    MAnimCurveChange* change = nullptr);
    MStatus remove(unsigned int index, MAnimCurveChange* change = nullptr);

    /// True, with the index, when a key lies at the input.
    bool find(MTime time, unsigned int& index, MStatus* status = nullptr) const;
    bool find(double unitlessInput, unsigned int& index, MStatus* status = nullptr) const;
    /// The key nearest the input (the earlier one on a tie); kFailure without keys.
    unsigned int findClosest(MTime time, MStatus* status = nullptr) const;
    unsigned int findClosest(double unitlessInput, MStatus* status = nullptr) const;

    MTime time(unsigned int index, MStatus* status = nullptr) const;
    double unitlessInput(unsigned int index, MStatus* status = nullptr) const;
    double value(unsigned int index, MStatus* status = nullptr) const;
    MStatus setValue(unsigned int index, double value, MAnimCurveChange* change = nullptr);
    /// Moves a key; kInvalidParameter when another key lies there or the key would pass a
    /// neighbour.
    MStatus setTime(unsigned int index, MTime time, MAnimCurveChange* change = nullptr);
    MStatus setUnitlessInput(unsigned int index, double unitlessInput,
                             MAnimCurveChange* change = nullptr);
    bool isBreakdown(unsigned int index, MStatus* status = nullptr) const;
    MStatus setIsBreakdown(unsigned int index, bool isBreakdown,
                           MAnimCurveChange* change = nullptr);

    // ---- tangents ------------------------------------------------------------------------

    TangentType inTangentType(unsigned int index, MStatus* status = nullptr) const;
    TangentType outTangentType(unsigned int index, MStatus* status = nullptr) const;
    MStatus setInTangentType(unsigned int index, TangentType tangentType,
                             MAnimCurveChange* change = nullptr);
    MStatus setOutTangentType(unsigned int index, TangentType tangentType,
                              MAnimCurveChange* change = nullptr);
    /// The tangent as (x, y) in user-interface units.
    MStatus getTangent(unsigned int index, float& x, float& y, bool isInTangent) const;
    /// The tangent as angle and weight in user-interface units.
    MStatus getTangent(unsigned int index, MAngle& angle, double& weight, bool isInTangent) const;
    /// Sets a tangent and makes it fixed; with the key's tangents locked the other one turns
    /// to the same angle. kInvalidParameter for a vector pointing backwards or of no length,
    /// an angle beyond +-90 degrees or (weighted curves) a weight that is not positive.
    MStatus setTangent(unsigned int index, float x, float y, bool isInTangent,
                       MAnimCurveChange* change = nullptr, bool convertUnits = true);
    MStatus setTangent(unsigned int index, const MAngle& angle, double weight, bool isInTangent,
                       MAnimCurveChange* change = nullptr, bool convertUnits = true);
    /// Sets only the angle, or only the weight, keeping the other.
    MStatus setAngle(unsigned int index, const MAngle& angle, bool isInTangent,
                     MAnimCurveChange* change = nullptr);
    MStatus setWeight(unsigned int index, double weight, bool isInTangent,
                      MAnimCurveChange* change = nullptr);
    bool tangentsLocked(unsigned int index, MStatus* status = nullptr) const;
    MStatus setTangentsLocked(unsigned int index, bool locked, MAnimCurveChange* change = nullptr);
    bool weightsLocked(unsigned int index, MStatus* status = nullptr) const;
    MStatus setWeightsLocked(unsigned int index, bool locked, MAnimCurveChange* change = nullptr);

    // ---- curve settings ------------------------------------------------------------------

    bool isWeighted(MStatus* status = nullptr) const;
    /// Switches weighting; the curve keeps its shape.
    MStatus setIsWeighted(bool isWeighted, MAnimCurveChange* change = nullptr);
    InfinityType preInfinityType(MStatus* status = nullptr) const;
    InfinityType postInfinityType(MStatus* status = nullptr) const;
    MStatus setPreInfinityType(InfinityType infinityType, MAnimCurveChange* change = nullptr);
    MStatus setPostInfinityType(InfinityType infinityType, MAnimCurveChange* change = nullptr);

  private:
    kthost::CurveNode* curveNode(MStatus* status) const;
    // The curve node of the object it was last found for, found again only when the object
    // attached is another: sampling a curve costs a pointer comparison per sample instead of
    // a type check. The object is held so that its address cannot come back as another's.
    mutable std::shared_ptr<kthost::Object> m_curveOf;
    mutable kthost::CurveNode* m_curve = nullptr;
};
