// Expressions: variables and elements, operators, assignment with MEL's conversions, literals.
#include "mel/Operators.h"
#include "mel/Runtime.h"

namespace kthost::mel {

namespace {

ast::BinaryOp binaryOpOf(ast::AssignOp op) {
    switch (op) {
        case ast::AssignOp::Subtract:
            return ast::BinaryOp::Subtract;
        case ast::AssignOp::Multiply:
            return ast::BinaryOp::Multiply;
        case ast::AssignOp::Divide:
            return ast::BinaryOp::Divide;
        default:
            return ast::BinaryOp::Add;
    }
}

template <typename T>
void setAt(std::vector<T>& array, std::size_t i, T value) {
    if (i >= array.size()) array.resize(i + 1);
    array[i] = std::move(value);
}

std::string quoted(const std::string& name) {
    return "\"$" + name + "\"";
}

}  // namespace

Value Runtime::eval(const ast::Expr& expr) {
    DepthGuard depth(*this, expr);
    switch (expr.kind) {
        case ast::ExprKind::Literal:
            return static_cast<const ast::Literal&>(expr).value;
        case ast::ExprKind::Variable:
            return *lookupOrRaise(expr, static_cast<const ast::Variable&>(expr).name);
        case ast::ExprKind::Index: {
            const auto& index = static_cast<const ast::Index&>(expr);
            return readElement(expr, element(index, lookupOrRaise(expr, index.name)));
        }
        case ast::ExprKind::Component:
            return evalComponent(static_cast<const ast::Component&>(expr));
        case ast::ExprKind::Unary:
            return evalUnary(static_cast<const ast::Unary&>(expr));
        case ast::ExprKind::Binary:
            return evalBinary(static_cast<const ast::Binary&>(expr));
        case ast::ExprKind::Logical: {
            const auto& logical = static_cast<const ast::Logical&>(expr);
            const bool left = truth(*logical.left);
            if (logical.isAnd != left) return Value(int(left));
            return Value(int(truth(*logical.right)));
        }
        case ast::ExprKind::Ternary: {
            const auto& ternary = static_cast<const ast::Ternary&>(expr);
            return truth(*ternary.condition) ? eval(*ternary.whenTrue) : eval(*ternary.whenFalse);
        }
        case ast::ExprKind::Assign:
            return evalAssign(static_cast<const ast::Assign&>(expr));
        case ast::ExprKind::IncDec:
            return evalIncDec(static_cast<const ast::IncDec&>(expr));
        case ast::ExprKind::VectorLiteral:
            return evalVectorLiteral(static_cast<const ast::VectorLiteral&>(expr));
        case ast::ExprKind::ArrayLiteral:
            return evalArrayLiteral(static_cast<const ast::ArrayLiteral&>(expr));
        case ast::ExprKind::Call:
            return evalCall(static_cast<const ast::Call&>(expr));
        case ast::ExprKind::Cast: {
            const auto& cast = static_cast<const ast::Cast&>(expr);
            return convert(cast, eval(*cast.operand), cast.type);
        }
    }
    return Value();
}

bool Runtime::truth(const ast::Expr& expr) {
    Value value = eval(expr);
    try {
        return isTrue(value);
    } catch (const OperatorError& e) {
        raise(expr, e.what());
    }
}

Value Runtime::evalUnary(const ast::Unary& expr) {
    Value operand = eval(*expr.operand);
    try {
        if (expr.op == ast::UnaryOp::Not) return Value(int(!isTrue(operand)));
        return applyNegate(operand);
    } catch (const OperatorError& e) {
        raise(expr, e.what());
    }
}

Value Runtime::evalBinary(const ast::Binary& expr) {
    Value left = eval(*expr.left);
    Value right = eval(*expr.right);
    Value result;
    try {
        result = applyBinary(expr.op, left, right);
    } catch (const OperatorError& e) {
        raise(expr, e.what());
    }
    checkSize(expr, result);
    return result;
}

Value Runtime::evalComponent(const ast::Component& expr) {
    VariablePtr variable = lookupOrRaise(expr, expr.name);
    Vector3 v;
    if (expr.index) {
        const long long i = indexValue(*expr.index);
        if (variable->type() != ValueType::VectorArray)
            raise(expr, quoted(expr.name) + " is not a vector array.");
        if (i < 0) raise(expr, "Array index " + std::to_string(i) + " is out of bounds.");
        const auto& array = variable->vectorArray();
        if (static_cast<std::size_t>(i) < array.size()) v = array[static_cast<std::size_t>(i)];
    } else {
        if (variable->type() != ValueType::Vector)
            raise(expr, quoted(expr.name) + " is not a vector.");
        v = variable->vectorValue();
    }
    return Value(expr.axis == 0 ? v.x : expr.axis == 1 ? v.y : v.z);
}

// ---- assignment ---------------------------------------------------------------------------

Value Runtime::evalAssign(const ast::Assign& expr) {
    if (expr.target->kind == ast::ExprKind::Variable)
        return assignVariable(expr, static_cast<const ast::Variable&>(*expr.target));
    return assignElement(expr, static_cast<const ast::Index&>(*expr.target));
}

Value Runtime::assignVariable(const ast::Assign& expr, const ast::Variable& target) {
    Value rhs = eval(*expr.value);
    VariablePtr variable = lookup(target.name);
    if (!variable) {
        // A first plain assignment declares the variable with the value's type.
        if (expr.op != ast::AssignOp::Set) lookupOrRaise(target, target.name);
        if (rhs.isNone())
            raise(expr, "Cannot declare " + quoted(target.name) + " from a value of type void.");
        checkSize(expr, rhs);
        declareHere(target.name, std::make_shared<Value>(rhs));
        return rhs;
    }
    Value next =
        expr.op == ast::AssignOp::Set ? std::move(rhs) : combine(expr, expr.op, *variable, rhs);
    store(expr, *variable, std::move(next));
    return *variable;
}

Value Runtime::assignElement(const ast::Assign& expr, const ast::Index& target) {
    Element place = element(target, lookup(target.name));
    Value rhs = eval(*expr.value);
    if (!place.variable) {
        // $a[i] = v on a new name declares an array of v's type.
        if (expr.op != ast::AssignOp::Set) lookupOrRaise(target, target.name);
        const ValueType arrayType = arrayTypeOf(rhs.type());
        if (arrayType == ValueType::None || target.second)
            raise(expr, "Cannot declare " + quoted(target.name) + " from a value of type " +
                            typeName(rhs.type()) + ".");
        place.variable = std::make_shared<Value>(Value::defaultOf(arrayType));
        declareHere(target.name, place.variable);
        checkElement(target, place);
    }
    Value next = expr.op == ast::AssignOp::Set
                     ? std::move(rhs)
                     : combine(expr, expr.op, readElement(expr, place), rhs);
    writeElement(expr, place, next);
    return readElement(expr, place);
}

Value Runtime::evalIncDec(const ast::IncDec& expr) {
    const char* op = expr.delta > 0 ? "++" : "--";
    auto step = [&](const Value& old) {
        if (!old.isNumber())
            raise(expr, std::string("Illegal operation \"") + op + "\" on data of type " +
                            typeName(old.type()) + ".");
        return applyBinary(ast::BinaryOp::Add, old, Value(expr.delta));
    };
    if (expr.target->kind == ast::ExprKind::Variable) {
        const auto& target = static_cast<const ast::Variable&>(*expr.target);
        Value& variable = *lookupOrRaise(target, target.name);
        Value old = variable;
        variable = step(old);
        return expr.prefix ? variable : old;
    }
    const auto& target = static_cast<const ast::Index&>(*expr.target);
    Element place = element(target, lookupOrRaise(target, target.name));
    Value old = readElement(expr, place);
    Value next = step(old);
    writeElement(expr, place, next);
    return expr.prefix ? next : old;
}

Value Runtime::combine(const ast::Node& at, ast::AssignOp op, const Value& current,
                       const Value& rhs) {
    Value result;
    try {
        result = applyBinary(binaryOpOf(op), current, rhs);
    } catch (const OperatorError& e) {
        raise(at, e.what());
    }
    checkSize(at, result);
    return result;
}

void Runtime::store(const ast::Node& at, Value& variable, Value value) {
    if (variable.type() == ValueType::Matrix && value.type() == ValueType::Matrix) {
        const Matrix& declared = variable.matrix();
        const Matrix& given = value.matrix();
        // A matrix declared with a size keeps it.
        if (declared.rows() > 0 &&
            (declared.rows() != given.rows() || declared.cols() != given.cols()))
            raise(at, "Matrix sizes do not match.");
    }
    if (value.type() != variable.type()) value = convert(at, value, variable.type());
    checkSize(at, value);
    variable = std::move(value);
}

Value Runtime::convert(const ast::Node& at, const Value& value, ValueType type) {
    if (value.type() == type) return value;
    std::optional<Value> converted = value.convertedTo(type);
    if (!converted)
        raise(at, std::string("Cannot convert data of type ") + typeName(value.type()) +
                      " to type " + typeName(type) + ".");
    return std::move(*converted);
}

// ---- elements -----------------------------------------------------------------------------

long long Runtime::indexValue(const ast::Expr& expr) {
    Value value = eval(expr);
    if (value.type() == ValueType::Int) return value.intValue();
    if (value.isArray() || value.type() == ValueType::Matrix || value.isNone())
        raise(expr,
              std::string("Cannot use data of type ") + typeName(value.type()) + " as an index.");
    return truncateToInt(value.asFloat());
}

Runtime::Element Runtime::element(const ast::Index& index, VariablePtr variable) {
    Element place;
    place.index = indexValue(*index.first);
    if (index.second) place.column = indexValue(*index.second);
    place.variable = std::move(variable);
    if (place.variable) checkElement(index, place);
    return place;
}

void Runtime::checkElement(const ast::Index& index, const Element& place) {
    const Value& value = *place.variable;
    if (value.type() == ValueType::Matrix) {
        const Matrix& m = value.matrix();
        if (!index.second)
            raise(index, quoted(index.name) + " is a matrix; give a row and a column.");
        if (place.index < 0 || place.index >= m.rows() || place.column < 0 ||
            place.column >= m.cols())
            raise(index, "Matrix index [" + std::to_string(place.index) + "][" +
                             std::to_string(place.column) + "] is out of range for " +
                             quoted(index.name) + ".");
        return;
    }
    if (!value.isArray()) raise(index, quoted(index.name) + " is not an array.");
    if (index.second) raise(index, quoted(index.name) + " is not a matrix.");
    if (place.index < 0)
        raise(index, "Array index " + std::to_string(place.index) + " is out of bounds.");
}

Value Runtime::readElement(const ast::Node&, const Element& place) {
    const Value& value = *place.variable;
    if (value.type() == ValueType::Matrix)
        return Value(
            value.matrix().at(static_cast<int>(place.index), static_cast<int>(place.column)));
    const std::size_t i = static_cast<std::size_t>(place.index);
    // Reading past the end gives the element type's default, as in MEL.
    if (i >= value.arraySize()) return Value::defaultOf(elementType(value.type()));
    return value.element(i);
}

void Runtime::writeElement(const ast::Node& at, const Element& place, const Value& given) {
    Value& value = *place.variable;
    if (value.type() == ValueType::Matrix) {
        value.matrix().at(static_cast<int>(place.index), static_cast<int>(place.column)) =
            convert(at, given, ValueType::Float).floatValue();
        return;
    }
    const std::size_t i = static_cast<std::size_t>(place.index);
    if (i >= limits_.maxArrayLength)
        raise(at, "Array index " + std::to_string(i) + " is beyond the limit of " +
                      std::to_string(limits_.maxArrayLength) + " elements.");
    Value converted = convert(at, given, elementType(value.type()));
    switch (value.type()) {
        case ValueType::IntArray:
            setAt(value.intArray(), i, converted.intValue());
            break;
        case ValueType::FloatArray:
            setAt(value.floatArray(), i, converted.floatValue());
            break;
        case ValueType::StringArray:
            setAt(value.stringArray(), i, std::string(converted.stringValue()));
            break;
        case ValueType::VectorArray:
            setAt(value.vectorArray(), i, converted.vectorValue());
            break;
        default:
            break;
    }
}

// ---- literals -----------------------------------------------------------------------------

Value Runtime::evalVectorLiteral(const ast::VectorLiteral& expr) {
    auto number = [&](const ast::Expr& e) {
        return convert(e, eval(e), ValueType::Float).floatValue();
    };
    const auto& rows = expr.rows;
    if (rows.size() == 1 && rows[0].size() == 3)
        return Value(Vector3{number(*rows[0][0]), number(*rows[0][1]), number(*rows[0][2])});
    const std::size_t cols = rows[0].size();
    for (const auto& row : rows)
        if (row.size() != cols) raise(expr, "Matrix rows must all have the same length.");
    if (rows.size() * cols > limits_.maxArrayLength) raise(expr, "Matrix is too large.");
    Matrix m(static_cast<int>(rows.size()), static_cast<int>(cols));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < cols; ++c)
            m.at(static_cast<int>(r), static_cast<int>(c)) = number(*rows[r][c]);
    return Value(std::move(m));
}

Value Runtime::evalArrayLiteral(const ast::ArrayLiteral& expr) {
    std::vector<Value> items;
    items.reserve(expr.elements.size());
    bool anyString = false, anyVector = false, anyFloat = false;
    for (const auto& e : expr.elements) {
        Value item = eval(*e);
        const ValueType type = item.type();
        if (arrayTypeOf(type) == ValueType::None)
            raise(*e, std::string("Cannot put data of type ") + typeName(type) + " in an array.");
        anyString |= type == ValueType::String;
        anyVector |= type == ValueType::Vector;
        anyFloat |= type == ValueType::Float;
        items.push_back(std::move(item));
    }
    // The array takes the widest element type: string, then vector, float, int.
    const ValueType type = anyString || items.empty() ? ValueType::StringArray
                           : anyVector                ? ValueType::VectorArray
                           : anyFloat                 ? ValueType::FloatArray
                                                      : ValueType::IntArray;
    Value result = Value::defaultOf(type);
    for (std::size_t i = 0; i < items.size(); ++i) {
        switch (type) {
            case ValueType::StringArray:
                result.stringArray().push_back(items[i].asString());
                break;
            case ValueType::VectorArray:
                result.vectorArray().push_back(items[i].asVector());
                break;
            case ValueType::FloatArray:
                result.floatArray().push_back(items[i].asFloat());
                break;
            default:
                result.intArray().push_back(items[i].intValue());
                break;
        }
    }
    return result;
}

// ---- variables ----------------------------------------------------------------------------

Runtime::VariablePtr Runtime::lookup(const std::string& name) const {
    for (auto scope = frame_->scopes.rbegin(); scope != frame_->scopes.rend(); ++scope) {
        auto found = scope->find(name);
        if (found != scope->end()) return found->second;
    }
    return nullptr;
}

Runtime::VariablePtr Runtime::lookupOrRaise(const ast::Node& at, const std::string& name) {
    VariablePtr variable = lookup(name);
    if (!variable) raise(at, quoted(name) + " is an undeclared variable.");
    return variable;
}

void Runtime::declareHere(const std::string& name, VariablePtr variable) {
    frame_->scopes.back()[name] = std::move(variable);
}

}  // namespace kthost::mel
