#include <maya/MPxLocatorNode.h>

MObject MPxLocatorNode::localPosition, MPxLocatorNode::localPositionX,
    MPxLocatorNode::localPositionY, MPxLocatorNode::localPositionZ;
MObject MPxLocatorNode::localScale, MPxLocatorNode::localScaleX, MPxLocatorNode::localScaleY,
    MPxLocatorNode::localScaleZ;
MObject MPxLocatorNode::matrix, MPxLocatorNode::inverseMatrix, MPxLocatorNode::worldMatrix,
    MPxLocatorNode::worldInverseMatrix, MPxLocatorNode::parentMatrix,
    MPxLocatorNode::parentInverseMatrix;
MObject MPxLocatorNode::visibility, MPxLocatorNode::intermediateObject, MPxLocatorNode::isTemplated;

MPxLocatorNode::MPxLocatorNode() = default;
MPxLocatorNode::~MPxLocatorNode() = default;

void MPxLocatorNode::draw(M3dView&, const MDagPath&, M3dView::DisplayStyle,
                          M3dView::DisplayStatus) {}
bool MPxLocatorNode::isBounded() const {
    return false;
}
MBoundingBox MPxLocatorNode::boundingBox() const {
    return MBoundingBox();
}
bool MPxLocatorNode::isTransparent() const {
    return false;
}
bool MPxLocatorNode::drawLast() const {
    return false;
}
bool MPxLocatorNode::excludeAsLocator() const {
    return false;
}

namespace {

// One colour-table index per kind of status: selected, template, highlighted and dormant
// locators each draw in their own colour; the tables themselves belong to the viewport.
int colorIndex(M3dView::DisplayStatus status) {
    switch (status) {
        case M3dView::kActive:
            return 18;
        case M3dView::kLead:
            return 18;
        case M3dView::kTemplate:
            return 2;
        case M3dView::kActiveTemplate:
            return 19;
        case M3dView::kHilite:
            return 18;
        default:
            return 12;
    }
}

}  // namespace

int MPxLocatorNode::color(M3dView::DisplayStatus status) {
    return colorIndex(status);
}

MColor MPxLocatorNode::colorRGB(M3dView::DisplayStatus status) {
    // Without a viewport there is no colour table; the view answers with its fallback.
    return M3dView().colorAtIndex(
        static_cast<unsigned int>(color(status)),
        status == M3dView::kDormant ? M3dView::kDormantColors : M3dView::kActiveColors);
}
