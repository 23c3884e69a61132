// Typed attribute data.
#pragma once

#include <maya/MFnBase.h>

// Base function set for the typed values of attributes; sets such as matrix, numeric and geometry
// data derive from it and override type(). Type counts from kInvalid at 0, so kLast, at 23, equals
// the number of kinds before it.
class OPENMAYA_EXPORT MFnData : public MFnBase {
public:
    enum Type {
        kInvalid,
        kNumeric,
        kPlugin,
        kPluginGeometry,
        kString,
        kMatrix,
        kStringArray,
        kDoubleArray,
        kIntArray,
        kPointArray,
        kVectorArray,
        kComponentList,
        kMesh,
        kLattice,
        kNurbsCurve,
        kNurbsSurface,
        kSphere,
        kDynArrayAttrs,
        kDynSweptGeometry,
        kSubdSurface,
        kNObject,
        kNId,
        kAny,
        kLast
    };
    MFn::Type type() const override { return MFn::kData; }
};
