// Fuzz harness for genuscalc: the first line of the input is read as the program
// reads its input file (readInputLine with the driver's handling of reader
// failures), and a diagram of moderate size gets the whole report, matrix file
// included.  An exception other than the reader's ParseError and LimitError, or
// one escaping reportPretzel, would end the program through std::terminate, so the
// harness lets it escape and the fuzzer reports it.  Properties checked:
//   - the status is one of 0, 1, 4;
//   - the matrix file holds one line exactly when the report succeeds, and that
//     line is the Seifert matrix the report shows;
//   - the whole run from a file (runGenuscalc on the input written to a file in a
//     temporary directory) writes the same report and matrix line.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "genuscalc/errors.h"
#include "genuscalc/messages.h"
#include "genuscalc/reader.h"
#include "genuscalc/report.h"

using fuzzing::fuzzcheck;

namespace {

// Reports are run on diagrams up to this size: the exact Alexander polynomial of a
// 500-region diagram takes far longer than a fuzz input should.
constexpr std::size_t maxReportedRegions = 40;
constexpr std::uint32_t maxReportedLevel = 24;

// The input file of the whole run, in a directory of its own that is removed at exit.
class InputFile {
  public:
    InputFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz-genuscalc-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            fuzzing::fail("a temporary directory", pattern);
        dir_ = pattern;
        path_ = (dir_ / "input.txt").string();
    }
    ~InputFile() { std::filesystem::remove_all(dir_); }
    const std::string& write(std::string_view text) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return path_;
    }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

InputFile& inputFile() {
    static InputFile file;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    std::ostringstream report;
    genuscalc::Pretzel pretzel;
    try {
        pretzel = genuscalc::readInputLine(line, report);
    } catch (const genuscalc::LimitError&) {
        return 0;
    } catch (const genuscalc::ParseError&) {
        return 0;
    }
    if (pretzel.size() > maxReportedRegions)
        return 0;
    for (const genuscalc::TwistRegion& r : pretzel)
        if (r.level > maxReportedLevel)
            return 0;

    std::ostringstream matrix;
    const int status = genuscalc::reportPretzel(pretzel, &matrix, report);
    namespace msg = genuscalc::msg;
    fuzzcheck(status == msg::statusOk || status == msg::statusInput ||
                  status == msg::statusPermutation,
              "report status", std::to_string(status));
    const std::string m = matrix.str();
    if (status == msg::statusOk) {
        fuzzcheck(!m.empty() && m.find('\n') == m.size() - 1, "one matrix line", m);
        fuzzcheck(report.str().find(m.substr(0, m.size() - 1)) != std::string::npos,
                  "the report shows the matrix line", report.str() + "\n" + m);
    } else {
        fuzzcheck(m.empty(), "no matrix line after a failed report", m);
    }

    std::ostringstream fileReport, fileMatrix;
    const int fileStatus =
        genuscalc::runGenuscalc(std::optional<std::string>(inputFile().write(
                                    std::string_view(reinterpret_cast<const char*>(data), size))),
                                &fileMatrix, fileReport);
    fuzzcheck(fileStatus == status && fileReport.str() == report.str() && fileMatrix.str() == m,
              "the run from a file reports the same", report.str() + "\n----\n" + fileReport.str());
    return 0;
}
