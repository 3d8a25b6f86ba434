// The failures raised by the genuscalc core.
//
// The reader raises ParseError (a twist number that is not odd, or one whose text
// is not read to its end), IncompleteReadError (a braid line not read to its end)
// LimitError (a number or level the program does not accept, a first line
// beyond maxLineBytes) and InputFileError (a directory, a failed read); the matrix
// types raise DomainError when their arguments have the wrong shape; the
// component count raises EndOfRun when the strand permutation is unusable, which
// ends the report with a fixed line and status.  Only the driver turns them into
// report lines.
#pragma once

#include <stdexcept>
#include <string>

namespace genuscalc {

// A twist number of alpha-numeric pretzel notation that is not odd, or whose text
// holds more than one signed integer ("3-5").
class ParseError : public std::runtime_error {
  public:
    ParseError();

  protected:
    explicit ParseError(const std::string& message) : std::runtime_error(message) {}
};

// A line of numerical braid notation whose reading stops before its end: a
// character that is no part of the word, a sign or a comma without an integer
// after it, a brace without its partner.  The message is the line shown to the
// user in place of the hint about odd twist numbers.
class IncompleteReadError : public ParseError {
  public:
    explicit IncompleteReadError(const std::string& message) : ParseError(message) {}
};

// A number text outside the signed 32-bit range, or a level beyond maxLevel, or
// more regions than maxRegions.  The message is the full line shown to the user.
class LimitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The input file is a directory, or reading its first line failed.  The message
// is the line shown to the user in place of the hint about odd twist numbers.
class InputFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A matrix operation applied to matrices of the wrong shape.
class DomainError : public std::domain_error {
  public:
    using std::domain_error::domain_error;
};

// The run cannot go on: the message is the line to write, status the exit status.
class EndOfRun : public std::runtime_error {
  public:
    EndOfRun(const std::string& message, int status)
        : std::runtime_error(message), status_(status) {}
    [[nodiscard]] int status() const { return status_; }

  private:
    int status_;
};

// A state the algorithms rule out was reached anyway.
class InternalError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

} // namespace genuscalc
