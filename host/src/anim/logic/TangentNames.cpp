#include "anim/logic/TangentNames.h"

namespace kthost::anim {

namespace {

struct Named {
    TangentType type;
    const char* name;
};

constexpr Named kNames[] = {
    {TangentType::Smooth, "spline"},     {TangentType::Linear, "linear"},
    {TangentType::Fast, "fast"},         {TangentType::Slow, "slow"},
    {TangentType::Flat, "flat"},         {TangentType::Step, "step"},
    {TangentType::StepNext, "stepnext"}, {TangentType::Fixed, "fixed"},
    {TangentType::Clamped, "clamped"},   {TangentType::Plateau, "plateau"},
    {TangentType::Auto, "auto"},
};

}  // namespace

std::optional<TangentType> tangentTypeNamed(const std::string& name) {
    for (const Named& n : kNames)
        if (name == n.name) return n.type;
    return std::nullopt;
}

const char* tangentTypeName(TangentType type) {
    for (const Named& n : kNames)
        if (type == n.type) return n.name;
    return "global";
}

std::string tangentTypeNames() {
    std::string out;
    for (const Named& n : kNames) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out;
}

}  // namespace kthost::anim
