/*
 * Translates between the attribute slots of a curve node and the curve model. Reading collects the
 * settings and one key per element of the keys array, then hands them to buildCurve. Writing
 * empties each array and fills it again from the model, leaving out much of what reading can
 * restore by fallback. The two directions therefore have to agree on child order, fallbacks and
 * enum numbers.
 */
#include "anim/CurveStorage.h"

#include "anim/logic/CurveBuild.h"
#include "dg/AttributeAccess.h"

namespace kthost {

namespace {

using anim::Key;
using anim::Side;
using anim::TangentType;

// Creates the element map when there is none, so callers can use `elements` without a null check
// even on a node whose array was never set.
Slot& arrayLevel(Node& node, const MObject& attribute) {
    Slot& top = node.data().top(*attributeOf(attribute));
    if (!top.elements) top.elements = std::make_unique<ElementMap>();
    return top;
}

// Creates nothing, unlike arrayLevel: a missing slot, map or element gives null, and looking up a
// default leaves the array sparse.
const Slot* element(Node& node, const MObject& attribute, unsigned int index) {
    const Slot* top = node.data().findTop(*attributeOf(attribute));
    return top && top->elements ? top->elements->find(index) : nullptr;
}

double elementOr(Node& node, const MObject& attribute, unsigned int index, double fallback) {
    const Slot* e = element(node, attribute, index);
    return e ? e->value.asDouble() : fallback;
}

double scalar(Node& node, const MObject& attribute) {
    return node.data().top(*attributeOf(attribute)).value.asDouble();
}

void setScalar(Node& node, const MObject& attribute, double value) {
    node.data().top(*attributeOf(attribute)).value.setDouble(value);
}

// The comparison with the code rejects fractions: 2.5 is cut to 2, which differs, so it reads as
// Clamped. Global is excluded too, as a key has to hold a type of its own.
TangentType storedType(double code) {
    const int c = static_cast<int>(code);
    const bool valid = c == code && c > static_cast<int>(TangentType::Global) &&
                       c <= static_cast<int>(TangentType::Auto);
    return valid ? static_cast<TangentType>(c) : TangentType::Clamped;
}

// A fraction is cut off here rather than rejected, so 3.7 reads as 3, while the unused 2 becomes
// Constant.
anim::InfinityType storedInfinity(double code) {
    const int c = static_cast<int>(code);
    switch (c) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
            return static_cast<anim::InfinityType>(c);
        default:
            return anim::InfinityType::Constant;
    }
}

Key readKey(Node& node, const Slot& keyElement, unsigned int i) {
    Key key;
    key.input = keyElement.children[0]->value.asDouble();
    key.value = keyElement.children[1]->value.asDouble();
    // The fallback 0 is not above Global, so storedType turns a missing element into Clamped, the
    // default of the attribute.
    key.inType = storedType(elementOr(node, CurveNode::keyTanInType, i, 0));
    key.outType = storedType(elementOr(node, CurveNode::keyTanOutType, i, 0));
    // Sides that are not fixed are written without a vector, so after writeStoredCurve they come
    // back as the flat default (1, 0), whatever the model held.
    key.in = {elementOr(node, CurveNode::keyTanInX, i, 1),
              elementOr(node, CurveNode::keyTanInY, i, 0)};
    key.out = {elementOr(node, CurveNode::keyTanOutX, i, 1),
               elementOr(node, CurveNode::keyTanOutY, i, 0)};
    key.tangentsLocked = elementOr(node, CurveNode::keyTanLocked, i, 1) != 0;
    key.weightsLocked = elementOr(node, CurveNode::keyWeightLocked, i, 1) != 0;
    key.breakdown = elementOr(node, CurveNode::keyBreakdown, i, 0) != 0;
    return key;
}

// Writes one value per key, or only where `keep` says so.
template <typename ValueOf, typename Keep>
void writeArray(Node& node, const MObject& attribute, const std::vector<Key>& keys, ValueOf value,
                Keep keep) {
    Slot& array = arrayLevel(node, attribute);
    // Emptied first so that no element of a longer earlier curve survives. Skipped keys leave
    // gaps: if only the last of three keys passes `keep`, the array holds just element 2.
    array.elements->clear();
    const Attribute& a = *attributeOf(attribute);
    for (size_t i = 0; i < keys.size(); ++i)
        if (keep(keys[i]))
            array.elements->getOrCreate(static_cast<unsigned int>(i), a, false)
                .value.setDouble(value(keys[i]));
}

}  // namespace

anim::Curve readStoredCurve(Node& node, const CurveKind& kind) {
    anim::CurveSettings settings;
    settings.weighted = scalar(node, CurveNode::weightedTangents) != 0;
    settings.preInfinity = storedInfinity(scalar(node, CurveNode::preInfinity));
    settings.postInfinity = storedInfinity(scalar(node, CurveNode::postInfinity));
    std::vector<Key> keys;
    const Slot& array = arrayLevel(node, kind.keys);
    // p counts the elements present, while indexAt gives the index the per-key arrays share. With
    // elements 0 and 5, the second key takes its tangents and flags from index 5, not 1.
    for (size_t p = 0; p < array.elements->size(); ++p)
        keys.push_back(readKey(node, array.elements->slotAt(p), array.elements->indexAt(p)));
    // Repeated inputs are dropped here, so the model can have fewer keys than the array has
    // elements, and the indices of the two may differ until the curve is written back.
    return anim::buildCurve(settings, keys);
}

void writeStoredCurve(Node& node, const CurveKind& kind, const anim::Curve& curve) {
    setScalar(node, CurveNode::weightedTangents, curve.isWeighted() ? 1 : 0);
    setScalar(node, CurveNode::preInfinity, static_cast<int>(curve.preInfinity()));
    setScalar(node, CurveNode::postInfinity, static_cast<int>(curve.postInfinity()));
    const std::vector<Key>& keys = curve.keys();
    Slot& array = arrayLevel(node, kind.keys);
    array.elements->clear();
    const Attribute& keysAttr = *attributeOf(kind.keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        Slot& e = array.elements->getOrCreate(static_cast<unsigned int>(i), keysAttr, false);
        e.children[0]->value.setDouble(keys[i].input);
        e.children[1]->value.setDouble(keys[i].value);
    }
    const auto always = [](const Key&) { return true; };
    // Each side is judged separately: a key with a fixed in side and a spline out side stores
    // keyTanInX and keyTanInY but no out vector.
    const auto fixedIn = [](const Key& k) { return k.inType == TangentType::Fixed; };
    const auto fixedOut = [](const Key& k) { return k.outType == TangentType::Fixed; };
    writeArray(
        node, CurveNode::keyTanInType, keys,
        [](const Key& k) { return static_cast<int>(k.inType); }, always);
    writeArray(
        node, CurveNode::keyTanOutType, keys,
        [](const Key& k) { return static_cast<int>(k.outType); }, always);
    writeArray(
        node, CurveNode::keyTanInX, keys, [](const Key& k) { return k.in.x; }, fixedIn);
    writeArray(
        node, CurveNode::keyTanInY, keys, [](const Key& k) { return k.in.y; }, fixedIn);
    writeArray(
        node, CurveNode::keyTanOutX, keys, [](const Key& k) { return k.out.x; }, fixedOut);
    writeArray(
        node, CurveNode::keyTanOutY, keys, [](const Key& k) { return k.out.y; }, fixedOut);
    // The value can be a constant 0 because only unlocked keys get this far; readKey takes a
    // missing element as locked.
    writeArray(
        node, CurveNode::keyTanLocked, keys, [](const Key&) { return 0; },
        [](const Key& k) { return !k.tangentsLocked; });
    writeArray(
        node, CurveNode::keyWeightLocked, keys, [](const Key&) { return 0; },
        [](const Key& k) { return !k.weightsLocked; });
    writeArray(
        node, CurveNode::keyBreakdown, keys, [](const Key&) { return 1; },
        [](const Key& k) { return k.breakdown; });
}

}  // namespace kthost
