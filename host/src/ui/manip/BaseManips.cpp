// The base manipulators' function sets and MManipData: each set reads and writes the
// values of the manipulator its DAG path names.
#include "ui/manip/ManipState.h"

#include <maya/MFnDirectionManip.h>
#include <maya/MFnFreePointTriadManip.h>
#include <maya/MFnRotateManip.h>
#include <maya/MManipData.h>

using namespace kthost;

namespace {

float g_globalSize = 1.0f;

MObject endOf(const MDagPath& path) {
    const auto& nodes = path.hostNodes();
    return nodes.empty() ? MObject() : nodes.back();
}

MStatus attachTo(MFnBase& fn, const MObject& object, MStatus* status) {
    MStatus s = fn.setObject(object);
    if (status) *status = s;
    return s;
}

// Runs `change` on the attached manipulator; kFailure when none is attached.
template <typename Change>
MStatus edit(BaseManip* manip, Change&& change) {
    if (!manip) return MS::kFailure;
    change(*manip);
    return MS::kSuccess;
}

unsigned int indexOf(BaseManip* manip, unsigned int offset, MStatus* status) {
    if (status) *status = manip ? MS::kSuccess : MS::kFailure;
    return manip ? manip->firstIndex + offset : 0;
}

}  // namespace

// ---- MFnManip3D

MFnManip3D::MFnManip3D() = default;
MFnManip3D::MFnManip3D(const MDagPath& path, MStatus* status) { attachTo(*this, endOf(path), status); }
MFnManip3D::MFnManip3D(const MObject& object, MStatus* status) { attachTo(*this, object, status); }
MFnManip3D::~MFnManip3D() = default;

MStatus MFnManip3D::setObject(const MDagPath& path) { return MFnBase::setObject(endOf(path)); }

BaseManip* MFnManip3D::manip(MStatus* status) const {
    auto* m = objectAs<BaseManip>(m_object);
    if (status) *status = m ? MS::kSuccess : MS::kFailure;
    return m;
}

bool MFnManip3D::isVisible(MStatus* status) const {
    BaseManip* m = manip(status);
    return m && m->visible;
}

MStatus MFnManip3D::setVisible(bool isVisible) {
    return edit(manip(), [&](BaseManip& m) { m.visible = isVisible; });
}

float MFnManip3D::manipScale(MStatus* status) const {
    BaseManip* m = manip(status);
    return m ? m->scale : 0.0f;
}

MStatus MFnManip3D::setManipScale(float size) {
    return edit(manip(), [&](BaseManip& m) { m.scale = size; });
}

float MFnManip3D::globalSize() { return g_globalSize; }
void MFnManip3D::setGlobalSize(float size) { g_globalSize = size; }

// ---- MFnFreePointTriadManip

MFnFreePointTriadManip::MFnFreePointTriadManip() = default;
MFnFreePointTriadManip::MFnFreePointTriadManip(const MDagPath& path, MStatus* status) {
    attachTo(*this, endOf(path), status);
}
MFnFreePointTriadManip::MFnFreePointTriadManip(const MObject& object, MStatus* status) {
    attachTo(*this, object, status);
}
MFnFreePointTriadManip::~MFnFreePointTriadManip() = default;

// One-to-one plug connections are not modelled: containers here convert through their
// conversion functions.
MStatus MFnFreePointTriadManip::connectToPointPlug(const MPlug&) { return MS::kNotImplemented; }
MStatus MFnFreePointTriadManip::setDrawAxes(bool) { return edit(manip(), [](BaseManip&) {}); }
MStatus MFnFreePointTriadManip::setSnapMode(bool) { return edit(manip(), [](BaseManip&) {}); }
MStatus MFnFreePointTriadManip::setKeyframeAll(bool) { return edit(manip(), [](BaseManip&) {}); }
MStatus MFnFreePointTriadManip::setDrawArrowHead(bool) { return edit(manip(), [](BaseManip&) {}); }
MStatus MFnFreePointTriadManip::setGlobalTriadPlane(ManipPlane) {
    return edit(manip(), [](BaseManip&) {});
}
MStatus MFnFreePointTriadManip::setPoint(const MPoint& pointValue) {
    return edit(manip(), [&](BaseManip& m) { m.point = pointValue; });
}
MStatus MFnFreePointTriadManip::setDirection(const MVector& direction) {
    return edit(manip(), [&](BaseManip& m) { m.orientation = direction; });
}
MStatus MFnFreePointTriadManip::setTranslation(const MVector& vector, MSpace::Space) {
    return edit(manip(), [&](BaseManip& m) { m.point = MPoint(vector); });
}
unsigned int MFnFreePointTriadManip::pointIndex(MStatus* status) const { return indexOf(manip(), 0, status); }
bool MFnFreePointTriadManip::isDrawAxesOn(MStatus* status) const { return manip(status) != nullptr; }
bool MFnFreePointTriadManip::isSnapModeOn(MStatus* status) const {
    manip(status);
    return false;
}
bool MFnFreePointTriadManip::isKeyframeAllOn(MStatus* status) const {
    manip(status);
    return false;
}

// ---- MFnRotateManip

MFnRotateManip::MFnRotateManip() = default;
MFnRotateManip::MFnRotateManip(const MDagPath& path, MStatus* status) { attachTo(*this, endOf(path), status); }
MFnRotateManip::MFnRotateManip(const MObject& object, MStatus* status) { attachTo(*this, object, status); }
MFnRotateManip::~MFnRotateManip() = default;

MStatus MFnRotateManip::connectToRotationPlug(const MPlug&) { return MS::kNotImplemented; }
MStatus MFnRotateManip::connectToRotationCenterPlug(const MPlug&) { return MS::kNotImplemented; }
MStatus MFnRotateManip::setInitialRotation(const MEulerRotation& rotation) {
    // The value is kept in XYZ order, as the converter hands it out.
    return edit(manip(), [&](BaseManip& m) {
        m.initialRotation = rotation;
        m.rotation = rotation.reorder(MEulerRotation::kXYZ);
    });
}
MStatus MFnRotateManip::displayWithNode(const MObject&) { return edit(manip(), [](BaseManip&) {}); }
MStatus MFnRotateManip::setRotateMode(RotateMode mode) {
    if (mode < kObjectSpace || mode > kGimbal) return MS::kInvalidParameter;
    return edit(manip(), [&](BaseManip& m) { m.rotateMode = mode; });
}
MFnRotateManip::RotateMode MFnRotateManip::rotateMode() const {
    BaseManip* m = manip();
    return m ? static_cast<RotateMode>(m->rotateMode) : kObjectSpace;
}
MStatus MFnRotateManip::setSnapMode(bool) { return edit(manip(), [](BaseManip&) {}); }
bool MFnRotateManip::isSnapModeOn() const { return false; }
MStatus MFnRotateManip::setSnapIncrement(double) { return edit(manip(), [](BaseManip&) {}); }
double MFnRotateManip::snapIncrement() const { return 0.0; }
MStatus MFnRotateManip::setRotationCenter(const MPoint& rotationCenter) {
    return edit(manip(), [&](BaseManip& m) { m.center = rotationCenter; });
}
unsigned int MFnRotateManip::rotationIndex(MStatus* status) const { return indexOf(manip(), 0, status); }
unsigned int MFnRotateManip::rotationCenterIndex(MStatus* status) const { return indexOf(manip(), 1, status); }

// ---- MFnDirectionManip

MFnDirectionManip::MFnDirectionManip() = default;
MFnDirectionManip::MFnDirectionManip(const MDagPath& path, MStatus* status) {
    attachTo(*this, endOf(path), status);
}
MFnDirectionManip::MFnDirectionManip(const MObject& object, MStatus* status) { attachTo(*this, object, status); }
MFnDirectionManip::~MFnDirectionManip() = default;

MStatus MFnDirectionManip::connectToDirectionPlug(const MPlug&) { return MS::kNotImplemented; }
MStatus MFnDirectionManip::setStartPoint(const MPoint& startPoint) {
    return edit(manip(), [&](BaseManip& m) { m.start = startPoint; });
}
MStatus MFnDirectionManip::setDirection(const MVector& direction) {
    return edit(manip(), [&](BaseManip& m) {
        const double len = direction.length();
        m.direction = m.normalize && len > 0.0 ? direction / len : direction;
    });
}
MStatus MFnDirectionManip::setNormalizeDirection(bool state) {
    return edit(manip(), [&](BaseManip& m) { m.normalize = state; });
}
MStatus MFnDirectionManip::setDrawStart(bool state) {
    return edit(manip(), [&](BaseManip& m) { m.drawStart = state; });
}
unsigned int MFnDirectionManip::startPointIndex(MStatus* status) const { return indexOf(manip(), 0, status); }
unsigned int MFnDirectionManip::endPointIndex(MStatus* status) const { return indexOf(manip(), 1, status); }
unsigned int MFnDirectionManip::directionIndex(MStatus* status) const { return indexOf(manip(), 2, status); }

// ---- MManipData

MManipData::MManipData() = default;
MManipData::MManipData(const MManipData& other) = default;
MManipData::MManipData(bool value) : m_number(value ? 1.0 : 0.0) {}
MManipData::MManipData(short value) : m_number(value) {}
MManipData::MManipData(int value) : m_number(value) {}
MManipData::MManipData(unsigned int value) : m_number(value) {}
MManipData::MManipData(float value) : m_number(value) {}
MManipData::MManipData(double value) : m_number(value) {}
MManipData::MManipData(const MObject& data) : m_simple(false), m_data(data) {}
MManipData::~MManipData() = default;
MManipData& MManipData::operator=(const MManipData& other) = default;
MManipData& MManipData::operator=(bool value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(short value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(int value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(unsigned int value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(float value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(double value) { return *this = MManipData(value); }
MManipData& MManipData::operator=(const MObject& data) { return *this = MManipData(data); }
