// The report driver of genuscalc.
//
// The run is a fixed sequence of steps:
//   1 open the matrix file (in main, before anything else, so that a run which
//     stops early leaves it empty);  2 refuse a missing input file;  3 read the
//     input;  4 refuse an empty diagram;  5 strand permutation and components;
//   6 sub-pretzels, regrouping the diagram when there are several;  7 Seifert
//   matrix;  8, 9 the diagram and its component count;  10 genus;  11 the matrix
//   (also to the matrix file);  12 the sub-pretzels;  13 the genus line;
//   14 the Alexander polynomial (0 for several pieces);  15 status 0.
#include "genuscalc/report.h"

#include "genuscalc/alexander.h"
#include "genuscalc/errors.h"
#include "genuscalc/messages.h"
#include "genuscalc/permutation.h"
#include "genuscalc/seifert.h"

#include <ostream>
#include <sstream>

namespace genuscalc {

namespace {

void writeSubPretzelLines(std::ostream& report, const std::vector<Pretzel>& pieces) {
    report << msg::disjointUnion;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0)
            report << ", ";
        printPretzel(report, pieces[k]);
    }
    report << msg::disjointUnionEnd << std::endl;
    report << msg::surfaceHas << pieces.size() << msg::disjointComponents << std::endl;
}

void writeGenusLine(std::ostream& report, std::int32_t genus, const std::vector<Pretzel>& pieces) {
    report << msg::genusIs << genus;
    if (pieces.size() >= 2) {
        report << " = ";
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k > 0)
                report << " + ";
            report << (pieces[k].empty() ? 0 : subPretzelGenus(pieces[k]));
        }
    }
    report << '.' << std::endl;
}

} // namespace

int reportPretzel(Pretzel pretzel, std::ostream* matrixFile, std::ostream& report,
                  Summary* summary) {
    try {
        // Step 4.
        if (pretzel.empty()) {
            report << msg::noValidData << std::endl;
            return msg::statusInput;
        }
        // Step 5.  Level-0 regions whose strands all stay at positions 1 and above
        // (two in a row) would slip through the permutation check, but the pieces
        // and genus assume levels of at least 1: they are refused alike.
        const PermutationResult perm = strandPermutation(pretzel);
        const std::int32_t c = countCycles(perm.permutation);
        for (const TwistRegion& r : pretzel)
            if (r.level == 0)
                throw EndOfRun(std::string(msg::invalidPermutation), msg::statusPermutation);
        // Step 6.
        const std::vector<Pretzel> pieces = splitSubPretzels(pretzel);
        if (pretzel.size() >= 2 && pieces.size() >= 2) {
            pretzel.clear();
            for (const Pretzel& piece : pieces)
                pretzel.insert(pretzel.end(), piece.begin(), piece.end());
        }
        // Step 7.
        const IntMatrix m = buildSeifertMatrix(pretzel);
        // Steps 8 and 9.
        report << msg::youEntered;
        printPretzel(report, pretzel);
        report << '.' << std::endl;
        report << msg::thisHas << c << msg::componentsItIs << (c == 1 ? msg::knot : msg::link)
               << std::endl;
        // Step 10: regions, pieces and the level are bounded by maxRegions and maxLevel.
        const auto s = static_cast<std::int32_t>(pieces.size());
        const std::int32_t genus = surfaceGenus(static_cast<std::int32_t>(pretzel.size()), s, c,
                                                static_cast<std::int32_t>(perm.largestLevel));
        // Step 11.
        report << msg::seifertMatrixIs;
        printIntMatrix(report, m);
        report << std::endl;
        if (matrixFile != nullptr) {
            printIntMatrix(*matrixFile, m);
            *matrixFile << std::endl;
        }
        // Steps 12 and 13.
        if (s >= 2)
            writeSubPretzelLines(report, pieces);
        writeGenusLine(report, genus, pieces);
        // Step 14.
        std::string terms = "0";
        if (s == 1) {
            const AlexanderPolynomial p = alexanderPolynomial(m);
            printAlexanderPolynomial(report, p);
            if (summary != nullptr) {
                std::ostringstream text;
                printAlexanderTerms(text, p);
                terms = text.str();
            }
        } else {
            report << msg::alexanderZero << std::endl;
        }
        if (summary != nullptr)
            *summary = {c, genus, std::move(terms), sprintIntMatrix(m)};
        return msg::statusOk;
    } catch (const EndOfRun& end) {
        report << end.what() << std::endl;
        return end.status();
    }
}

namespace {

// The lines of `text`, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool runRecord(std::string_view line, Summary& summary, std::string& failure,
               std::vector<std::string>& warnings) {
    std::ostringstream report;
    bool complete = false;
    try {
        complete =
            reportPretzel(readInputLine(line, report), nullptr, report, &summary) == msg::statusOk;
    } catch (const LimitError& limit) {
        report << limit.what() << std::endl;
    } catch (const IncompleteReadError& unread) {
        report << msg::readError1 << std::endl << unread.what() << std::endl;
    } catch (const std::exception&) {
        report << msg::readError1 << std::endl << msg::readError2 << std::endl;
    }
    // The report's own lines (the diagram as read, the findings) are the result
    // fields; the warnings and the failure lines are what remains.
    failure.clear();
    for (const std::string& l : linesOf(report.str())) {
        if (startsWith(l, msg::skippingPrefix)) {
            warnings.push_back(l);
        } else if (!complete && !startsWith(l, msg::interpretingPrefix)) {
            if (!failure.empty())
                failure += ' ';
            failure += l;
        }
    }
    return complete;
}

int runGenuscalc(const std::optional<std::string>& inputPath, std::ostream* matrixFile,
                 std::ostream& report) {
    // Step 2.
    if (!inputPath) {
        report << msg::noInputFile << std::endl;
        return msg::statusInput;
    }
    // Step 3.
    Pretzel pretzel;
    try {
        pretzel = readInputFile(*inputPath, report);
    } catch (const LimitError& limit) {
        report << limit.what() << std::endl << msg::goodbye << std::endl;
        return msg::statusInput;
    } catch (const InputFileError& file) {
        report << msg::readError1 << std::endl
               << file.what() << std::endl
               << msg::goodbye << std::endl;
        return msg::statusInput;
    } catch (const IncompleteReadError& unread) {
        report << msg::readError1 << std::endl
               << unread.what() << std::endl
               << msg::goodbye << std::endl;
        return msg::statusInput;
    } catch (const std::exception&) {
        report << msg::readError1 << std::endl
               << msg::readError2 << std::endl
               << msg::goodbye << std::endl;
        return msg::statusInput;
    }
    return reportPretzel(std::move(pretzel), matrixFile, report);
}

} // namespace genuscalc
