// Fixed texts of the link program: what it defines in Mathematica and the
// answers it sends besides a reduced code.
#pragma once

namespace reduktlink {

// The installation definitions: the pattern, its argument names and the
// function number they are bound to, then the usage text (one string, to be
// evaluated by the host) and the end mark.
constexpr const char* definePattern = "fReduktML[x_List]";
constexpr const char* defineArguments = "{x}";
constexpr int functionNumber = 0;
constexpr const char* usageDefinition = "fReduktML::usage = \"fReduktML[x_List].\"";

constexpr const char* unknotAnswer = "{1}";
constexpr const char* consistencyFailureAnswer = "{-1}";
constexpr const char* failedSymbol = "$Failed";
constexpr const char* abortHead = "Abort";

// Failures of the link before any call, each followed by the link library's
// error text on standard error.
constexpr const char* openFailure = "reduktlink: cannot open the link: ";
constexpr const char* connectFailure = "reduktlink: cannot connect: ";
constexpr const char* installFailure = "reduktlink: cannot send the definitions: ";

} // namespace reduktlink
