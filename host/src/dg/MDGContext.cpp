#include <maya/MDGContext.h>
#include <maya/MTime.h>

#include "dg/Graph.h"

MDGContext MDGContext::fsNormal;

MDGContext::MDGContext() = default;
MDGContext::MDGContext(const MTime& when) : m_normal(false), m_seconds(when.as(MTime::kSeconds)) {}
MDGContext::MDGContext(const MDGContext& other)
    : m_normal(other.m_normal), m_seconds(other.m_seconds), m_eval(other.m_eval) {}
MDGContext& MDGContext::operator=(const MDGContext& other) {
    m_normal = other.m_normal;
    m_seconds = other.m_seconds;
    m_eval = other.m_eval;
    return *this;
}
MDGContext::~MDGContext() = default;

bool MDGContext::isNormal(MStatus* status) const {
    if (status) *status = MS::kSuccess;
    return m_normal;
}

MStatus MDGContext::getTime(MTime& time) const {
    if (m_normal) return MS::kFailure;
    time = MTime(m_seconds, MTime::kSeconds);
    return MS::kSuccess;
}

kthost::EvalContext* MDGContext::evalContext() const {
    if (m_normal) return nullptr;
    if (!m_eval) m_eval = std::make_shared<kthost::EvalContext>(m_seconds);
    return m_eval.get();
}
