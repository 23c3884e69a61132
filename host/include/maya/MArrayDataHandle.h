// A handle to the elements of an array attribute in a data block, visited in logical-index
// order.
#pragma once

#include <maya/MDataHandle.h>
#include <maya/MStatus.h>
#include <cstddef>

class MArrayDataBuilder;

class OPENMAYA_EXPORT MArrayDataHandle {
public:
    MArrayDataHandle() = default;
    /// The array a data handle refers to (for array children of compounds).
    MArrayDataHandle(const MDataHandle& handle, MStatus* status = nullptr);

    unsigned int elementCount(MStatus* status = nullptr) const;
    unsigned int elementIndex(MStatus* status = nullptr) const;
    /// Moves to the element with this logical index; fails when there is none.
    MStatus jumpToElement(unsigned int index);
    MStatus jumpToArrayElement(unsigned int position);
    /// Moves to the next element; fails past the last.
    MStatus next();
    MDataHandle inputValue(MStatus* status = nullptr);
    MDataHandle outputValue(MStatus* status = nullptr);
    MArrayDataHandle inputArrayValue(MStatus* status = nullptr);
    MArrayDataHandle outputArrayValue(MStatus* status = nullptr);
    MArrayDataBuilder builder(MStatus* status = nullptr);
    MStatus set(MArrayDataBuilder& builder);
    MStatus setAllClean();
    MStatus setClean();

private:
    MDataHandle element(bool writable, MStatus* status) const;

    MDataHandle m_array;  // refers to the array level
    size_t m_position = 0;
};
