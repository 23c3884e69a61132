#include "scene/SceneValues.h"

#include "command/builtins/AttributeValues.h"
#include "dg/DataObjects.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

namespace kthost::scene {

namespace {

bool isFloat(ValueType t) {
    return t == ValueType::Float || t == ValueType::Float2 || t == ValueType::Float3;
}

// A compound whose values are all plain numbers: written as one list.
bool isFlat(const Attribute& a) {
    if (!a.isCompound()) return a.kind != AttributeKind::Message && a.kind != AttributeKind::Typed &&
                                a.valueType != ValueType::String && a.valueType != ValueType::Matrix &&
                                a.valueType != ValueType::FloatMatrix && a.valueType != ValueType::Data;
    for (const auto& c : a.children)
        if (c->array || c->isCompound() || !isFlat(*c)) return false;
    return true;
}

// Typed data the format writes; other data (geometry) has writers of its own.
bool writableData(const Value& v) {
    const DataObject* d = v.asData().get();
    return dynamic_cast<const MatrixData*>(d) || dynamic_cast<const StringData*>(d) ||
           dynamic_cast<const DoubleArrayData*>(d) || dynamic_cast<const IntArrayData*>(d) ||
           dynamic_cast<const StringArrayData*>(d) || dynamic_cast<const PointArrayData*>(d) ||
           dynamic_cast<const VectorArrayData*>(d);
}

bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    if (a.isScalar()) return a.asDouble() == b.asDouble();
    if (a.isTuple()) {
        for (int i = 0; i < a.tupleSize(); ++i)
            if (a.component(i) != b.component(i)) return false;
        return true;
    }
    switch (a.type()) {
        case ValueType::String: return a.asString() == b.asString();
        case ValueType::Matrix:
        case ValueType::FloatMatrix: return a.asMatrix() == b.asMatrix();
        case ValueType::Data: return !a.asData() && !b.asData();
        default: return true;
    }
}

bool sameSlot(const Slot& a, const Slot& b) {
    if (a.isArrayLevel() || b.isArrayLevel()) return false;
    if (a.children.size() != b.children.size()) return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!sameSlot(*a.children[i], *b.children[i])) return false;
    return a.children.empty() ? sameValue(a.value, b.value) : true;
}

// "double3" for numeric compounds and tuples; empty when the package writes no type.
const char* tupleTypeName(const Attribute& a) {
    return Value(a.valueType).isTuple() ? valueTypeName(a.valueType) : "";
}

void appendTyped(std::string& out, const char* type) {
    out += " -type \"";
    out += type;
    out += '"';
}

void appendMatrix(std::string& out, const MMatrix& m) {
    for (int i = 0; i < 16; ++i) {
        out += ' ';
        appendNumber(out, m(i / 4, i % 4));
    }
}

// The -type flag a leaf value needs before its numbers.
void appendTypeOf(std::string& out, const Attribute& a, const Value& v) {
    if (a.isCompound() || v.isTuple()) {
        const char* t = tupleTypeName(a);
        if (*t) appendTyped(out, t);
        return;
    }
    if (v.type() == ValueType::String) {
        appendTyped(out, "string");
    } else if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) {
        appendTyped(out, "matrix");
    } else if (v.type() == ValueType::Data && v.asData()) {
        appendTyped(out, plugTypeName(PlugPath(sharedAttribute(&a))).c_str());
    }
}

void appendLeaf(std::string& out, const Attribute& a, const Value& v) {
    out += ' ';
    if (v.type() == ValueType::Bool) {
        out += v.asDouble() != 0 ? "yes" : "no";
    } else if (isIntegralType(v.type())) {
        if (v.isTuple())
            for (int i = 0; i < v.tupleSize(); ++i) {
                if (i) out += ' ';
                appendNumber(out, static_cast<long long>(v.component(i)));
            }
        else
            appendNumber(out, static_cast<long long>(v.asDouble()));
    } else if (v.isTuple()) {
        for (int i = 0; i < v.tupleSize(); ++i) {
            if (i) out += ' ';
            if (isFloat(v.type())) appendNumber(out, static_cast<float>(v.component(i)));
            else appendNumber(out, v.component(i));
        }
    } else if (v.isScalar()) {
        if (v.type() == ValueType::Float) appendNumber(out, static_cast<float>(v.asDouble()));
        else appendUiNumber(out, a.unit, v.asDouble());
    } else if (v.type() == ValueType::String) {
        appendQuoted(out, v.asString().str());
    } else if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) {
        out.pop_back();
        appendMatrix(out, v.asMatrix());
    } else if (v.type() == ValueType::Data) {
        const DataObject* d = v.asData().get();
        if (auto* m = dynamic_cast<const MatrixData*>(d)) {
            out.pop_back();
            appendMatrix(out, m->value);
        } else if (auto* s = dynamic_cast<const StringData*>(d)) {
            appendQuoted(out, s->value.str());
        } else if (auto* da = dynamic_cast<const DoubleArrayData*>(d)) {
            appendNumber(out, static_cast<long long>(da->value.length()));
            for (double x : da->value) (out += ' ', appendNumber(out, x));
        } else if (auto* ia = dynamic_cast<const IntArrayData*>(d)) {
            appendNumber(out, static_cast<long long>(ia->value.length()));
            for (int x : ia->value) (out += ' ', appendNumber(out, static_cast<long long>(x)));
        } else if (auto* sa = dynamic_cast<const StringArrayData*>(d)) {
            appendNumber(out, static_cast<long long>(sa->value.length()));
            for (const MString& x : sa->value) (out += ' ', appendQuoted(out, x.str()));
        } else if (auto* pa = dynamic_cast<const PointArrayData*>(d)) {
            appendNumber(out, static_cast<long long>(pa->value.length()));
            for (const MPoint& p : pa->value)
                for (double x : {p.x, p.y, p.z, p.w}) (out += ' ', appendNumber(out, x));
        } else if (auto* va = dynamic_cast<const VectorArrayData*>(d)) {
            appendNumber(out, static_cast<long long>(va->value.length()));
            for (const MVector& p : va->value)
                for (double x : {p.x, p.y, p.z}) (out += ' ', appendNumber(out, x));
        } else {
            out.pop_back();
        }
    }
}

// The numbers of a flat slot (a leaf, or a compound of leaves), each with a leading space.
void appendFlat(std::string& out, const Attribute& a, const Slot& s) {
    if (s.children.empty()) {
        appendLeaf(out, a, s.value);
        return;
    }
    for (size_t c = 0; c < s.children.size(); ++c) appendFlat(out, *a.children[c], *s.children[c]);
}

// ".name" of a plug as the file writes it: short names, the child alone when it is unique.
void appendPlugName(std::string& out, const Node& node, const PlugPath& path, const char* range) {
    out += "\".";
    std::string name = attributePathName(path, false);
    const AttributePtr named = node.findAttribute(path.attribute->shortName);
    if (path.attribute->parent && named.get() != path.attribute.get() &&
        name.find('[') == std::string::npos) {
        name.clear();
        for (const Attribute* a : path.attribute->chain()) name += (name.empty() ? "" : ".") + a->shortName;
    }
    if (range) {
        name.erase(name.rfind('['));
        name += range;
    }
    out += name;
    out += '"';
}

class ValueWriter {
public:
    ValueWriter(std::string& out, Node& node) : m_out(out), m_node(node), m_graph(Graph::instance()) {}

    void writeSlot(const PlugPath& path, const Slot& slot) {
        const Attribute& a = *path.attribute;
        if (connected(path)) return;
        if (slot.isArrayLevel()) return writeArray(path, slot);
        // A parent turns dirty with any connected child; its other children keep their values.
        if (a.isCompound() && (!isFlat(a) || childConnected(path))) {
            for (size_t c = 0; c < a.children.size() && c < slot.children.size(); ++c) {
                PlugPath child(a.children[c], path.indices);
                child.indices.push_back(-1);
                writeSlot(child, *slot.children[c]);
            }
            return;
        }
        if (slot.dirty) return;
        if (slot.value.type() == ValueType::Data && !writableData(slot.value)) return;
        if (!path.isElement() && sameSlot(slot, *makeSlot(a, false))) return;
        m_out += "\tsetAttr ";
        appendPlugName(m_out, m_node, path, nullptr);
        appendTypeOf(m_out, a, slot.value);
        appendFlat(m_out, a, slot);
        m_out += ";\n";
    }

private:
    bool connected(const PlugPath& path) const {
        return !m_node.incoming.empty() && m_graph.incomingTo(m_node, path);
    }
    bool childConnected(const PlugPath& path) const {
        for (const Connection* c : m_node.incoming)
            if (c->destinationPath.isWithin(path)) return true;
        return false;
    }

    void writeArray(const PlugPath& path, const Slot& slot) {
        const Attribute& a = *path.attribute;
        const ElementMap& elements = *slot.elements;
        if (!isFlat(a)) {
            for (size_t i = 0; i < elements.size(); ++i) {
                PlugPath element = path;
                element.indices.back() = static_cast<int>(elements.indexAt(i));
                writeSlot(element, elements.slotAt(i));
            }
            return;
        }
        // Runs of consecutive indices, one statement each.
        for (size_t i = 0; i < elements.size();) {
            size_t j = i + 1;
            while (j < elements.size() && elements.indexAt(j) == elements.indexAt(j - 1) + 1) ++j;
            writeRun(path, elements, i, j);
            i = j;
        }
    }

    void writeRun(const PlugPath& path, const ElementMap& elements, size_t begin, size_t end) {
        const Attribute& a = *path.attribute;
        PlugPath first = path;
        first.indices.back() = static_cast<int>(elements.indexAt(begin));
        if (connected(first) && end - begin == 1) return;
        m_out += "\tsetAttr -s ";
        appendNumber(m_out, static_cast<long long>(elements.size()));
        m_out += ' ';
        if (end - begin == 1) {
            appendPlugName(m_out, m_node, first, nullptr);
        } else {
            std::string range = "[";
            appendNumber(range, static_cast<long long>(elements.indexAt(begin)));
            range += ':';
            appendNumber(range, static_cast<long long>(elements.indexAt(end - 1)));
            range += ']';
            appendPlugName(m_out, m_node, first, range.c_str());
        }
        appendTypeOf(m_out, a, elements.slotAt(begin).value);
        for (size_t i = begin; i < end; ++i) appendFlat(m_out, a, elements.slotAt(i));
        m_out += ";\n";
    }

    std::string& m_out;
    Node& m_node;
    Graph& m_graph;
};

}  // namespace

void appendUiNumber(std::string& out, UnitKind unit, double value) {
    if (unit == UnitKind::None) return appendNumber(out, value);
    // The shortest text in user units that converts back to the same bits, preferring 15
    // digits: a value typed as "30" degrees is written "30", not the 17 digits its radians
    // convert back to.
    const double ui = toUiUnits(unit, value);
    if (ui == value) return appendNumber(out, value);  // the user unit is the internal one
    char text[40];
    for (int digits : {15, 0, 16, 17}) {
        const auto end = digits ? std::to_chars(text, text + sizeof text, ui, std::chars_format::general, digits).ptr
                                : std::to_chars(text, text + sizeof text, ui).ptr;
        double parsed = 0;
        if (parseNumber(std::string_view(text, static_cast<size_t>(end - text)), parsed) &&
            fromUiUnits(unit, parsed) == value)
            return appendNumber(out, parsed);
    }
    double candidate = ui;
    for (int step = 1; step <= 8; ++step) {
        candidate = std::nextafter(candidate, step % 2 ? INFINITY : -INFINITY);
        if (fromUiUnits(unit, candidate) == value) return appendNumber(out, candidate);
    }
    appendNumber(out, ui);
}

void writeValues(std::string& out, Node& node) {
    ValueWriter writer(out, node);
    for (const AttributePtr& a : node.attributes()) {
        if (!a->storable || !a->writable || a->computed || a->kind == AttributeKind::Message) continue;
        const Slot* slot = node.data().findTop(*a);
        if (!slot) continue;
        writer.writeSlot(PlugPath(a), *slot);
    }
}

namespace {

const char* attributeTypeFlag(const Attribute& a) {
    if (a.kind == AttributeKind::Message) return "message";
    if (a.kind == AttributeKind::Enum) return "enum";
    if (a.kind == AttributeKind::Unit)
        return a.unit == UnitKind::Distance ? "doubleLinear" : a.unit == UnitKind::Angle ? "doubleAngle" : "time";
    if (a.kind == AttributeKind::Matrix) return "matrix";
    switch (a.valueType) {
        case ValueType::Bool: return "bool";
        case ValueType::Char: return "byte";
        case ValueType::Short: return "short";
        case ValueType::Int: return "long";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        default: return nullptr;
    }
}

}  // namespace

void writeDynamicAttributes(std::string& out, Node& node, std::vector<std::string>& skipped) {
    for (const AttributePtr& a : node.dynamicAttributes()) {
        const bool typed = a->kind == AttributeKind::Typed;
        const char* type = typed ? nullptr : attributeTypeFlag(*a);
        if (!typed && !type) {
            skipped.push_back(node.name() + "." + a->longName);
            continue;
        }
        out += "\taddAttr -ci true";
        if (a->keyable) out += " -k true";
        out += " -sn ";
        appendQuoted(out, a->shortName);
        out += " -ln ";
        appendQuoted(out, a->longName);
        if (!a->niceName.empty() && a->niceName != a->longName) (out += " -nn ", appendQuoted(out, a->niceName));
        if (a->array) out += " -m";
        if (a->minimum) (out += " -min ", appendNumber(out, *a->minimum));
        if (a->maximum) (out += " -max ", appendNumber(out, *a->maximum));
        if (a->softMinimum) (out += " -smn ", appendNumber(out, *a->softMinimum));
        if (a->softMaximum) (out += " -smx ", appendNumber(out, *a->softMaximum));
        if (a->kind == AttributeKind::Enum) {
            std::string fields;
            for (const auto& [name, value] : a->enumFields) fields += (fields.empty() ? "" : ":") + name + "=" + std::to_string(value);
            out += " -en ";
            appendQuoted(out, fields);
        }
        if (!typed && a->kind != AttributeKind::Message && a->kind != AttributeKind::Matrix &&
            a->defaultValue.isScalar() && a->defaultValue.asDouble() != 0) {
            out += " -dv ";
            appendUiNumber(out, a->unit, a->defaultValue.asDouble());
        }
        if (typed) {
            out += " -dt ";
            appendQuoted(out, plugTypeName(PlugPath(a)));
        } else {
            out += " -at ";
            appendQuoted(out, type);
        }
        out += ";\n";
    }
}

// Reading ---------------------------------------------------------------------------------

namespace {

class ValueReader {
public:
    ValueReader(Lexer& lexer, Token& token, std::string& error) : m_lexer(lexer), m_token(token), m_error(error) {}

    bool atEnd() const { return m_token.kind == Token::End || m_token.kind == Token::Eof; }
    void advance() { m_token = m_lexer.next(); }

    bool word(std::string_view& text) {
        if (atEnd()) return fail("Not enough data was provided.");
        text = m_token.text;
        advance();
        return true;
    }
    template <typename T>
    bool number(T& out) {
        std::string_view text;
        if (!word(text)) return false;
        if constexpr (std::is_integral_v<T>) {
            long long x;
            if (parseNumber(text, x)) return (out = static_cast<T>(x), true);
        } else if (parseNumber(text, out)) {
            return true;
        }
        if (text == "yes" || text == "on" || text == "true") return (out = 1, true);
        if (text == "no" || text == "off" || text == "false") return (out = 0, true);
        return fail("Error reading data element: " + std::string(text));
    }
    bool string(std::string& out) {
        if (atEnd()) return fail("Not enough data was provided.");
        out.assign(m_token.text);
        advance();
        return true;
    }
    bool fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }

    bool leaf(const Attribute& a, Slot& slot, const std::string& type) {
        Value& v = slot.value;
        if (v.isNone()) v = a.makeDefault();
        if (v.type() == ValueType::String) {
            std::string s;
            if (!string(s)) return false;
            v.setString(MString(s));
            return true;
        }
        if (v.type() == ValueType::Matrix || v.type() == ValueType::FloatMatrix) return matrix(v);
        if (v.type() == ValueType::Data) return data(a, v, type);
        if (v.isTuple()) {
            for (int i = 0; i < v.tupleSize(); ++i) {
                double d;
                if (isFloat(v.type())) {
                    float f;
                    if (!number(f)) return false;
                    d = f;
                } else if (!number(d)) {
                    return false;
                }
                v.setComponent(i, d);
            }
            return true;
        }
        if (!v.isScalar()) return fail("the attribute holds no value a file can set");
        if (v.type() == ValueType::Float) {
            float f;
            if (!number(f)) return false;
            v.setDouble(f);
            return true;
        }
        double d;
        if (!number(d)) return false;
        v.setDouble(fromUiUnits(a.unit, d));
        return true;
    }

    bool flat(const Attribute& a, Slot& slot, const std::string& type) {
        if (slot.children.empty() && !a.isCompound()) return leaf(a, slot, type);
        for (size_t c = 0; c < a.children.size() && c < slot.children.size(); ++c)
            if (!flat(*a.children[c], *slot.children[c], type)) return false;
        return true;
    }

private:
    bool matrix(Value& v) {
        MMatrix m;
        if (!atEnd() && m_token.text == "xform") return fail("transformation-matrix data is not supported");
        for (int i = 0; i < 16; ++i)
            if (!number(m(i / 4, i % 4))) return false;
        v.setMatrix(m);
        return true;
    }

    // Counted data: a count, then that many items; the count is never trusted for memory.
    bool count(size_t& n) {
        long long c;
        if (!number(c) || c < 0) return fail("an array value needs its element count first");
        n = static_cast<size_t>(c);
        return true;
    }

    bool data(const Attribute& a, Value& v, const std::string& type) {
        const std::string t = type.empty() ? plugTypeName(PlugPath(sharedAttribute(&a))) : type;
        size_t n = 0;
        if (t == "string") {
            std::string s;
            if (!string(s)) return false;
            v.setData(std::make_shared<StringData>(MString(s)));
            return true;
        }
        if (t == "matrix") {
            Value m(ValueType::Matrix);
            if (!matrix(m)) return false;
            v.setData(std::make_shared<MatrixData>(m.asMatrix()));
            return true;
        }
        if (!count(n)) return false;
        if (t == "doubleArray") {
            auto d = std::make_shared<DoubleArrayData>();
            for (size_t i = 0; i < n; ++i) {
                double x;
                if (!number(x)) return false;
                d->value.append(x);
            }
            v.setData(d);
        } else if (t == "Int32Array") {
            auto d = std::make_shared<IntArrayData>();
            for (size_t i = 0; i < n; ++i) {
                int x;
                if (!number(x)) return false;
                d->value.append(x);
            }
            v.setData(d);
        } else if (t == "stringArray" || t == "componentList") {
            // A component list ("f[0:3]", "vtx[7]") is held as its entries' text.
            auto d = std::make_shared<StringArrayData>();
            for (size_t i = 0; i < n; ++i) {
                std::string x;
                if (!string(x)) return false;
                d->value.append(MString(x));
            }
            v.setData(d);
        } else if (t == "pointArray" || t == "vectorArray") {
            const bool points = t == "pointArray";
            auto pd = std::make_shared<PointArrayData>();
            auto vd = std::make_shared<VectorArrayData>();
            for (size_t i = 0; i < n; ++i) {
                double x[4] = {0, 0, 0, 1};
                for (int k = 0; k < (points ? 4 : 3); ++k)
                    if (!number(x[k])) return false;
                if (points) pd->value.append(MPoint(x[0], x[1], x[2], x[3]));
                else vd->value.append(MVector(x[0], x[1], x[2]));
            }
            if (points) v.setData(pd);
            else v.setData(vd);
        } else {
            return fail("the data type '" + t + "' is not supported");
        }
        return true;
    }

    Lexer& m_lexer;
    Token& m_token;
    std::string& m_error;
};

}  // namespace

bool readValues(Lexer& lexer, Token& token, Node& node, PlugPath path, long long first,
                long long last, const std::string& typeName, std::string& error) {
    ValueReader reader(lexer, token, error);
    const Attribute& a = *path.attribute;
    if (first < 0) {
        Slot* slot = node.data().get(path);
        if (!slot || slot->isArrayLevel()) return reader.fail("the plug names a whole array; give an element index");
        return reader.flat(a, *slot, typeName);
    }
    for (long long i = first; i <= last; ++i) {
        if (reader.atEnd()) return reader.fail("Not enough data was provided. The last " +
                                               std::to_string(last - i + 1) + " items will be skipped.");
        path.indices.back() = static_cast<int>(i);
        Slot* slot = node.data().get(path);
        if (!slot || !reader.flat(a, *slot, typeName)) return false;
    }
    return true;
}

}  // namespace kthost::scene
