#include "anim/logic/KeyPaste.h"

#include "anim/logic/CurveBuild.h"

#include <algorithm>

namespace kthost::anim {

std::optional<PasteOption> pasteOptionNamed(const std::string& name) {
    if (name == "insert") return PasteOption::Insert;
    if (name == "replace") return PasteOption::Replace;
    if (name == "merge") return PasteOption::Merge;
    if (name == "replaceCompletely") return PasteOption::ReplaceCompletely;
    return std::nullopt;
}

Curve pasteKeys(const Curve& target, const CopiedKeys& copied, const PastePlacement& placement,
                PasteOption option) {
    const double span = copied.end - copied.start;
    const int copies = span > 0.0 ? std::max(1, placement.copies) : 1;
    const double pastedEnd = placement.at + span * copies;
    // Pasted keys first: buildCurve keeps the first key at an input and drops later ones.
    std::vector<Key> keys;
    for (int c = 0; c < copies; ++c)
        for (Key k : copied.keys) {
            k.input += placement.at - copied.start + span * c;
            k.value += placement.valueOffset;
            keys.push_back(k);
        }
    const auto within = [&](double input) {
        return input >= placement.at - kInputResolution && input <= pastedEnd + kInputResolution;
    };
    for (Key k : target.keys()) {
        switch (option) {
            case PasteOption::ReplaceCompletely:
                continue;
            case PasteOption::Replace:
                if (within(k.input)) continue;
                break;
            case PasteOption::Insert:
                if (k.input >= placement.at - kInputResolution) k.input += span * copies;
                break;
            case PasteOption::Merge:
                break;
        }
        keys.push_back(k);
    }
    CurveSettings settings = settingsOf(target);
    if (target.numKeys() == 0) settings.weighted = false;
    Curve out = buildCurve(settings, keys);
    for (Side side : {Side::In, Side::Out})
        out.setGlobalTangentType(side, target.globalTangentType(side));
    return out;
}

}  // namespace kthost::anim
