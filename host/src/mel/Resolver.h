// The compile-time check MEL makes before running a script: every variable must be declared
// (explicitly, by a first plain assignment, or as a for-in variable) in an enclosing scope
// before it is read. A script that fails the check does not run at all.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mel/Ast.h"
#include "mel/Parser.h"

namespace kthost::mel {

/// The first use of an undeclared variable in the program, or nothing. Top-level statements
/// also see the names for which `declaredAtTop` is true (the session's variables);
/// procedure bodies see only their parameters and their own declarations.
std::optional<SyntaxError> checkDeclarations(
    const ast::Program& program, const std::function<bool(const std::string&)>& declaredAtTop);

}  // namespace kthost::mel
