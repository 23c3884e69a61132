#include <maya/M3dView.h>
#include <maya/MDagPath.h>

// No viewport exists yet: every call reports kFailure and draws nothing.

namespace {

void fail(MStatus* status) {
    if (status) *status = MS::kFailure;
}

}  // namespace

M3dView::M3dView() = default;
M3dView::~M3dView() = default;

M3dView M3dView::active3dView(MStatus* status) {
    fail(status);
    return M3dView();
}

MStatus M3dView::getM3dViewFromModelPanel(const MString&, M3dView&) {
    return MS::kFailure;
}
unsigned int M3dView::numberOf3dViews() {
    return 0;
}

MStatus M3dView::beginGL() {
    return MS::kFailure;
}
MStatus M3dView::endGL() {
    return MS::kFailure;
}
MStatus M3dView::setDrawColor(const MColor&) {
    return MS::kFailure;
}
MStatus M3dView::setDrawColor(unsigned int, ColorTable) {
    return MS::kFailure;
}

MColor M3dView::colorAtIndex(unsigned int, ColorTable, MStatus* status) const {
    fail(status);
    return MColor();
}

MStatus M3dView::drawText(const MString&, const MPoint&, TextPosition) {
    return MS::kFailure;
}
MStatus M3dView::refresh(bool, bool) {
    return MS::kFailure;
}

int M3dView::portWidth(MStatus* status) {
    fail(status);
    return 0;
}

int M3dView::portHeight(MStatus* status) {
    fail(status);
    return 0;
}

MStatus M3dView::getCamera(MDagPath&) {
    return MS::kFailure;
}

M3dView::DisplayStyle M3dView::displayStyle(MStatus* status) const {
    fail(status);
    return kWireFrame;
}

MStatus M3dView::viewToWorld(short, short, MPoint&, MPoint&) const {
    return MS::kFailure;
}

bool M3dView::worldToView(const MPoint&, short&, short&, MStatus* status) const {
    fail(status);
    return false;
}
