// The context a plug is read in: the normal context (current time, stored results) or a
// given time, evaluated fresh without disturbing the normal context.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <memory>

class MTime;

namespace kthost {
class EvalContext;
}

class OPENMAYA_EXPORT MDGContext {
public:
    MDGContext();
    MDGContext(const MTime& when);
    MDGContext(const MDGContext& other);
    MDGContext& operator=(const MDGContext& other);
    ~MDGContext();

    bool isNormal(MStatus* status = nullptr) const;
    MStatus getTime(MTime& time) const;

    static MDGContext fsNormal;

    /// Host side: the evaluation state shared by every read through this context (null for
    /// the normal context). Results computed for one read are reused by the next.
    kthost::EvalContext* evalContext() const;

private:
    bool m_normal = true;
    double m_seconds = 0.0;
    mutable std::shared_ptr<kthost::EvalContext> m_eval;
};
