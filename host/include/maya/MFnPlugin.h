// Registers a plug-in's node types, shapes, commands and tool contexts with the host.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypeId.h>

// Attaches to a plug-in object and registers what the plug-in offers under names and type ids,
// with matching calls to take node types and commands out again. The host is given plain function
// pointers: creators that make objects, initialisers that build a node type's schema and functions
// that return a command's syntax. Creators return void*, so the compiler cannot check which class
// they make.
typedef void* (*MCreatorFunction)();
typedef MStatus (*MInitializeFunction)();
typedef MSyntax (*MCreateSyntaxFunction)();

class OPENMAYA_EXPORT MFnPlugin : public MFnBase {
public:
    MFnPlugin();
    // Takes a non-const reference, so a temporary MObject cannot be passed.
    MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* status = nullptr);
    ~MFnPlugin() override;
    MFn::Type type() const override { return MFn::kPlugin; }

    MString vendor(MStatus* status = nullptr) const;
    MString version(MStatus* status = nullptr) const;
    MString apiVersion(MStatus* status = nullptr) const;
    MString name(MStatus* status = nullptr) const;
    MString loadPath(MStatus* status = nullptr) const;
    MStatus setName(const MString& newName, bool allowRename = true);
    MStatus setVersion(const MString& newVersion);

    /// Registers a node type; the initialiser builds its schema once, now.
    MStatus registerNode(const MString& typeName, const MTypeId& typeId,
                         MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                         MPxNode::Type type = MPxNode::kDependNode,
                         const MString* classification = nullptr);
    // Node types are removed by id alone, commands by name, so the plug-in must keep the id it
    // registered with.
    MStatus deregisterNode(const MTypeId& typeId);
    // Has no node type argument, but needs a second creator for the shape's UI object.
    MStatus registerShape(const MString& typeName, const MTypeId& typeId,
                          MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                          MCreatorFunction uiCreatorFunction,
                          const MString* classification = nullptr);
    MStatus registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                            MCreateSyntaxFunction createSyntaxFunction = nullptr);
    MStatus deregisterCommand(const MString& commandName);
    MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction);
    // Registers a context command together with its tool command; the two-name
    // deregisterContextCommand takes the same pair of names.
    MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                   const MString& toolCmdName, MCreatorFunction toolCmdCreator,
                                   MCreateSyntaxFunction toolCmdSyntax = nullptr);
    MStatus deregisterContextCommand(const MString& commandName);
    MStatus deregisterContextCommand(const MString& commandName, const MString& toolCmdName);

private:
    // These initial values equal the constructor's default arguments, so keep the two in step.
    MString m_vendor = "Unknown";
    MString m_version = "Unknown";
    MString m_apiVersion = "Any";
};
