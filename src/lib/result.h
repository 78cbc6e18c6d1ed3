#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace reelwise {

// A failure as the plain text that crosses the bridge and that the user may see.
struct Error {
  std::string text;
};

// A value or an error text. Commands and the code below them report failures this way; a result
// left unread is a failure nobody heard of, so the compiler points out every one.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const std::string& error() const { return std::get<Error>(state_).text; }

 private:
  std::variant<T, Error> state_;
};

// The outcome of work that has no value to answer: done, or the error that stopped it. Read it
// as a Result: `if (auto done = step(); !done) return Error{done.error()};`.
class [[nodiscard]] Status {
 public:
  Status() = default;  // done
  Status(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const std::string& error() const { return error_.value().text; }

 private:
  std::optional<Error> error_;
};

}  // namespace reelwise
