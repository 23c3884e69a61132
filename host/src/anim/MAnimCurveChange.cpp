/*
 * Undoes and redoes the recorded edits by assigning whole saved curves to their nodes, newest
 * entry first on undo.
 */
#include <maya/MAnimCurveChange.h>

#include "anim/CurveNode.h"

using namespace kthost;

MAnimCurveChange::MAnimCurveChange(MStatus* status) : m_log(std::make_unique<CurveChangeLog>()) {
    if (status) *status = MS::kSuccess;
}

MAnimCurveChange::~MAnimCurveChange() = default;

MStatus MAnimCurveChange::undoIt() {
    CurveEditBatch batch;
    for (auto it = m_log->entries.rbegin(); it != m_log->entries.rend(); ++it) {
        CurveNode* curve = curveNodeOf(*it->node);
        // Saved before assign overwrites it. redoIt restores this copy, so it has to follow an
        // undoIt.
        it->after = curve->curve();
        curve->assign(it->before, CurveEdit::Keys);
    }
    return MS::kSuccess;
}

MStatus MAnimCurveChange::redoIt() {
    CurveEditBatch batch;
    for (CurveChangeLog::Entry& e : m_log->entries)
        curveNodeOf(*e.node)->assign(e.after, CurveEdit::Keys);
    return MS::kSuccess;
}
