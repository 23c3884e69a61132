// Enumerated attributes: a short value with named fields.
#pragma once

#include <maya/MFnAttribute.h>

// Creates an enum attribute or attaches to one, then maps between field names and their short
// indices in either direction. The default can be set and read as an index or as a field name.
class MStringArray;

class OPENMAYA_EXPORT MFnEnumAttribute : public MFnAttribute {
public:
    MFnEnumAttribute() = default;
    MFnEnumAttribute(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kEnumAttribute; }

    // The status follows defaultValue, so a caller who wants it must spell the default out, as in
    // create(full, brief, 0, &status).
    MObject create(const MString& fullName, const MString& briefName, short defaultValue = 0,
                   MStatus* status = nullptr);
    MStatus addField(const MString& fieldName, short index);
    MString fieldName(short index, MStatus* status = nullptr) const;
    short fieldIndex(const MString& fieldName, MStatus* status = nullptr) const;
    MStatus getMin(short& minValue) const;
    MStatus getMax(short& maxValue) const;
    MStatus setDefault(short index);
    MStatus setDefault(const MString& fieldName);
    MStatus getDefault(short& index) const;
    MString defaultValue(MStatus* status = nullptr) const;
};
