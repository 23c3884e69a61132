#include "dg/DataObjects.h"

namespace kthost {

ValueType typedValueType(MFnData::Type dataType) {
    switch (dataType) {
        case MFnData::kString: return ValueType::String;
        case MFnData::kMatrix: return ValueType::Matrix;
        default: return ValueType::Data;
    }
}

bool storeData(Value& value, const MObject& data) {
    if (data.isNull()) {
        if (value.type() == ValueType::Data) value.setData(nullptr);
        return value.type() == ValueType::Data;
    }
    if (value.type() == ValueType::String) {
        auto* s = objectAs<StringData>(data);
        if (!s) return false;
        value.setString(s->value);
        return true;
    }
    if (value.type() == ValueType::Matrix || value.type() == ValueType::FloatMatrix) {
        auto* m = objectAs<MatrixData>(data);
        if (!m) return false;
        value.setMatrix(m->value);
        return true;
    }
    // The receiver keeps its own copy: editing the caller's object afterwards, or this value's
    // data later, never reaches the other.
    auto d = sharedAs<DataObject>(data);
    if (!d) return false;
    value.setData(d->clone());
    return true;
}

MObject dataFor(const Value& value) {
    switch (value.type()) {
        case ValueType::String: return MObject(std::make_shared<StringData>(value.asString()));
        case ValueType::Matrix: return MObject(std::make_shared<MatrixData>(value.asMatrix()));
        case ValueType::FloatMatrix: {
            const MFloatMatrix& f = value.storage<Boxed<MFloatMatrix>>()->get();
            MMatrix m;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) m(r, c) = f(r, c);
            return MObject(std::make_shared<MatrixData>(m));
        }
        case ValueType::Data:
            return value.asData() ? MObject(value.asData()) : MObject();
        default: return MObject();
    }
}

}  // namespace kthost
