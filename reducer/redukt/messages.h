// Fixed texts and exit statuses of `redukt` for the failures it reports
// itself.  The consistency report, the unknot and the connected sum end the
// run with status 0, as every regular end does.  statusUsage also refuses a
// result file that is the input file; statusFile covers every failure to open,
// read or write a file or standard output.
#pragma once

#include <cstddef>

namespace redukt {

constexpr int statusOk = 0;
constexpr int statusUsage = 1;
constexpr int statusFile = 2;
constexpr int statusInput = 3;
constexpr int statusNotPlanar = 4;

constexpr const char* usageText = "usage: redukt input-file result-file";
constexpr const char* batchUsage = "usage: redukt [--progress | --no-progress] --batch FILE";
constexpr const char* unknownOption = "redukt: unknown option ";
constexpr const char* batchNeedsFile = "redukt: --batch needs a file name";
constexpr const char* batchOperands = "redukt: --batch takes no file arguments besides its own";

// The text of --help, on standard output.
constexpr const char* helpText =
    R"(usage: redukt [--progress | --no-progress] input-file result-file
       redukt [--progress | --no-progress] --batch FILE
       redukt --help | --version

Reduces a knot diagram given as a Dowker-Thistlethwaite code: crossing-reducing
moves, then a bounded search through the diagrams of the same crossing number.
The result is the smallest canonical code found, "unknot", or the two factors of
a connected sum.

  input-file     the crossing count, an identifier and the signed even partners
                 of the odd points 1, 3, ...; "-" reads standard input
  result-file    receives the result text (created or emptied first)
  --batch FILE   many codes, one per line: "id<TAB>code" or a bare code (its id is
                 then its line number); blank lines and lines starting with "#"
                 are skipped; FILE "-" is standard input.  Prints "id<TAB>result"
                 per record on standard output and each failed record as
                 "line N: message" on standard error.  Status 0 when every record
                 succeeded, 1 when one failed, 2 for bad arguments, an unreadable
                 batch file or a failed write
  --progress     report a long class search on standard error, one line every 5 s
                 after the first 5 s (default: when standard error is a terminal)
  --no-progress  no progress lines
  --help         print this text
  --version      print the version
)";

// Batch mode: "line N: " and a defect of the record, or a file message; the
// statuses of a batch run.
constexpr const char* cannotOpenBatch = "redukt: cannot open batch file ";
constexpr const char* cannotReadBatch = "redukt: cannot read batch file ";
constexpr const char* recordBadInput = "bad input: ";
constexpr const char* recordNotPlanar = "no diagram: ";
constexpr const char* recordTooLong = "the record is longer than 65536 bytes";
constexpr const char* trailingWords = "the record holds more than its code: ";
constexpr std::size_t maxRecordBytes = 65536;
constexpr int statusBatchOk = 0;
constexpr int statusBatchRecord = 1;
constexpr int statusBatchRun = 2;
constexpr const char* cannotOpenInput = "redukt: cannot open input file ";
constexpr const char* cannotCreateResult = "redukt: cannot create result file ";
constexpr const char* cannotWriteResult = "redukt: cannot write result file ";
constexpr const char* cannotReadInput = "redukt: cannot read input file ";
constexpr const char* cannotWriteOutput = "redukt: cannot write standard output: ";
constexpr const char* sameFilePrefix = "redukt: the result file ";
constexpr const char* sameFileMiddle = " is the input file ";
constexpr const char* badInput = "redukt: bad input: ";
constexpr const char* notPlanar = "redukt: no diagram: ";

} // namespace redukt
