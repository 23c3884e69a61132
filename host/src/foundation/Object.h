// The internal object every MObject refers to: nodes, attributes, data, components.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <memory>

namespace kthost {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    virtual MFn::Type apiType() const = 0;
    /// False once a node has been deleted; attributes and data are always alive.
    virtual bool alive() const { return true; }
    /// Attributes are looked up on every data handle step and nodes on every function-set
    /// call: these spare a dynamic_cast there.
    virtual bool isAttribute() const { return false; }
    virtual bool isNode() const { return false; }

    MObject asMObject() { return MObject(shared_from_this()); }
};

/// True when objects of `type` are compatible with function sets for `base`.
bool fnInherits(MFn::Type type, MFn::Type base);
const char* fnTypeName(MFn::Type type);

/// The internal object of `object` as T, or null when it is another kind.
template <typename T>
T* objectAs(const MObject& object) {
    return dynamic_cast<T*>(object.impl().get());
}
template <typename T>
std::shared_ptr<T> sharedAs(const MObject& object) {
    return std::dynamic_pointer_cast<T>(object.impl());
}

}  // namespace kthost
