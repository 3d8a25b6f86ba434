// Fixed texts and exit statuses of `redukt` for the failures it reports
// itself.  The consistency report, the unknot and the connected sum end the
// run with status 0, as every regular end does.  statusUsage also refuses a
// result file that is the input file; statusFile covers every failure to open,
// read or write a file or standard output.
#pragma once

namespace redukt {

constexpr int statusOk = 0;
constexpr int statusUsage = 1;
constexpr int statusFile = 2;
constexpr int statusInput = 3;
constexpr int statusNotPlanar = 4;

constexpr const char* usageText = "usage: redukt input-file result-file";
constexpr const char* cannotOpenInput = "redukt: cannot open input file ";
constexpr const char* cannotCreateResult = "redukt: cannot create result file ";
constexpr const char* cannotWriteResult = "redukt: cannot write result file ";
constexpr const char* cannotReadInput = "redukt: cannot read input file ";
constexpr const char* cannotWriteOutput = "redukt: cannot write standard output: ";
constexpr const char* sameFilePrefix = "redukt: the result file ";
constexpr const char* sameFileMiddle = " is the input file ";
constexpr const char* badInput = "redukt: bad input: ";
constexpr const char* notPlanar = "redukt: no diagram: ";

}  // namespace redukt
