/*
 * Creates Maya attributes through function sets and copies a matrix into a flat array. The
 * builders only return the new attribute; adding it to a node is left to the caller.
 */
#include "plugin/AttributeBuilders.h"

#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>

namespace kt {

MObject enumAttribute(const char* longName, const char* shortName, short defaultValue,
                      std::initializer_list<const char*> fields, bool keyable) {
    MFnEnumAttribute fn;
    MObject attr = fn.create(longName, shortName, defaultValue);
    short index = 0;
    for (const char* field : fields) fn.addField(field, index++);
    fn.setKeyable(keyable);
    return attr;
}

MObject compoundAttribute(const char* longName, const char* shortName,
                          std::initializer_list<const MObject*> children, bool array) {
    MFnCompoundAttribute fn;
    MObject attr = fn.create(longName, shortName);
    // The children are dereferenced here, so they must have been created before the compound.
    for (const MObject* child : children) fn.addChild(*child);
    if (array) {
        fn.setArray(true);
        fn.setUsesArrayDataBuilder(true);
    }
    return attr;
}

std::array<double, 16> rowMajor(const MMatrix& m) {
    // Starts uninitialised; the loops below fill all sixteen elements.
    std::array<double, 16> out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m(r, c);
    return out;
}

}  // namespace kt
