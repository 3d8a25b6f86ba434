// The fixed texts of the genuscalc report and its exit statuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace genuscalc::msg {

inline constexpr std::string_view noInputFile = "Please specify an input file.";
inline constexpr std::string_view unableToOpen = "Unable to open file";
inline constexpr std::string_view skippingPrefix = "Skipping unrecognized character '";
inline constexpr std::string_view skippingSuffix = "'.";
inline constexpr std::string_view parseError = "Error while parsing number!";
inline constexpr std::string_view interpretingPrefix = "Interpreting your input \"";
inline constexpr std::string_view asPretzelNotation = "\" as alpha-numeric pretzel notation as ";
inline constexpr std::string_view asBraidNotation = "\" as numerical braid notation as ";
inline constexpr std::string_view readError1 = "An error occurred while reading your input.";
inline constexpr std::string_view readError2 = "Make sure twist numbers are odd integers.";
inline constexpr std::string_view goodbye = "Goodbye.";
inline constexpr std::string_view noValidData = "No valid data entered! Goodbye.";
inline constexpr std::string_view noPermutations = "Error: No strand permutations!";
inline constexpr std::string_view invalidPermutation = "Error: Invalid strand permutation!";
inline constexpr std::string_view youEntered = "You entered the pretzel ";
inline constexpr std::string_view thisHas = "This has ";
inline constexpr std::string_view componentsItIs = " component(s), i.e. it is a ";
inline constexpr std::string_view knot = "knot.";
inline constexpr std::string_view link = "link.";
inline constexpr std::string_view seifertMatrixIs = "The Seifert matrix is: ";
inline constexpr std::string_view disjointUnion =
    "The pretzel is a disjoint union of unrelated sub-pretzels: { ";
inline constexpr std::string_view disjointUnionEnd = " }.";
inline constexpr std::string_view surfaceHas = "The Seifert surface that was constructed has ";
inline constexpr std::string_view disjointComponents = " disjoint components.";
inline constexpr std::string_view genusIs = "The genus of the Seifert suface is ";
inline constexpr std::string_view alexanderIs = "The Alexander polynomial is p(t) = ";
inline constexpr std::string_view alexanderZero = "The Alexander polynomial is 0.";
inline constexpr std::string_view notSquare =
    "Trying to construct square matrix from non-square matrix!";
inline constexpr std::string_view differentDimension =
    "Trying to add matrices of different dimension!";

// The lines of refused input that lies beyond the limits below:
//   numberPrefix <text> numberSuffix
//   levelPrefix <level> levelMiddle <maxLevel> "."
//   regionsPrefix <maxRegions> regionsSuffix
inline constexpr std::string_view numberPrefix = "The number ";
inline constexpr std::string_view numberSuffix =
    " in your input lies outside the range from -2147483648 to 2147483647.";
inline constexpr std::string_view levelPrefix = "The level ";
inline constexpr std::string_view levelMiddle =
    " in your input exceeds the largest supported level ";
inline constexpr std::string_view regionsPrefix = "Your input has more than ";
inline constexpr std::string_view regionsSuffix =
    " twist regions, which is more than genuscalc supports.";

// The line that replaces readError2 for a braid word not read to its end:
//   unreadPrefix <character number, counted from 1> unreadMiddle <rest of the line> unreadSuffix
// or, when the line ends inside braces, noClosingBrace.
inline constexpr std::string_view unreadPrefix = "Your input cannot be read from character ";
inline constexpr std::string_view unreadMiddle = " on: \"";
inline constexpr std::string_view unreadSuffix = "\".";
inline constexpr std::string_view noClosingBrace =
    "Your input ends before its closing brace \"}\".";

// The lines about the files themselves:
//   readError1 / cannotOpenPrefix <path> "\": " <reason> "." / goodbye   a directory as input
//   readError1 / cannotReadPrefix <path> "\": " <reason> "." / goodbye   the first line fails to
//   read lineTooLong / goodbye                                                  a first line over
//   maxLineBytes sameFilePrefix <matrix> sameFileMiddle <input> "\"." / goodbye        nothing
//   opened, input intact cannotWritePrefix <matrix> "\": " <reason> "." after the report, status 1
inline constexpr std::string_view cannotOpenPrefix = "Cannot open input file \"";
inline constexpr std::string_view cannotReadPrefix = "Cannot read input file \"";
inline constexpr std::string_view lineTooLong =
    "The first line of your input is longer than 65536 bytes, the most genuscalc reads.";
inline constexpr std::string_view sameFilePrefix = "The matrix file \"";
inline constexpr std::string_view sameFileMiddle = "\" is the input file \"";
inline constexpr std::string_view cannotWritePrefix = "Cannot write matrix file \"";

// The command line: usage, --help, and the lines of batch mode (--batch FILE):
//   cannotOpenBatch <path> "\": " <reason> "."     status statusBatchRun
//   cannotReadBatch <path> "\": " <reason> "."
inline constexpr std::string_view usage =
    "usage: genuscalc input-file [matrix-file] | --batch FILE | --help | --version";
inline constexpr std::string_view batchUsage = "usage: genuscalc --batch FILE";
inline constexpr std::string_view unknownOption = "genuscalc: unknown option ";
inline constexpr std::string_view cannotOpenBatch = "genuscalc: cannot open batch file \"";
inline constexpr std::string_view cannotReadBatch = "genuscalc: cannot read batch file \"";
inline constexpr std::string_view cannotWriteOutput = "genuscalc: cannot write standard output.";
inline constexpr std::string_view helpText =
    R"(usage: genuscalc [--] input-file [matrix-file]
       genuscalc --batch FILE
       genuscalc --help | --version

Builds a Seifert surface for a link diagram written in alpha-numeric pretzel
notation (A3B-1a5) or numerical braid notation (1 -2 1 -2) and reports the number
of components, the Seifert matrix, the genus and the Alexander polynomial on
standard error.

  input-file    its first line is the diagram; "-" reads standard input
  matrix-file   receives the Seifert matrix (created or emptied first)
  --batch FILE  one diagram per line: "id<TAB>diagram" or a bare diagram (its id
                is then its line number); blank lines and lines starting with "#"
                are skipped; FILE "-" is standard input.  Prints per record
                "id<TAB>components<TAB>genus<TAB>Alexander polynomial<TAB>Seifert
                matrix" on standard output, and "line N: message" on standard
                error for a failed record and for a skipped character.  Status 0
                when every record succeeded, 1 when one failed, 2 for bad
                arguments, an unreadable batch file or a failed write
  --help        print this text
  --version     print the version
)";

// Exit statuses.  A failed write (matrix file or standard error) also ends with
// statusInput: the run did not deliver its result.
inline constexpr int statusOk = 0;
inline constexpr int statusInput = 1;
inline constexpr int statusPermutation = 4;
// Batch mode: a record failed; bad arguments, an unreadable batch file or a
// failed write.
inline constexpr int statusBatchRecord = 1;
inline constexpr int statusBatchRun = 2;

// Limits of the input.  The per-strand tables hold (largest level + 1) entries and
// every missing level prints one sub-pretzel, so levels are bounded; the Seifert
// matrix has up to (regions - 1) rows and its polynomial costs about rows^3 work,
// so the number of regions is bounded too.
inline constexpr std::uint32_t maxLevel = 10000;
inline constexpr std::size_t maxRegions = 500;
// The reader holds at most this many bytes of the first line (without its line
// end).  500 regions of the longest twist numbers take about 6 kB.
inline constexpr std::size_t maxLineBytes = 65536;

} // namespace genuscalc::msg
