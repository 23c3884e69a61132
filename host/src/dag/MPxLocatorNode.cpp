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

// color() and colorRGB() come with the viewport's colour tables (the ui layer).
