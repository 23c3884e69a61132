// Pasting copied keys into a curve, as pasteKey's options describe: insert (later keys make
// room), replace (keys in the pasted span go), merge (pasted keys win where both have one)
// and replaceCompletely (only the pasted keys remain). Host-free: only the curve model's
// types, inputs in internal units.
#pragma once

#include <anim/curve/Curve.h>

#include <optional>
#include <string>
#include <vector>

namespace kthost::anim {

enum class PasteOption { Insert, Replace, Merge, ReplaceCompletely };

/// The option a pasteKey -option name stands for, or nothing.
std::optional<PasteOption> pasteOptionNamed(const std::string& name);

/// Keys copied from one curve, and the span of inputs they were copied from (the span of all
/// curves copied together, so curves keep their timing against each other).
struct CopiedKeys {
    std::vector<Key> keys;  ///< ascending input
    double start = 0.0;
    double end = 0.0;
};

struct PastePlacement {
    double at = 0.0;           ///< where the copied span starts after pasting
    double valueOffset = 0.0;  ///< added to every pasted value
    int copies = 1;            ///< the span pasted this many times, end to end
};

/// `target` with the copied keys pasted. Pasted keys keep their tangents; where a pasted key
/// lands on a kept one, the pasted key wins.
Curve pasteKeys(const Curve& target, const CopiedKeys& copied, const PastePlacement& placement,
                PasteOption option);

}  // namespace kthost::anim
