#include "geometry/DeleteComponentNode.h"

#include "dg/BuiltinTypes.h"
#include "dg/DataObjects.h"
#include "dg/NodeType.h"
#include "geometry/MeshDeletion.h"

#include <maya/MDataBlock.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace kthost {

MObject DeleteComponentAttributes::inputGeometry, DeleteComponentAttributes::outputGeometry,
    DeleteComponentAttributes::deleteComponents;

namespace {

using A = DeleteComponentAttributes;

class DeleteComponentNode : public MPxNode {
  public:
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        if (plug != A::outputGeometry) return MS::kUnknownParameter;
        MDataHandle out = block.outputValue(A::outputGeometry);
        auto in = sharedAs<MeshData>(block.inputValue(A::inputGeometry).data());
        if (!in) {
            out.set(MObject());
        } else {
            // Entries that no longer name anything (upstream changed the counts) are skipped.
            MeshComponentsToDelete doomed;
            if (auto list = sharedAs<StringArrayData>(block.inputValue(A::deleteComponents).data()))
                for (unsigned int k = 0; k < list->value.length(); ++k)
                    addComponentEntry(list->value[k].asChar(), *in, doomed);
            out.set(MObject(meshWithout(*in, doomed).mesh));
        }
        block.setClean(plug);
        return MS::kSuccess;
    }
};

MStatus initialize() {
    MFnTypedAttribute typed;
    A::inputGeometry = typed.create("inputGeometry", "ig", MFnData::kMesh);
    typed.setStorable(false);
    A::deleteComponents = typed.create("deleteComponents", "dc", MFnData::kStringArray);
    A::outputGeometry = typed.create("outputGeometry", "og", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    for (const MObject& a : {A::inputGeometry, A::deleteComponents, A::outputGeometry}) {
        MStatus s = MPxNode::addAttribute(a);
        if (!s) return s;
    }
    MPxNode::attributeAffects(A::inputGeometry, A::outputGeometry);
    return MPxNode::attributeAffects(A::deleteComponents, A::outputGeometry);
}

}  // namespace

void registerDeleteComponentType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kDeleteComponentTypeName)) return;
    auto type = std::make_unique<NodeType>();
    type->name = kDeleteComponentTypeName;
    type->id = MTypeId(0x44434D50);  // 'DCMP'
    type->creator = [] { return new DeleteComponentNode; };
    registry.registerType(std::move(type), kDependNodeTypeName, initialize);
}

}  // namespace kthost
