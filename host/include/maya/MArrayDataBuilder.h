// Builds the elements of an array attribute's data.
#pragma once

#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <memory>

class MDataBlock;
class MArrayDataHandle;

class OPENMAYA_EXPORT MArrayDataBuilder {
public:
    MArrayDataBuilder(const MObject& attribute, unsigned int numElements,
                      MStatus* status = nullptr);
    MArrayDataBuilder(MDataBlock* block, const MObject& attribute, unsigned int numElements,
                      MStatus* status = nullptr);
    MArrayDataBuilder(const MArrayDataBuilder& other) = default;
    MArrayDataBuilder& operator=(const MArrayDataBuilder& other) = default;
    ~MArrayDataBuilder();

    /// The element with this logical index, created when missing.
    MDataHandle addElement(unsigned int index, MStatus* status = nullptr);
    MDataHandle addLast(MStatus* status = nullptr);
    MStatus removeElement(unsigned int index);
    unsigned int elementCount(MStatus* status = nullptr) const;
    MStatus growArray(unsigned int amount);

private:
    friend class MArrayDataHandle;
    MArrayDataBuilder() = default;
    std::shared_ptr<kthost::Slot> m_owned;  // a builder made apart from any data block
    MDataHandle m_array;
};
