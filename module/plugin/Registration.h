// The registration table's mechanism: rows registered in order with their failure policy,
// the interactive-only rows, and deregistration steps that stop or carry on.
#pragma once

#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>

#include <functional>
#include <vector>

namespace kt {

enum class OnFailure {
    UninitializeAndStop,  // deregister what is there, then fail the load
    Stop,                 // fail the load; earlier rows stay registered
    Continue              // report and go on; the load still succeeds
};

struct RegistrationRow {
    int number;
    bool interactiveOnly;
    std::function<MStatus(MFnPlugin&)> perform;
    OnFailure onFailure;
    std::function<void(const MStatus&)> report;
};

struct DeregistrationStep {
    int number;
    bool interactiveOnly;
    std::function<MStatus(MFnPlugin&)> perform;
    bool stopsOnFailure;  // otherwise its status is ignored
    std::function<void(const MStatus&)> report;
};

/// Registers the rows in order. Interactive-only rows are skipped without a message unless
/// `interactive`; `interactiveRowsBegun` is set when the first of them starts.
MStatus registerRows(MFnPlugin& plugin, const std::vector<RegistrationRow>& rows, bool interactive,
                     bool& interactiveRowsBegun, const std::function<MStatus()>& uninitialize);

/// Performs the steps in order (interactive-only ones only when `interactiveRowsBegun`);
/// returns the first failure of a stopping step, otherwise the last step's status.
MStatus deregisterSteps(MFnPlugin& plugin, const std::vector<DeregistrationStep>& steps,
                        bool interactiveRowsBegun);

}  // namespace kt
