// The module's entry points and its registration table. Nothing else happens at load or
// unload: each node installs and removes its own callbacks.
#include "plugin/Registration.h"
#include "plugin/Reporting.h"
#include "plugin/TypeIds.h"
#include "plugin/logic/TypeIdOverride.h"

#include "manip/ktAnimManipulator.h"
#include "manip/ktAnimManipulatorContext.h"
#include "manip/ktSetAttr.h"
#include "posedeform/ktPoseDeformer.h"
#include "posedeform/ktPoseDeformerEdit.h"
#include "posereader/ktMultiTrigger.h"
#include "posereader/ktPoseReader.h"
#include "skin/ktSkinClusterNode.h"
#include "skin/mirrorData.h"
#include "skin/rayIntersectCommand.h"
#include "skin/rayIntersectNode.h"
#include "sketch/ktPaintContextCmd.h"
#include "sketch/ktPaintNode.h"
#include "trail/KinetrailShape.h"
#include "trail/KinetrailShapeUI.h"
#include "trail/KinetrailShapeTransform.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

// Maya looks this symbol up by name in the loaded module to learn the API version it was built
// for. A const array at namespace scope has internal linkage by default, so the PLUGIN_EXPORT
// prefix is needed to make it visible.
PLUGIN_EXPORT const char MApiVersion[] = "201300";

namespace kt {

namespace {

// The stored override of a type id, as text, when there is one.
std::optional<std::string> storedTypeId(const MString& shapeName) {
#ifdef _WIN32
    HKEY key;
    // A key that does not exist or cannot be opened is the ordinary case of no override, so it is
    // not reported and the default id applies.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\vorrel", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // `size` is both input and output: it tells the query that only four bytes are available. A
    // longer value then makes the query fail instead of writing past `value`.
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(key, shapeName.asChar(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    // Closed before the result is examined, so that both the successful and the failing path
    // release the key.
    RegCloseKey(key);
    // The type has to be checked as well as the result, because a short string or binary value
    // also fits in four bytes and would be read successfully as a meaningless number.
    if (result != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    // The number goes back to decimal text so that both platforms share the path through
    // parseDword: a stored 0x10 becomes "16" and is parsed to 16 again.
    return std::to_string(value);
#else
    // For the shape registered here the variable is VORREL_KinetrailShape; the name is
    // case-sensitive on systems whose environment is.
    const std::string variable = "VORREL_" + shapeName.str();
    const char* text = std::getenv(variable.c_str());
    if (!text) return std::nullopt;
    // Copied into a string at once, since a later change to the environment may invalidate the
    // pointer. A variable that is set but empty still yields a text, which parseDword refuses, so
    // the default id is used.
    return std::string(text);
#endif
}

MTypeId chooseShapeTypeId(const MString& shapeName, unsigned int offset) {
    return MTypeId(selectShapeTypeId(shapeName.str(), kTrailShapeDefaultId, offset,
                                     storedTypeId(shapeName)));
}

}  // namespace

// Order matters: the id is chosen under the shape's name.
const MString kTrailCommandName("KinetrailShapeTransform");
const MString kTrailShapeName("KinetrailShape");
// Runs during static initialization, when the module is loaded and before initializePlugin is
// called. The override is therefore read once per load, and registration and deregistration use
// the same id even if the stored value changes in between. With an offset of 0 the fallback is
// exactly kTrailShapeDefaultId.
const MTypeId kTrailShapeId = chooseShapeTypeId(kTrailShapeName, 0);

namespace {

// Set when the registration of the interactive-only rows begins.
bool g_interactiveRowsRegistered = false;

std::function<void(const MStatus&)> perror(const char* text) {
    // The lambda keeps the pointer and not the characters, so `text` must outlive the returned
    // function. The callers in this file pass string literals, which do.
    return [text](const MStatus& s) { s.perror(text); };
}

// The API-error report with the line number these checks have always reported.
std::function<void(const MStatus&)> apiError(int line) {
    // The line is a plain number given by the caller, not __LINE__, so moving rows about in the
    // tables does not alter the reported text.
    return [line](const MStatus& s) { reportApiError("pluginMain", line, s); };
}

// Rows and steps whose subsystems are not built yet join the table in their place.
std::vector<RegistrationRow> registrationTable() {
    return {
        {1, true,
         [](MFnPlugin& p) {
             // Only this row and the next ask for UninitializeAndStop on failure; rows 3 to 13 use
             // Stop, and the last two use Continue.
             return p.registerCommand(kTrailCommandName, KinetrailShapeTransform::creator,
                                      KinetrailShapeTransform::newSyntax);
         },
         OnFailure::UninitializeAndStop,
         [](const MStatus& s) {
             message("cant register node KinetrailTransform");
             s.perror("registerCommand");
         }},
        {2, true,
         [](MFnPlugin& p) {
             // The id comes from kTrailShapeId and not from the default constant, so an override
             // takes effect here. Deregistration step 1 has to name the same constant to find the
             // type again.
             return p.registerShape(kTrailShapeName, kTrailShapeId, KinetrailShape::creator,
                                    KinetrailShape::initialize, KinetrailShapeUI::creator);
         },
         OnFailure::UninitializeAndStop, perror("registerNode")},
        {3, true, [](MFnPlugin& p) { return p.registerCommand("ktSetAttr", ktSetAttr::creator); },
         OnFailure::Stop, perror("registerCommand")},
        {4, true,
         [](MFnPlugin& p) {
             return p.registerContextCommand("ktAnimManipulatorContext", ktAnimManipulatorContext::creator);
         },
         OnFailure::Stop, apiError(162)},
        {5, true,
         [](MFnPlugin& p) {
             // The last argument must agree with the proxy class the node derives from; left out,
             // it defaults to a plain dependency node. The same holds for the deformer and locator
             // rows below.
             return p.registerNode("ktAnimManipulator", kAnimManipulatorId, ktAnimManipulator::creator,
                                   ktAnimManipulator::initialize, MPxNode::kManipContainer);
         },
         OnFailure::Stop, apiError(166)},
        {6, true,
         [](MFnPlugin& p) {
             return p.registerNode("ktPaintNode", kPaintNodeId, ktPaintNode::creator,
                                   ktPaintNode::initialize, MPxNode::kDependNode);
         },
         OnFailure::Stop, perror("registerNode")},
        {7, true,
         [](MFnPlugin& p) {
             return p.registerContextCommand("ktPaintToolContext", ktPaintContextCmd::creator);
         },
         OnFailure::Stop, perror("register context")},
        {8, true,
         [](MFnPlugin& p) {
             return p.registerCommand("rayIntersect", rayIntersectCommand::creator,
                                      rayIntersectCommand::newSyntax);
         },
         OnFailure::Stop, perror("registerCommand")},
        {9, true,
         [](MFnPlugin& p) {
             // The node shares its name with the command of row 8. Maya keeps commands and node
             // types apart, and the two are removed separately: the command by name in step 8, the
             // node by id in step 9.
             return p.registerNode("rayIntersect", kRayIntersectId, rayIntersect::creator,
                                   rayIntersect::initialize, MPxNode::kDependNode);
         },
         OnFailure::Stop, perror("registerNode")},
        {10, false,
         [](MFnPlugin& p) {
             return p.registerNode("ktSkinCluster", kSkinClusterId, ktSkinCluster::creator,
                                   ktSkinCluster::initialize, MPxNode::kDeformerNode);
         },
         OnFailure::Stop,
         [](const MStatus& s) {
             message("unable register node ktSkinCluster");
             s.perror("registerNode");
         }},
        {11, false,
         [](MFnPlugin& p) {
             return p.registerNode("ktPoseDeformer", kPoseDeformerId, ktPoseDeformer::creator,
                                   ktPoseDeformer::initialize, MPxNode::kDeformerNode);
         },
         OnFailure::Stop,
         [](const MStatus&) { MGlobal::displayError("Can't register plugin ktPoseDeformer."); }},
        {12, false,
         [](MFnPlugin& p) {
             return p.registerCommand("ktPoseDeformerEdit", ktPoseDeformerEdit::creator,
                                      ktPoseDeformerEdit::newSyntax);
         },
         OnFailure::Stop,
         [](const MStatus&) { MGlobal::displayError("Can't register plugin ktPoseDeformerEdit."); }},
        {13, false,
         [](MFnPlugin& p) {
             return p.registerNode("mirrorData", kMirrorDataId, mirrorData::creator,
                                   mirrorData::initialize, MPxNode::kDeformerNode);
         },
         OnFailure::Stop,
         [](const MStatus&) { MGlobal::displayError("Can't register plugin mirrorData."); }},
        {14, false,
         [](MFnPlugin& p) {
             // Rows 14 and 15 are the ones marked Continue, and their deregistration steps
             // likewise carry false and no reporter.
             return p.registerNode("ktPoseReader", kPoseReaderId, ktPoseReader::creator,
                                   ktPoseReader::initialize, MPxNode::kLocatorNode);
         },
         OnFailure::Continue, perror("registerNode ktPoseReader")},
        {15, false,
         [](MFnPlugin& p) {
             return p.registerNode("ktMultiTrigger", kMultiTriggerId, ktMultiTrigger::creator,
                                   ktMultiTrigger::initialize, MPxNode::kDependNode);
         },
         OnFailure::Continue, perror("registerNode ktMultiTrigger")},
    };
}

// Mirrors registrationTable: from 3 on, a step undoes the row with its own number, but step 1
// removes the shape of row 2 and step 2 the command of row 1. The first flag agrees with the row's
// in each case, true up to 9 and false from 10. Steps whose last flag is false have a null
// reporter, the others a real one, so change those two fields together. Nodes are removed by id
// and commands by name, so a renamed command must be changed in both tables.
std::vector<DeregistrationStep> deregistrationSteps() {
    return {
        {1, true, [](MFnPlugin& p) { return p.deregisterNode(kTrailShapeId); }, false, nullptr},
        {2, true, [](MFnPlugin& p) { return p.deregisterCommand(kTrailCommandName); }, false, nullptr},
        {3, true, [](MFnPlugin& p) { return p.deregisterCommand("ktSetAttr"); }, true,
         perror("deregisterCommand")},
        {4, true, [](MFnPlugin& p) { return p.deregisterContextCommand("ktAnimManipulatorContext"); }, true,
         apiError(330)},
        {5, true, [](MFnPlugin& p) { return p.deregisterNode(kAnimManipulatorId); }, true, apiError(333)},
        {6, true, [](MFnPlugin& p) { return p.deregisterNode(kPaintNodeId); }, true,
         perror("deregisterNode")},
        {7, true, [](MFnPlugin& p) { return p.deregisterContextCommand("ktPaintToolContext"); },
         true, perror("deregister context")},
        {8, true, [](MFnPlugin& p) { return p.deregisterCommand("rayIntersect"); }, true,
         perror("deregisterCommand")},
        {9, true, [](MFnPlugin& p) { return p.deregisterNode(kRayIntersectId); }, true,
         perror("deregisterNode")},
        {10, false, [](MFnPlugin& p) { return p.deregisterNode(kSkinClusterId); }, true,
         perror("deregisterNode")},
        {11, false, [](MFnPlugin& p) { return p.deregisterNode(kPoseDeformerId); }, true,
         [](const MStatus&) { MGlobal::displayError("Can't un-register ktPoseDeformer plugin."); }},
        {12, false, [](MFnPlugin& p) { return p.deregisterCommand("ktPoseDeformerEdit"); }, true,
         [](const MStatus&) { MGlobal::displayError("Can't un-register ktPoseDeformerEdit plugin."); }},
        {13, false, [](MFnPlugin& p) { return p.deregisterNode(kMirrorDataId); }, true,
         [](const MStatus&) { MGlobal::displayError("Can't un-register mirrorData plugin."); }},
        {14, false, [](MFnPlugin& p) { return p.deregisterNode(kPoseReaderId); }, false, nullptr},
        {15, false, [](MFnPlugin& p) { return p.deregisterNode(kMultiTriggerId); }, false, nullptr},
    };
}

}  // namespace

}  // namespace kt

// Declared ahead of its definition because the rollback callback in initializePlugin calls it.
PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj);

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
    MFnPlugin plugin(obj, "Quillmoor", "8.1", "Any");
    // False in batch and library sessions, where Maya has no user interface to attach tools and
    // manipulators to.
    const bool interactive = MGlobal::mayaState() == MGlobal::kInteractive;
    // The callback captures the plugin object by value and runs the ordinary unload, so a rollback
    // after a failed row and a normal unload share one path. That means uninitializePlugin must
    // cope with a table that was only partly registered.
    return kt::registerRows(plugin, kt::registrationTable(), interactive,
                            kt::g_interactiveRowsRegistered, [obj] { return uninitializePlugin(obj); });
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
    // These strings are the constructor's own defaults; here the function set serves only to reach
    // the plugin being unloaded.
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
    // Goes by the flag left from loading instead of asking for Maya's state again, so what is
    // removed depends on what was registered.
    return kt::deregisterSteps(plugin, kt::deregistrationSteps(), kt::g_interactiveRowsRegistered);
}
