#include "command/builtins/AttributeValues.h"

#include "command/ArgConvert.h"
#include "dg/DataObjects.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include <cmath>

namespace kthost {

double fromUiUnits(UnitKind unit, double value) {
    switch (unit) {
        case UnitKind::Distance: return MDistance(value, MDistance::uiUnit()).asCentimeters();
        case UnitKind::Angle: return MAngle(value, MAngle::uiUnit()).asRadians();
        case UnitKind::Time: return MTime(value, MTime::uiUnit()).as(MTime::kSeconds);
        default: return value;
    }
}

double toUiUnits(UnitKind unit, double value) {
    switch (unit) {
        case UnitKind::Distance: return MDistance(value, MDistance::kCentimeters).as(MDistance::uiUnit());
        case UnitKind::Angle: return MAngle(value, MAngle::kRadians).as(MAngle::uiUnit());
        case UnitKind::Time: return MTime(value, MTime::kSeconds).as(MTime::uiUnit());
        default: return value;
    }
}

namespace {

// A number, or true / false / on / off / yes / no. NaN and the infinities are refused: no
// plug holds them, and an integer or boolean plug would silently store something else.
bool numberAt(const std::vector<MArgList::Arg>& values, size_t i, double& out, std::string& error) {
    if (i >= values.size()) {
        error = "Not enough data was provided. The last " + std::to_string(i + 1 - values.size()) +
                " items will be skipped.";
        return false;
    }
    const std::string element = "Error reading data element number " + std::to_string(i + 1) + ": ";
    if (argToDouble(values[i], out)) {
        if (std::isfinite(out)) return true;
        error = element + argToString(values[i]) + " is not a finite number";
        return false;
    }
    bool b;
    if (argToBool(values[i], b)) {
        out = b ? 1.0 : 0.0;
        return true;
    }
    error = element + argToString(values[i]);
    return false;
}

bool countAt(const std::vector<MArgList::Arg>& values, size_t i, size_t perItem, size_t& count,
             std::string& error) {
    int n = 0;
    if (i >= values.size() || !argToInt(values[i], n) || n < 0) {
        error = "an array value needs its element count first";
        return false;
    }
    count = static_cast<size_t>(n);
    if (values.size() - 1 - i != count * perItem) {
        error = "the element count " + std::to_string(n) + " does not match the " +
                std::to_string(values.size() - 1 - i) + " values given";
        return false;
    }
    return true;
}

// Typed array data from "-type doubleArray 3 1 2 3" and its kin.
bool arrayData(const std::string& type, const std::vector<MArgList::Arg>& v, Value& out,
               std::string& error) {
    size_t n = 0;
    if (type == "doubleArray" || type == "Int32Array") {
        if (!countAt(v, 0, 1, n, error)) return false;
        if (type == "doubleArray") {
            auto data = std::make_shared<DoubleArrayData>();
            for (size_t i = 0; i < n; ++i) {
                double d;
                if (!numberAt(v, i + 1, d, error)) return false;
                data->value.append(d);
            }
            out.setData(data);
        } else {
            auto data = std::make_shared<IntArrayData>();
            for (size_t i = 0; i < n; ++i) {
                int d;
                if (!argToInt(v[i + 1], d)) {
                    error = "Error reading data element number " + std::to_string(i + 2);
                    return false;
                }
                data->value.append(d);
            }
            out.setData(data);
        }
        return true;
    }
    // A component list ("f[0:3]", "vtx[7]") is held as its entries' text.
    if (type == "stringArray" || type == "componentList") {
        if (!countAt(v, 0, 1, n, error)) return false;
        auto data = std::make_shared<StringArrayData>();
        for (size_t i = 0; i < n; ++i) data->value.append(MString(argToString(v[i + 1])));
        out.setData(data);
        return true;
    }
    if (type == "pointArray" || type == "vectorArray") {
        const size_t per = type == "pointArray" ? 4 : 3;
        if (!countAt(v, 0, per, n, error)) return false;
        std::vector<double> d(n * per);
        for (size_t i = 0; i < d.size(); ++i)
            if (!numberAt(v, i + 1, d[i], error)) return false;
        if (per == 4) {
            auto data = std::make_shared<PointArrayData>();
            for (size_t i = 0; i < n; ++i) data->value.append(MPoint(d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3]));
            out.setData(data);
        } else {
            auto data = std::make_shared<VectorArrayData>();
            for (size_t i = 0; i < n; ++i) data->value.append(MVector(d[3 * i], d[3 * i + 1], d[3 * i + 2]));
            out.setData(data);
        }
        return true;
    }
    error = "the data type '" + type + "' is not supported";
    return false;
}

std::string expectedType(const Attribute& a) {
    switch (a.valueType) {
        case ValueType::String: return "string";
        case ValueType::Matrix:
        case ValueType::FloatMatrix: return "matrix";
        default: return "";
    }
}

MStatus setPlug(Node& node, const PlugPath& path, const std::vector<MArgList::Arg>& values,
                const std::string& typeName, std::string& error) {
    Graph& graph = Graph::instance();
    const Attribute& a = *path.attribute;
    const std::string name = plugName(node, path);
    if (!path.isSpecific() || path.isWholeArray()) {
        error = "'" + name + "' names an array; give an element index";
        return MS::kInvalidParameter;
    }
    if (!a.writable) {
        error = "the attribute '" + name + "' is not writable";
        return MS::kFailure;
    }
    if (isLockedWithin(node, path) || graph.isDriven(node, path)) {
        error = "The attribute '" + name + "' is locked or connected and cannot be modified.";
        return MS::kFailure;
    }
    if (values.empty()) {
        error = "No data was provided for '" + name + "'";
        return MS::kInvalidParameter;
    }
    // Numeric compounds: one number per child, each in its own units.
    if (a.isCompound()) {
        if (values.size() != a.children.size()) {
            error = "'" + name + "' takes " + std::to_string(a.children.size()) + " values";
            return MS::kInvalidParameter;
        }
        // Every child is checked before the first is set, so a refusal changes nothing.
        std::vector<double> numbers(values.size());
        std::vector<PlugPath> children(values.size(), path);
        for (size_t i = 0; i < values.size(); ++i) {
            if (!a.children[i]->children.empty() || !Value(a.children[i]->valueType).isScalar()) {
                error = "'" + name + "' is not a numeric compound";
                return MS::kInvalidParameter;
            }
            children[i].attribute = a.children[i];
            children[i].indices.push_back(-1);
            if (graph.isDriven(node, children[i])) {
                error = "The attribute '" + plugName(node, children[i]) +
                        "' is locked or connected and cannot be modified.";
                return MS::kFailure;
            }
            if (!numberAt(values, i, numbers[i], error)) return MS::kInvalidParameter;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            const PlugPath& child = children[i];
            Value v(a.children[i]->valueType);
            v.setDouble(fromUiUnits(a.children[i]->unit, numbers[i]));
            MStatus s = graph.setValue(node, child, v);
            if (!s) {
                error = "could not set '" + plugName(node, child) + "'";
                return s;
            }
        }
        return MS::kSuccess;
    }
    Value v(a.valueType);
    const std::string want = expectedType(a);
    if (!want.empty() && typeName != want && !(want == "string" && typeName.empty())) {
        error = "'" + name + "' needs -type \"" + want + "\"";
        return MS::kInvalidParameter;
    }
    if (v.type() == ValueType::String) {
        if (values.size() != 1) {
            error = "a string attribute takes one value";
            return MS::kInvalidParameter;
        }
        v.setString(MString(argToString(values[0])));
    } else if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) {
        if (values.size() != 16) {
            error = "a matrix takes 16 values";
            return MS::kInvalidParameter;
        }
        MMatrix m;
        for (int i = 0; i < 16; ++i) {
            double d;
            if (!numberAt(values, i, d, error)) return MS::kInvalidParameter;
            m(i / 4, i % 4) = d;
        }
        v.setMatrix(m);
    } else if (v.type() == ValueType::Data) {
        if (!arrayData(typeName, values, v, error)) return MS::kInvalidParameter;
    } else if (v.isTuple()) {
        if (static_cast<int>(values.size()) != v.tupleSize()) {
            error = "'" + name + "' takes " + std::to_string(v.tupleSize()) + " values";
            return MS::kInvalidParameter;
        }
        for (int i = 0; i < v.tupleSize(); ++i) {
            double d;
            if (!numberAt(values, i, d, error)) return MS::kInvalidParameter;
            v.setComponent(i, d);
        }
    } else if (v.isScalar()) {
        double d;
        if (values.size() != 1) {
            error = "'" + name + "' takes one value";
            return MS::kInvalidParameter;
        }
        if (!numberAt(values, 0, d, error)) return MS::kInvalidParameter;
        v.setDouble(fromUiUnits(a.unit, d));
    } else {
        error = "'" + name + "' holds no value that can be set";
        return MS::kInvalidParameter;
    }
    MStatus s = graph.setValue(node, path, v);
    if (!s) error = "could not set '" + name + "'";
    return s;
}

}  // namespace

MStatus setPlugFromArgs(Node& node, const PlugPath& path, const std::vector<MArgList::Arg>& values,
                        const std::string& typeName, std::string& error) {
    MStatus s = setPlug(node, path, values, typeName, error);
    if (!s) error = "setAttr: " + error;
    return s;
}

bool isIntegralType(ValueType t) {
    switch (t) {
        case ValueType::Bool:
        case ValueType::Char:
        case ValueType::Short:
        case ValueType::Int:
        case ValueType::Int64:
        case ValueType::Short2:
        case ValueType::Short3:
        case ValueType::Int2:
        case ValueType::Int3: return true;
        default: return false;
    }
}

namespace {

void appendSlot(const Attribute& a, const Slot& s, CommandResult& r, bool& numeric) {
    if (s.isArrayLevel()) {
        for (size_t i = 0; i < s.elements->size(); ++i) appendSlot(a, s.elements->slotAt(i), r, numeric);
        return;
    }
    if (!s.children.empty()) {
        for (size_t c = 0; c < s.children.size(); ++c) appendSlot(*a.children[c], *s.children[c], r, numeric);
        return;
    }
    const Value& v = s.value;
    if (v.isScalar()) {
        r.numbers.push_back(toUiUnits(a.unit, v.asDouble()));
    } else if (v.isTuple()) {
        for (int i = 0; i < v.tupleSize(); ++i) r.numbers.push_back(v.component(i));
    } else if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) {
        const MMatrix m = objectAs<MatrixData>(dataFor(v))->value;
        for (int i = 0; i < 16; ++i) r.numbers.push_back(m(i / 4, i % 4));
    } else if (v.type() == ValueType::String) {
        numeric = false;
        r.strings.push_back(v.asString().str());
    } else if (auto* d = dynamic_cast<DoubleArrayData*>(v.asData().get())) {
        for (double x : d->value) r.numbers.push_back(x);
    } else if (auto* ia = dynamic_cast<IntArrayData*>(v.asData().get())) {
        for (int x : ia->value) r.numbers.push_back(x);
    } else if (auto* sa = dynamic_cast<StringArrayData*>(v.asData().get())) {
        numeric = false;
        for (const MString& x : sa->value) r.strings.push_back(x.str());
    }
}

}  // namespace

bool plugToResult(Node& node, const PlugPath& path, CommandResult& result, std::string& error,
                  EvalContext* context) {
    Slot* slot = Graph::instance().evaluate(node, path, context);
    if (!slot) {
        error = "getAttr: '" + plugName(node, path) + "' names no single value";
        return false;
    }
    const Attribute& a = *path.attribute;
    result.clear();
    bool numeric = true;
    appendSlot(a, *slot, result, numeric);
    const bool single = !slot->isArrayLevel() && slot->children.empty() &&
                        (slot->value.isScalar() || slot->value.type() == ValueType::String);
    if (!numeric) {
        result.kind = single ? CommandResult::Kind::String : CommandResult::Kind::StringArray;
    } else if (single) {
        result.kind = isIntegralType(slot->value.type()) ? CommandResult::Kind::Int : CommandResult::Kind::Float;
    } else {
        result.kind = isIntegralType(slot->value.type()) && slot->children.empty() && !slot->isArrayLevel()
                          ? CommandResult::Kind::IntArray
                          : CommandResult::Kind::FloatArray;
    }
    return true;
}

std::string plugTypeName(const PlugPath& path) {
    const Attribute& a = *path.attribute;
    if (path.isWholeArray()) return "TdataCompound";
    if (a.isCompound()) return a.valueType != ValueType::None ? valueTypeName(a.valueType) : "TdataCompound";
    switch (a.kind) {
        case AttributeKind::Enum: return "enum";
        case AttributeKind::Message: return "message";
        case AttributeKind::Unit:
            return a.unit == UnitKind::Distance ? "doubleLinear"
                   : a.unit == UnitKind::Angle  ? "doubleAngle"
                                                : "time";
        case AttributeKind::Typed:
            switch (a.dataType) {
                case MFnData::kString: return "string";
                case MFnData::kMatrix: return "matrix";
                case MFnData::kDoubleArray: return "doubleArray";
                case MFnData::kIntArray: return "Int32Array";
                case MFnData::kStringArray: return "stringArray";
                case MFnData::kPointArray: return "pointArray";
                case MFnData::kVectorArray: return "vectorArray";
                case MFnData::kMesh: return "mesh";
                default: return "data";
            }
        case AttributeKind::Matrix: return "matrix";
        default: return valueTypeName(a.valueType);
    }
}

}  // namespace kthost
