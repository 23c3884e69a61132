// Outcome of an animation-curve operation. The curve model reports refusals as values, not
// exceptions, so the API layer above it can turn each one into an MStatus and a message.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kthost::anim {

/// Why a curve operation was refused; None means it succeeded.
enum class CurveError {
    None,
    IndexOutOfRange,  ///< no key has that index
    NotFound,         ///< no key lies at that input
    InputTaken,       ///< another key already lies at that input
    NotFinite,        ///< an input, value, angle or weight is NaN or infinite
    InvalidTangent,   ///< a tangent points backwards or has no length
    InvalidType,      ///< a tangent or infinity type that is not allowed there
    WouldReorder,     ///< the new input would move a key past a neighbour
    NoKeys,           ///< the operation needs at least one key
};

class CurveStatus {
  public:
    /// A success.
    CurveStatus() = default;
    /// A refusal with the text to show the user.
    CurveStatus(CurveError error, std::string message)
        : m_error(error), m_message(std::move(message)) {}

    /// True when the operation succeeded.
    bool ok() const { return m_error == CurveError::None; }
    /// The reason for a refusal, None on success.
    CurveError error() const { return m_error; }
    /// What went wrong, in words; empty on success.
    const std::string& message() const { return m_message; }

  private:
    CurveError m_error = CurveError::None;
    std::string m_message;
};

/// A value or the reason there is none.
template <class T>
class CurveResult {
  public:
    /// A result holding `value`.
    CurveResult(T value) : m_value(std::move(value)) {}
    /// A result holding no value; `status` must be a refusal.
    CurveResult(CurveStatus status) : m_status(std::move(status)) {}

    /// True when a value is present.
    bool ok() const { return m_value.has_value(); }
    /// Success, or the refusal that left no value.
    const CurveStatus& status() const { return m_status; }
    /// The value; only valid when ok() (throws std::bad_optional_access otherwise).
    const T& value() const { return m_value.value(); }
    /// The value, or fallback when there is none.
    T valueOr(T fallback) const { return m_value ? *m_value : fallback; }

  private:
    CurveStatus m_status;
    std::optional<T> m_value;
};

}  // namespace kthost::anim
