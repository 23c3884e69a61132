// MEL's operators on values: arithmetic with int/float promotion, string concatenation,
// vector and matrix arithmetic, comparisons and truth. Pure functions; an illegal combination
// throws OperatorError carrying the message MEL reports.
#pragma once

#include <stdexcept>

#include "mel/Ast.h"
#include "mel/Value.h"

namespace kthost::mel {

class OperatorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// a op b as MEL computes it. Ints wrap on overflow; integer division or modulo by zero and
/// illegal type combinations throw OperatorError.
Value applyBinary(ast::BinaryOp op, const Value& a, const Value& b);

/// Unary minus.
Value applyNegate(const Value& value);

/// The truth of a condition: a non-zero number (strings by their leading number), a vector
/// of non-zero length. Arrays and matrices throw OperatorError.
bool isTrue(const Value& value);

/// The spelling of an operator in messages ("+", "==", ...).
const char* operatorText(ast::BinaryOp op);

}  // namespace kthost::mel
