#pragma once

#include <string>
#include <utility>
#include <variant>

namespace reelwise {

// A failure as the plain text that crosses the bridge and that the user may see.
struct Error {
  std::string text;
};

// A value or an error text. Commands and the code below them report failures this way.
template <class T>
class Result {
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

}  // namespace reelwise
