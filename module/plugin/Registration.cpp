/*
 * Walks a table of registration rows and, on unloading, a table of deregistration steps, letting
 * each entry decide whether a failure ends the walk. The interactiveRowsBegun flag links the two:
 * the first walk sets it and the second reads it.
 */
#include "plugin/Registration.h"

namespace kt {

MStatus registerRows(MFnPlugin& plugin, const std::vector<RegistrationRow>& rows, bool interactive,
                     bool& interactiveRowsBegun, const std::function<MStatus()>& uninitialize) {
    for (const RegistrationRow& row : rows) {
        if (row.interactiveOnly) {
            if (!interactive) continue;
            // Set before the row runs, so that even a failed first interactive row makes the
            // interactive deregistration steps run.
            interactiveRowsBegun = true;
        }
        MStatus status = row.perform(plugin);
        if (status) continue;
        if (row.report) row.report(status);
        switch (row.onFailure) {
            case OnFailure::UninitializeAndStop:
                // Its own status is dropped, so the caller gets the failure that caused it.
                uninitialize();
                return status;
            case OnFailure::Stop: return status;
            case OnFailure::Continue: break;
        }
    }
    return MS::kSuccess;
}

MStatus deregisterSteps(MFnPlugin& plugin, const std::vector<DeregistrationStep>& steps,
                        bool interactiveRowsBegun) {
    MStatus last = MS::kSuccess;
    for (const DeregistrationStep& step : steps) {
        if (step.interactiveOnly && !interactiveRowsBegun) continue;
        last = step.perform(plugin);
        if (!last && step.stopsOnFailure) {
            if (step.report) step.report(last);
            return last;
        }
    }
    return last;
}

}  // namespace kt
