// The trail geometry's drawing in the legacy viewport, with immediate-mode GL into whatever
// matrices the view has loaded (the trail's points are world positions under an identity
// transform): the line with its speed colours, ticks, keys and numbers; tangent handles;
// rotation triads; the highlighted selected components. Picking draws through the same
// operations inside M3dView::beginSelect / endSelect.
#pragma once

#include <trail/logic/MotionGeom.h>

#include <maya/M3dView.h>
#include <maya/MObject.h>

#include <cstddef>

namespace kt::trail {

/// The line (with per-sample speed colours when speedDisplay is on), ticks, speed numbers
/// and the keys; frame numbers at the keys when `numbers` is set.
void drawTrail(const MotionGeom& geom, M3dView& view, bool numbers);
/// Key k's in-handle point and/or its stippled line to the key; nothing for the first key.
void drawInHandle(const MotionGeom& geom, std::size_t k, bool point, bool line);
/// Key k's out-handle; nothing for the last key.
void drawOutHandle(const MotionGeom& geom, std::size_t k, bool point, bool line);
/// Both handles of key k with their points and lines.
void drawBothHandles(const MotionGeom& geom, std::size_t k);
/// Key k's position as one point.
void drawKeyPoint(const MotionGeom& geom, std::size_t k);
/// The rotation triads in the style bits of rDrawStyle (0x2 backward, 0x4 forward arms,
/// 0x8 strips through the arm ends).
void drawTriads(const MotionGeom& geom, M3dView& view, int styleBits);
/// The keys and handles of `component` (single-indexed, 0 ... 3n - 1) in the selection
/// colour, with the other handles of their keys unless every handle is drawn anyway.
void drawSelectedComponents(const MotionGeom& geom, M3dView& view, const MObject& component,
                            bool tangentsAlways);

}  // namespace kt::trail
