// An environment variable set (or unset) for one test, and as it was again afterwards.
#pragma once

#include <optional>
#include <string>

namespace test_support {

class ScopedVariable {
 public:
  // value nullptr: the variable is unset.
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace test_support
