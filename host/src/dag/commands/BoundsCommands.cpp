// exactWorldBoundingBox: the world box of the geometry at and below the objects named (or
// selected), measured point by point.
#include "dag/DagPathAccess.h"
#include "dag/ShapeBounds.h"
#include "dag/commands/DagCommands.h"

#include <maya/MDoubleArray.h>

namespace kthost {

namespace {

class ExactWorldBoundingBoxCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-ii", "-ignoreInvisible", MSyntax::kBoolean);
        s.addFlag("-ce", "-calculateExactly");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::vector<DagTarget> targets;
        std::string why;
        if (!namedDagTargets(args, targets, why))
            return why.empty() ? MS::kFailure : error("exactWorldBoundingBox: " + why);
        if (targets.empty()) return error("exactWorldBoundingBox: No object was specified or selected.");
        MBoundingBox box;
        for (const DagTarget& t : targets) box.expand(exactWorldBox(t.path));
        MDoubleArray out;
        for (const MPoint& p : {box.min(), box.max()})
            for (int i = 0; i < 3; ++i) out.append(distanceOut(p[i]));
        setResult(out);
        return MS::kSuccess;
    }
};

}  // namespace

void registerBoundsCommands() {
    addBuiltin<ExactWorldBoundingBoxCommand>("exactWorldBoundingBox");
}

}  // namespace kthost
