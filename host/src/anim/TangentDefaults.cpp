#include "anim/TangentDefaults.h"

namespace kthost {

namespace {
anim::TangentType g_in = anim::TangentType::Clamped;
anim::TangentType g_out = anim::TangentType::Clamped;
}  // namespace

anim::TangentType defaultTangentType(anim::Side side) {
    return side == anim::Side::In ? g_in : g_out;
}

bool setDefaultTangentType(anim::Side side, anim::TangentType type) {
    if (type == anim::TangentType::Global) return false;
    (side == anim::Side::In ? g_in : g_out) = type;
    return true;
}

anim::TangentType resolveGlobal(anim::TangentType type, anim::Side side) {
    return type == anim::TangentType::Global ? defaultTangentType(side) : type;
}

}  // namespace kthost
