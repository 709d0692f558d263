/*
 * Sets or unsets a variable on construction and puts its earlier state back on destruction.
 */
#include "support/scoped_variable.h"

#include <cstdlib>

namespace test_support {

namespace {

void Put(const std::string& name, const char* value) {
  if (value != nullptr) {
    setenv(name.c_str(), value, 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  // Copied before Put, because setenv may invalidate the pointer; empty old_ means it was unset.
  if (const char* old = std::getenv(name)) old_ = old;
  Put(name_, value);
}

ScopedVariable::~ScopedVariable() {
  Put(name_, old_ ? old_->c_str() : nullptr);
}

}  // namespace test_support
