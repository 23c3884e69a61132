// Turning moved trail components back into animation: a key's displacement into key values,
// a handle's offset from its key into a tangent angle, and a whole-trail transformation
// into both (the bake). Host-free: the curves are EditableTrailCurve, matrices come in as
// values or readers.
#pragma once

#include <trail/logic/MotionGeom.h>
#include <trail/logic/TrailSources.h>

#include <array>
#include <cstddef>
#include <functional>

namespace kt::trail {

/// The translate curves X, Y, Z; null where no curve drives the channel.
using EditableCurves = std::array<EditableTrailCurve*, 3>;

/// Applies `v`, given in the animated object's parent space, to component i of `geom`:
/// a key (i < n) moves by v (its stored position at once, the curves' values at its time);
/// a handle (n <= i) is set so that it lies at its key + v, by turning the tangents of the
/// curves keyed at that time. Nothing happens for i past the components.
void applyOffset(MotionGeom& geom, std::size_t i, const Vec3& v, const EditableCurves& curves);

/// Makes sure `geom` holds a key record at `frame`: the position is the origin of
/// `worldAtFrame`, the handle fields hold the raw tangent vectors there. Returns its index.
std::size_t upsertKeyAt(MotionGeom& geom, double frame, const EditableCurves& curves,
                        const Matrix4& worldAtFrame);

/// Moves every key and handle of `geom` by the trail's own transformation `world` (the
/// points land at point x world), carrying each displacement into parent space with the
/// parent-inverse matrix at its key's time. The first key's in-handle and the last key's
/// out-handle are not drawn and are left alone.
void bakeTransform(MotionGeom& geom, const Matrix4& world,
                   const std::function<Matrix4(double frame)>& parentInverseAt,
                   const EditableCurves& curves);

/// One (frame, position) per deleted key, as deletion records them for undo.
struct DeletedKey {
    double frame;
    Vec3 position;
};

/// Removes the keys of the given key components (handles are ignored) from every curve that
/// has one at that time; returns what was deleted, in the order given.
std::vector<DeletedKey> deleteKeys(const MotionGeom& geom, const std::vector<std::size_t>& elements,
                                   const EditableCurves& curves);

/// Puts deleted keys back: keys at their times whose values put the object at the stored
/// positions (exactly so for an object at the top level with its pivot at its origin).
void restoreKeys(MotionGeom& geom, const std::vector<DeletedKey>& deleted,
                 const EditableCurves& curves,
                 const std::function<Matrix4(double frame)>& worldAt);

}  // namespace kt::trail
