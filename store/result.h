// Result of an operation that can fail with one human-readable text.
//
// Store and export functions below the commands carry the operating system's
// error text unchanged; commands put their fixed phrase in front and hand the
// text to the page as a CommandError. No exceptions cross these layers.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace solvane {

// The one message of a failed operation (an OS error text or a CommandError).
struct Error {
  std::string message;
};

inline Error error(std::string message) { return Error{std::move(message)}; }

// Either a value or an Error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error e) : m_state(std::move(e)) {}      // NOLINT: implicit by design

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  // REQUIRES: ok()
  T& value() & { return std::get<0>(m_state); }
  const T& value() const& { return std::get<0>(m_state); }
  T&& value() && { return std::get<0>(std::move(m_state)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // REQUIRES: !ok()
  const std::string& error() const { return std::get<1>(m_state).message; }
  Error take_error() && { return std::get<1>(std::move(m_state)); }

 private:
  std::variant<T, Error> m_state;
};

// Success without a value, or an Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : m_error(std::move(e.message)) {}  // NOLINT: implicit by design

  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  // REQUIRES: !ok()
  const std::string& error() const { return *m_error; }
  Error take_error() && { return Error{std::move(*m_error)}; }

 private:
  std::optional<std::string> m_error;
};

using Status = Result<void>;

}  // namespace solvane
