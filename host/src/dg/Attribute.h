// Attributes: the schema entries of node types. An attribute is created by an attribute
// function set, configured, then added to exactly one node type under construction (and
// inherited by the types derived from it). Attributes are immutable once their type is
// registered, apart from the flags the API lets plug-ins change later.
#pragma once

#include "dg/Value.h"
#include "foundation/Object.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kthost {

class Attribute;
class NodeType;

/// The attributes from the top-level one down to a given attribute. Every plug access walks
/// one, so the depths attribute trees have are held inline and nothing is allocated.
class AttributeChain {
public:
    explicit AttributeChain(const Attribute* leaf);
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Attribute* operator[](std::size_t i) const { return data()[i]; }
    const Attribute* front() const { return data()[0]; }
    const Attribute* back() const { return data()[m_size - 1]; }
    const Attribute* const* begin() const { return data(); }
    const Attribute* const* end() const { return data() + m_size; }

private:
    static constexpr std::size_t kInline = 8;
    const Attribute* const* data() const { return m_size <= kInline ? m_inline : m_deep.data(); }
    const Attribute* m_inline[kInline] = {};
    std::vector<const Attribute*> m_deep;  // only for trees deeper than kInline
    std::size_t m_size = 0;
};

enum class AttributeKind { Numeric, Compound, Typed, Matrix, Unit, Message, Enum, Generic };

class Attribute : public Object {
public:
    Attribute(AttributeKind kind, std::string longName, std::string shortName);

    MFn::Type apiType() const override;
    bool isAttribute() const final { return true; }

    AttributeKind kind = AttributeKind::Numeric;
    std::string longName;
    std::string shortName;
    std::string niceName;

    // Value type: numeric (also enum, and the stored type of unit and matrix attributes).
    ValueType valueType = ValueType::Double;
    UnitKind unit = UnitKind::None;
    int dataType = 0;  // MFnData::Type of typed attributes
    bool floatMatrix = false;

    Value defaultValue;
    std::optional<double> minimum, maximum, softMinimum, softMaximum;
    std::vector<std::pair<std::string, short>> enumFields;

    // Flags, with the package's defaults for a new attribute.
    bool readable = true;
    bool writable = true;
    bool connectable = true;
    bool storable = true;
    bool cached = true;
    bool keyable = false;
    bool channelBox = false;  // shown in the channel box although not keyable
    bool hidden = false;
    bool internal = false;
    bool usedAsColor = false;
    bool array = false;
    bool indexMatters = true;
    bool usesArrayDataBuilder = false;
    bool affectsWorldSpace = false;
    bool disconnectBehaviorDelete = false;

    std::vector<std::shared_ptr<Attribute>> children;
    Attribute* parent = nullptr;  // the compound this attribute is a child of
    int childIndex = -1;          // position among the parent's children
    const NodeType* owner = nullptr;  // set when added to a node type
    int index = -1;  // slot of a top-level attribute in the data blocks of its nodes
    // Some attribute affects it, or its type computes it from outside state: new values
    // start dirty and a dirty value is computed when read.
    bool computed = false;
    // Derived from state outside the graph: computed afresh at every read.
    bool recomputedOnRead = false;

    /// True when the name is this attribute's long or short name.
    bool hasName(const std::string& name) const { return name == longName || name == shortName; }
    bool isCompound() const { return kind == AttributeKind::Compound; }
    /// True when this attribute or a compound above it is internal: the node may answer
    /// for its value (getInternalValueInContext / setInternalValueInContext).
    bool withinInternal() const {
        for (const Attribute* a = this; a; a = a->parent)
            if (a->internal) return true;
        return false;
    }
    /// Attributes from the top-level one down to this one.
    AttributeChain chain() const { return AttributeChain(this); }
    /// Child with this long or short name, or null.
    const Attribute* child(const std::string& name) const;
    /// The default value for a new element of this attribute.
    Value makeDefault() const;
    /// Applies the hard limits (numeric kinds) to a value being set.
    void clampToLimits(Value& value) const;
};

using AttributePtr = std::shared_ptr<Attribute>;

}  // namespace kthost
