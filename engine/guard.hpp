#pragma once
// Failure handling shared by all scripts: a missing reference throws MissingReference; a
// guarded operation catches it (and any other failure) and skips the rest of that operation.
#include <stdexcept>
#include <string>
#include <utility>

namespace rc {

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IndexOutOfRange : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Element i of a list, throwing like a missing reference does when i is outside it.
template <class List>
auto& at(List& list, long long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    throw IndexOutOfRange("index " + std::to_string(index) + " outside a list of " + std::to_string(list.size()));
  }
  return list[static_cast<std::size_t>(index)];
}

// Runs body; a failure inside skips the rest of it and is ignored, as a guarded operation of a
// level manager or of the menu does. Returns whether the body ran to its end.
template <class Body>
bool guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace rc
