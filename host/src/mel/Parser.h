// MEL's parser: source text to a syntax tree (ast::Program). It never throws on bad input;
// a malformed script gives a SyntaxError with its line and column. Nesting is bounded so that
// neither parsing nor later evaluation can exhaust the stack.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mel/Ast.h"

namespace kthost::mel {

struct SyntaxError {
    int line = 1;
    int column = 1;
    std::string message;   ///< "Syntax error", "Unterminated string.", ...
    std::string lineText;  ///< the offending source line
};

struct ParseOptions {
    /// Deepest nesting of blocks, statements and sub-expressions accepted.
    int maxNesting = 256;
};

struct ParseResult {
    std::unique_ptr<ast::Program> program;  ///< null when error is set
    std::optional<SyntaxError> error;
};

/// Parses a whole script; memory and time stay proportional to the source length.
ParseResult parse(std::string_view source, const ParseOptions& options = {});

}  // namespace kthost::mel
