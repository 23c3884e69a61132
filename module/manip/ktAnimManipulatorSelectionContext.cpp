/*
 * Keeps manipulators on the active selection while the tool is on. Setup builds them at once and
 * registers two callbacks, for selection and time changes, which lead back to rebuildManipulators
 * with the context as a raw pointer. Cleanup and the destructor both remove the callbacks, so that
 * they do not outlive the context they point to. A rebuild deletes the old manipulators and reads
 * the selection and the shared settings afresh.
 */
#include "manip/ktAnimManipulatorSelectionContext.h"

#include "manip/ktAnimManipulator.h"
#include "plugin/Reporting.h"

#include <maya/MDGMessage.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MModelMessage.h>
#include <maya/MSelectionList.h>

namespace {

MStatus reported(const MStatus& status, int line) {
    kt::reportApiError("ktAnimManipulatorContext", line, status);
    return status;
}
#define KT_REPORTED(status) reported((status), __LINE__)

const char* const kNotDag = "Object in selection list is not a dag node.";

// Adapts the time callback's signature; the new time itself is not needed, since a rebuild reads
// the scene as it stands.
void timeChanged(MTime&, void* context) { ktAnimManipulatorSelectionContext::rebuildManipulators(context); }

// The item's DAG path when it is a DAG node.
bool dagItem(const MItSelectionList& it, MDagPath& path) {
    if (!it.getDagPath(path)) return false;
    const MObject node = path.node();
    return !node.isNull() && node.hasFn(MFn::kDagNode);
}

}  // namespace

// Created on first use and alive until the process ends, so callers may hold on to the reference.
ktAnimManipulatorSettings& ktAnimManipulatorSettings::shared() {
    static ktAnimManipulatorSettings settings;
    return settings;
}

ktAnimManipulatorSelectionContext::ktAnimManipulatorSelectionContext() {
    setTitleString("Quillmoor Manipulator");
    // Resets the settings for existing tools too, as they all read this one object at their next
    // rebuild.
    ktAnimManipulatorSettings::shared() = ktAnimManipulatorSettings();
}

ktAnimManipulatorSelectionContext::~ktAnimManipulatorSelectionContext() { removeCallbacks(); }

void ktAnimManipulatorSelectionContext::getClassName(MString& name) const { name = "ktAnimManipulator"; }

void ktAnimManipulatorSelectionContext::toolOnSetup(MEvent&) {
    setHelpString("Move the object using the manipulator");
    rebuildManipulators(this);
    MStatus status;
    // Dropping an id left from an earlier setup keeps a second setup without a cleanup from
    // registering the callback twice.
    if (activeListCallbackId) {
        status = MMessage::removeCallback(activeListCallbackId);
        if (!status) KT_REPORTED(status);
        activeListCallbackId = 0;
    }
    activeListCallbackId =
        MModelMessage::addCallback(MModelMessage::kActiveListModified, rebuildManipulators, this, &status);
    if (!status) {
        activeListCallbackId = 0;
        KT_REPORTED(status);
    }
    if (timeChangeCallbackId) {
        status = MMessage::removeCallback(timeChangeCallbackId);
        if (!status) KT_REPORTED(status);
        timeChangeCallbackId = 0;
    }
    timeChangeCallbackId = MDGMessage::addTimeChangeCallback(timeChanged, this, &status);
    if (!status) {
        timeChangeCallbackId = 0;
        KT_REPORTED(status);
    }
}

void ktAnimManipulatorSelectionContext::toolOffCleanup() {
    removeCallbacks();
    MPxContext::toolOffCleanup();
}

// An id of 0 means not registered. It is cleared even when removal fails, so the destructor can
// run after toolOffCleanup without removing the same id again.
void ktAnimManipulatorSelectionContext::removeCallbacks() {
    for (MCallbackId* id : {&activeListCallbackId, &timeChangeCallbackId}) {
        if (!*id) continue;
        const MStatus status = MMessage::removeCallback(*id);
        if (!status) KT_REPORTED(status);
        *id = 0;
    }
}

void ktAnimManipulatorSelectionContext::rebuildManipulators(void* data) {
    auto* context = static_cast<ktAnimManipulatorSelectionContext*>(data);
    const ktAnimManipulatorSettings& settings = ktAnimManipulatorSettings::shared();
    // Deletion comes before the early returns, so an empty selection ends with no manipulators.
    context->deleteManipulators();

    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    MStatus status;
    MItSelectionList it(list, MFn::kInvalid, &status);
    if (!status) return;
    const unsigned int n = list.length();
    if (n == 0) return;

    // First pass: the last selected object and the followers of its manipulator.
    MDagPath last;
    MDagPathArray followers;
    // Pivot mode 1 overrides multiMode: the default settings, with multiMode on, still give one
    // manipulator.
    const bool oneManipulator = settings.pivotMode == 1 || !settings.multiMode;
    unsigned int i = 0;
    // The index counts non-DAG items too, to stay in step with n. With A, B and C selected and one
    // manipulator wanted, last is C and the followers are A and B; otherwise followers stays
    // empty. A final item that is not a DAG node leaves last as an empty path.
    for (it.reset(); !it.isDone(); it.next(), ++i) {
        MDagPath path;
        if (!dagItem(it, path)) {
            MGlobal::displayWarning(kNotDag);
        } else if (i == n - 1) {
            last = path;
        } else if (oneManipulator) {
            followers.append(path);
        }
    }

    // Second pass: the manipulators.
    i = 0;
    for (it.reset(); !it.isDone(); it.next(), ++i) {
        MDagPath path;
        if (!dagItem(it, path)) {
            MGlobal::displayWarning(kNotDag);
            continue;
        }
        MFnDagNode dagNode(path);
        // This test comes before the last-item test, so a follower without translate is warned
        // about as well, yet it remains in followers.
        if (dagNode.findPlug("translate", false).isNull()) {
            MGlobal::displayWarning("Object cannot be manipulated: " + dagNode.name());
            continue;
        }
        const bool isLast = i == n - 1;
        if (oneManipulator && !isLast) continue;
        MObject manipObject;
        auto* manip = static_cast<ktAnimManipulator*>(
            MPxManipContainer::newManipulator("ktAnimManipulator", manipObject, &status));
        if (!manip) continue;
        manip->setTarget(path);
        manip->setPivotMode(static_cast<int>(settings.pivotMode), path);
        context->addManipulator(manipObject);
        if (isLast) manip->setFollowers(MDagPathArray(followers));
        // Every manipulator gets the last selected object as its reference, not its own node.
        manip->setSpaceMode(static_cast<int>(settings.spaceMode), last, settings.camera);
        manip->setRotateMode(static_cast<int>(settings.rotateMode));
        manip->setDisplayMode(static_cast<int>(settings.displayMode));
        manip->setMultiMode(settings.multiMode);
        // Connecting comes after all the set operations, so the target and the modes are already
        // in place.
        if (!manip->connectToDependNode(path.node()))
            MGlobal::displayWarning("Error connecting manipulator to object: " + dagNode.name());
    }
}
