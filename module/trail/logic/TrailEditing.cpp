// Editing the curves from moved, baked and deleted trail components.
#include <trail/logic/TrailEditing.h>

#include <cmath>

namespace kt::trail {
namespace {

double component(const Vec3& v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

std::array<TrailCurve*, 3> readable(const EditableCurves& curves) {
    return {curves[0], curves[1], curves[2]};
}

void moveKey(MotionGeom& geom, std::size_t k, const Vec3& v, const EditableCurves& curves) {
    geom.offsetKeyPosition(k, v);
    const double t = geom.keyTime(k);
    for (int c = 0; c < 3; ++c) {
        EditableTrailCurve* curve = curves[static_cast<std::size_t>(c)];
        if (!curve) continue;
        if (const std::optional<double> value = curve->keyValueAt(t))
            curve->setKeyValue(t, *value + component(v, c));
        else
            curve->addKey(t, curve->evaluate(t) + component(v, c));
    }
}

// Inverts handle = key -/+ tan(angle) x weight x scale per channel keyed at the key's time.
void moveHandle(const MotionGeom& geom, std::size_t k, bool in, const Vec3& v,
                const EditableCurves& curves) {
    const double scale = geom.tangentScale();
    if (!(scale > 0.0)) return;  // a zero-length handle has no angle to give back
    const double t = geom.keyTime(k);
    for (int c = 0; c < 3; ++c) {
        EditableTrailCurve* curve = curves[static_cast<std::size_t>(c)];
        if (!curve) continue;
        const std::optional<KeyTangents> tangents = curve->tangentsAt(t);
        if (!tangents) continue;
        const double b = (in ? -component(v, c) : component(v, c)) / scale;
        const double weight = in ? tangents->inWeight : tangents->outWeight;
        curve->setTangent(t, in, std::atan(b / weight), weight);
    }
}

}  // namespace

void applyOffset(MotionGeom& geom, std::size_t i, const Vec3& v, const EditableCurves& curves) {
    const std::size_t n = geom.keyCount();
    if (i >= 3 * n) return;
    const std::size_t k = i % n;
    switch (i / n) {
        case 0: moveKey(geom, k, v, curves); break;
        case 1: moveHandle(geom, k, true, v, curves); break;
        default: moveHandle(geom, k, false, v, curves); break;
    }
}

std::size_t upsertKeyAt(MotionGeom& geom, double frame, const EditableCurves& curves,
                        const Matrix4& worldAtFrame) {
    const TangentPair tangents = tangentVectors(readable(curves), frame, geom.tangentScale());
    return geom.upsertKey({frame, translationOf(worldAtFrame), tangents.in, tangents.out});
}

void bakeTransform(MotionGeom& geom, const Matrix4& world,
                   const std::function<Matrix4(double frame)>& parentInverseAt,
                   const EditableCurves& curves) {
    // Keys come first, so each handle's offset is taken from its moved key.
    for (std::size_t i = 0; i < geom.componentCount(); ++i) {
        const std::size_t n = geom.keyCount();
        if (i == n || i == 3 * n - 1) continue;
        const Vec3 p = transformPoint(geom.point(i), world);
        const Matrix4 toParent = parentInverseAt(geom.keyTime(i));
        const Vec3 v = transformVector(p - geom.keyPosition(i % n), toParent);
        applyOffset(geom, i, v, curves);
    }
}

std::vector<DeletedKey> deleteKeys(const MotionGeom& geom, const std::vector<std::size_t>& elements,
                                   const EditableCurves& curves) {
    std::vector<DeletedKey> deleted;
    for (std::size_t g : elements) {
        if (g >= geom.keyCount()) continue;
        const double t = geom.keyTime(g);
        deleted.push_back({t, geom.keyPosition(g)});
        for (EditableTrailCurve* curve : curves)
            if (curve) curve->removeKey(t);
    }
    return deleted;
}

void restoreKeys(MotionGeom& geom, const std::vector<DeletedKey>& deleted,
                 const EditableCurves& curves,
                 const std::function<Matrix4(double frame)>& worldAt) {
    for (const DeletedKey& key : deleted) {
        const std::size_t k = upsertKeyAt(geom, key.frame, curves, worldAt(key.frame));
        applyOffset(geom, k, key.position - geom.keyPosition(k), curves);
    }
}

}  // namespace kt::trail
