#include <kthost/Contexts.h>
#include <maya/MGlobal.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStringArray.h>

namespace kthost {

std::map<std::string, ContextEntry>& contexts() {
    // Never destroyed: a context's destructor removes its callbacks and manipulators, which
    // at exit could run after the registries they live in, or in a module already unmapped.
    static auto* all = new std::map<std::string, ContextEntry>;
    return *all;
}

MPxContext* findContext(const std::string& name) {
    auto it = contexts().find(name);
    return it == contexts().end() ? nullptr : it->second.context.get();
}

}  // namespace kthost

const MCursor MCursor::defaultCursor(MString("defaultCursor"));
const MCursor MCursor::crossHairCursor(MString("crossHairCursor"));
const MCursor MCursor::doubleCrossHairCursor(MString("doubleCrossHairCursor"));
const MCursor MCursor::editCursor(MString("editCursor"));
const MCursor MCursor::pencilCursor(MString("pencilCursor"));
const MCursor MCursor::handCursor(MString("handCursor"));

MPxContext::MPxContext() = default;
MPxContext::~MPxContext() = default;
void MPxContext::toolOnSetup(MEvent&) {}
void MPxContext::toolOffCleanup() {}
MStatus MPxContext::doPress(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doDrag(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doRelease(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doHold(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doEnterRegion(MEvent&) { return MS::kSuccess; }
void MPxContext::getClassName(MString& name) const { name = "context"; }
MStatus MPxContext::setTitleString(const MString& title) {
    m_title = title;
    return MS::kSuccess;
}
MStatus MPxContext::setHelpString(const MString& help) {
    m_help = help;
    return MS::kSuccess;
}
MStatus MPxContext::setCursor(const MCursor& cursor) {
    m_cursor = cursor;
    return MS::kSuccess;
}
MStatus MPxContext::setImage(const MString& image, ImageIndex index) {
    if (index < kImage1 || index > kImage3) return MS::kInvalidParameter;
    m_images[index] = image;
    return MS::kSuccess;
}
MString MPxContext::getImage(ImageIndex index, MStatus* status) const {
    const bool valid = index >= kImage1 && index <= kImage3;
    if (status) *status = valid ? MS::kSuccess : MS::kInvalidParameter;
    return valid ? m_images[index] : MString();
}

MPxContextCommand::MPxContextCommand() = default;
MPxContextCommand::~MPxContextCommand() = default;
MPxContext* MPxContextCommand::makeObj() { return nullptr; }
MStatus MPxContextCommand::doEditFlags() { return MS::kSuccess; }
MStatus MPxContextCommand::doQueryFlags() { return MS::kSuccess; }
MStatus MPxContextCommand::appendSyntax() { return MS::kSuccess; }

MStatus MPxContextCommand::hostRun(const MArgList& args, const MString& commandName,
                                   std::string* created) {
    m_syntax = MSyntax();
    m_syntax.enableQuery();
    m_syntax.enableEdit();
    const MStatus syntaxStatus = appendSyntax();
    if (!syntaxStatus) return syntaxStatus;
    m_syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    MStatus status;
    m_parser = MArgParser(m_syntax, args, &status);
    if (!status) return status;
    MStringArray names;
    m_parser.getObjects(names);
    const std::string given = names.length() ? names[0].str() : "";
    if (m_parser.isEdit() || m_parser.isQuery()) {
        if (given.empty() || !kthost::findContext(given)) {
            MGlobal::displayError(MString("Object '") + given.c_str() + "' not found.");
            return MS::kFailure;
        }
        MPxContextCommand* maker = kthost::contexts()[given].command.get();
        if (maker && maker != this) return maker->hostRun(args, commandName);
        return m_parser.isEdit() ? doEditFlags() : doQueryFlags();
    }
    std::unique_ptr<MPxContext> context(makeObj());
    if (!context) return MS::kFailure;
    std::string name = given;
    if (name.empty() || kthost::contexts().count(name)) {
        const std::string stem = given.empty() ? commandName.str() : given;
        for (int n = 1;; ++n)
            if (!kthost::contexts().count(stem + std::to_string(n))) {
                name = stem + std::to_string(n);
                break;
            }
    }
    kthost::contexts()[name] = {std::move(context), commandName.str(), nullptr};
    if (created) *created = name;
    MPxCommand::setResult(MString(name));
    return doEditFlags();
}
