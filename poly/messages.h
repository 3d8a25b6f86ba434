// The fixed texts of poly, all written to standard output except kCannotWriteStdout,
// which goes to standard error.
#pragma once

namespace polycalc::msg {

inline constexpr const char* kAllocFailure = "ERROR in VDX1, allocation failure in alloc_buf()\n";
inline constexpr const char* kUsage = "usage:  poly knotfile [knotfile ...]\n";
inline constexpr const char* kCannotCreateOutput = "fatal: cannot create output file 'liss.out'\n";
inline constexpr const char* kCannotOpenPrefix = "cannot open ";
inline constexpr const char* kCannotOpenSuffix = ", skipping\n";
// "cannot open NAME: REASON, skipping" names the reason when there is one (a directory).
// "line N of NAME is longer than 65536 characters, skipping file"
inline constexpr const char* kLinePrefix = "line ";
inline constexpr const char* kLineOf = " of ";
inline constexpr const char* kLineTooLongSuffix =
    " is longer than 65536 characters, skipping file\n";
// "cannot read NAME: REASON, skipping file"
inline constexpr const char* kCannotReadPrefix = "cannot read ";
inline constexpr const char* kSkippingFileSuffix = ", skipping file\n";
// "interrupted while reading NAME; no evaluation was in progress, 'vardex.rst' left as it was"
inline constexpr const char* kInterruptedReadingPrefix = "interrupted while reading ";
inline constexpr const char* kInterruptedReadingSuffix =
    "; no evaluation was in progress, 'vardex.rst' left as it was\n";
// Written to standard error, the only place left to say it.
inline constexpr const char* kCannotWriteStdout = "poly: cannot write standard output: ";
inline constexpr const char* kTooManyCrossings = "too many crossings in knot\n";
inline constexpr const char* kUnreadable = "the format of this knot is unreadable, skipping file\n";
inline constexpr const char* kNoCrossings = "a knot without crossing lines, skipping it\n";
inline constexpr const char* kVpolyFailed = "VPOLY failed\n";
inline constexpr const char* kVpolyDivide = "ERROR in vpoly (divide)\n";
inline constexpr const char* kMxtFormat = "Maximum number of terms MXT exceeded, kk = %d\n";
inline constexpr const char* kNoRestartFile = "couldn't find restart file\n";
inline constexpr const char* kBadRestartFile =
    "the restart file 'vardex.rst' is incomplete or damaged, not resuming\n";
inline constexpr const char* kCannotCreateRestart = "couldn't create restart file 'vardex.rst'\n";
// After kCannotCreateRestart: the failed call and its reason, then kRestartLeftAsItWas.
inline constexpr const char* kRestartNotSaved = "the checkpoint was not saved: ";
inline constexpr const char* kCannotRemoveRestart =
    "the resumed evaluation is written, but the restart file could not be removed (a second "
    "'poly -r' would repeat it): ";
inline constexpr const char* kCheckpointWritten =
    "evaluation interrupted, state saved in 'vardex.rst'; resume with: poly -r\n";
inline constexpr const char* kInternalErrorPrefix = "ERROR: internal error in poly: ";
inline constexpr const char* kCannotWriteOutput = "fatal: cannot write output file 'liss.out': ";
inline constexpr const char* kOutOfMemorySaved =
    "ERROR: out of memory, state saved in 'vardex.rst'; resume with: poly -r\n";
inline constexpr const char* kOutOfMemoryNotSaved = "ERROR: out of memory, state not saved: ";
inline constexpr const char* kRestartLeftAsItWas = "; 'vardex.rst' left as it was\n";
inline constexpr const char* kLimitExceeded =
    "ERROR: the polynomial of this knot exceeds the coefficient triangle, stopping\n";
inline constexpr const char* kCoefficientsTooWide =
    "ERROR: the coefficients of this knot's polynomial may pass 128 bits, stopping\n";

} // namespace polycalc::msg
