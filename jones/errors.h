// Exception types of the Jones polynomial library.
//
// The library never prints and never ends the program: a defect in its input or a value
// beyond what its types hold is thrown as one of these, and the programs turn it into an
// error line in place of the answer.  Every message starts with the name of the function
// that found the defect.
#pragma once

#include <stdexcept>
#include <string>

// Base of every exception the library throws.
class JonesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text or the code handed in does not describe what the operation needs
// (a crossing with other than four labels, a label that does not occur exactly twice, ...).
class BadInput : public JonesError {
  public:
    using JonesError::JonesError;
};

// The input is sound but a result does not fit the types that hold it
// (a coefficient beyond 64 bits, a table too small).
class LimitError : public JonesError {
  public:
    using JonesError::JonesError;
};

// A state the code believes impossible: a bug of the library, never of the input.
class InternalError : public JonesError {
  public:
    using JonesError::JonesError;
};
