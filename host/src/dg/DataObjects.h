// The typed data objects attributes hold: matrix, string and array data. Geometry data
// lives in its own layer and derives from DataObject the same way.
#pragma once

#include "dg/Value.h"

#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MVectorArray.h>

namespace kthost {

template <typename T, MFn::Type ApiType, MFnData::Type DataType>
class ValueData : public DataObject {
public:
    ValueData() = default;
    explicit ValueData(const T& v) : value(v) {}
    MFn::Type apiType() const override { return ApiType; }
    std::shared_ptr<DataObject> clone() const override {
        return std::make_shared<ValueData>(value);
    }
    MFnData::Type dataType() const override { return DataType; }
    T value;
};

using MatrixData = ValueData<MMatrix, MFn::kMatrixData, MFnData::kMatrix>;
using StringData = ValueData<MString, MFn::kStringData, MFnData::kString>;
using DoubleArrayData = ValueData<MDoubleArray, MFn::kDoubleArrayData, MFnData::kDoubleArray>;
using IntArrayData = ValueData<MIntArray, MFn::kIntArrayData, MFnData::kIntArray>;
using StringArrayData = ValueData<MStringArray, MFn::kStringArrayData, MFnData::kStringArray>;
using PointArrayData = ValueData<MPointArray, MFn::kPointArrayData, MFnData::kPointArray>;
using VectorArrayData = ValueData<MVectorArray, MFn::kVectorArrayData, MFnData::kVectorArray>;
using NumericData = ValueData<Value, MFn::kNumericData, MFnData::kNumeric>;

/// The value type a typed attribute of `dataType` stores.
ValueType typedValueType(MFnData::Type dataType);
/// Stores a data object into a value of a typed attribute (strings and matrices unwrapped).
bool storeData(Value& value, const MObject& data);
/// A data object for a stored value (wrapping strings and matrices), or null.
MObject dataFor(const Value& value);

}  // namespace kthost
