// A plug: one attribute of one node, with a logical index for every array on its path.
#pragma once

#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <vector>

class MPlugArray;
class MIntArray;
class MTime;
class MAngle;
class MDistance;

class OPENMAYA_EXPORT MPlug {
public:
    MPlug() = default;
    MPlug(const MObject& node, const MObject& attribute);
    MPlug(const MPlug&) = default;
    MPlug& operator=(const MPlug&) = default;

    bool isNull(MStatus* status = nullptr) const;
    MObject attribute(MStatus* status = nullptr) const;
    MObject node(MStatus* status = nullptr) const;
    /// "node.attr[3].child" with long attribute names.
    MString name(MStatus* status = nullptr) const;
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false,
                        bool useFullAttributePath = false, bool useLongNames = false,
                        MStatus* status = nullptr) const;
    MString info(MStatus* status = nullptr) const;

    bool isArray(MStatus* status = nullptr) const;
    bool isElement(MStatus* status = nullptr) const;
    bool isCompound(MStatus* status = nullptr) const;
    bool isChild(MStatus* status = nullptr) const;
    bool isConnected(MStatus* status = nullptr) const;
    bool isDestination(MStatus* status = nullptr) const;
    bool isSource(MStatus* status = nullptr) const;
    bool isKeyable(MStatus* status = nullptr) const;
    bool isLocked(MStatus* status = nullptr) const;
    bool isChannelBoxFlagSet(MStatus* status = nullptr) const;
    bool isDynamic(MStatus* status = nullptr) const;
    bool isNetworked(MStatus* status = nullptr) const;
    MStatus setLocked(bool locked);
    MStatus setKeyable(bool keyable);
    MStatus setChannelBox(bool channelBox);

    unsigned int logicalIndex(MStatus* status = nullptr) const;
    MPlug elementByLogicalIndex(unsigned int index, MStatus* status = nullptr) const;
    MPlug elementByPhysicalIndex(unsigned int index, MStatus* status = nullptr) const;
    MPlug operator[](unsigned int physicalIndex) const;
    unsigned int numElements(MStatus* status = nullptr) const;
    unsigned int evaluateNumElements(MStatus* status = nullptr);
    unsigned int numConnectedElements(MStatus* status = nullptr) const;
    unsigned int getExistingArrayAttributeIndices(MIntArray& indices,
                                                  MStatus* status = nullptr) const;
    MPlug array(MStatus* status = nullptr) const;
    MPlug parent(MStatus* status = nullptr) const;
    MPlug child(unsigned int index, MStatus* status = nullptr) const;
    MPlug child(const MObject& attribute, MStatus* status = nullptr) const;
    unsigned int numChildren(MStatus* status = nullptr) const;
    MStatus selectAncestorLogicalIndex(unsigned int index,
                                       const MObject& attribute = MObject::kNullObj);

    /// Plugs connected to this one (its source when asDst, its destinations when asSrc).
    bool connectedTo(MPlugArray& array, bool asDst, bool asSrc, MStatus* status = nullptr) const;
    MPlug source(MStatus* status = nullptr) const;
    bool destinations(MPlugArray& array, MStatus* status = nullptr) const;

    MStatus getValue(double& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(float& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(int& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(short& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(bool& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(char& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MString& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MObject& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MTime& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MAngle& value, MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MDistance& value, MDGContext& context = MDGContext::fsNormal) const;

    double asDouble(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    float asFloat(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    int asInt(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    short asShort(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    bool asBool(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    char asChar(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MString asString(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MObject asMObject(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MTime asMTime(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MAngle asMAngle(MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MDistance asMDistance(MDGContext& context = MDGContext::fsNormal,
                          MStatus* status = nullptr) const;

    MStatus setValue(double value);
    MStatus setValue(float value);
    MStatus setValue(int value);
    MStatus setValue(short value);
    MStatus setValue(bool value);
    MStatus setValue(char value);
    MStatus setValue(const MString& value);
    MStatus setValue(const char* value);
    MStatus setValue(MObject& value);
    MStatus setValue(const MTime& value);
    MStatus setValue(const MAngle& value);
    MStatus setValue(const MDistance& value);
    MStatus setDouble(double value) { return setValue(value); }
    MStatus setFloat(float value) { return setValue(value); }
    MStatus setInt(int value) { return setValue(value); }
    MStatus setShort(short value) { return setValue(value); }
    MStatus setBool(bool value) { return setValue(value); }
    MStatus setChar(char value) { return setValue(value); }
    MStatus setString(const MString& value) { return setValue(value); }
    MStatus setMObject(MObject& value) { return setValue(value); }
    MStatus setMTime(const MTime& value) { return setValue(value); }
    MStatus setMAngle(const MAngle& value) { return setValue(value); }
    MStatus setMDistance(const MDistance& value) { return setValue(value); }

    bool operator==(const MPlug& other) const;
    bool operator==(const MObject& attribute) const;
    bool operator!=(const MPlug& other) const { return !(*this == other); }
    bool operator!=(const MObject& attribute) const { return !(*this == attribute); }

    /// Host side: the plug's logical indices, one per attribute from the top-level one down
    /// (-1 where there is none).
    MPlug(const MObject& node, const MObject& attribute, std::vector<int> indices);
    const std::vector<int>& indices() const { return m_topLevel ? topLevelIndices() : m_indices; }
    /// Host side: the node and attribute, without copying them.
    const MObject& nodeObject() const { return m_node; }
    const MObject& attributeObject() const { return m_attribute; }

private:
    static const std::vector<int>& topLevelIndices();
    MObject m_node;
    MObject m_attribute;
    // A plug of a top-level attribute (most plugs a node reads) holds no index list of its
    // own: they all share {-1}.
    std::vector<int> m_indices;
    bool m_topLevel = false;
};

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MPlug& plug);
