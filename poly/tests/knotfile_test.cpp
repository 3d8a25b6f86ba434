// Reading knot files in pieces: the results do not depend on where the pieces end, lines
// are bounded, and a read error, an interrupt or a failed standard output stops the run
// where it should.
#include "poly/messages.h"
#include "poly/tests/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

const std::string kTrefoil = "trefoil\n1+3b2a2d3c\n2+1b3a3d1c\n3+2b1a1d2c\n\n";

// Knot files in memory, delivered in pieces of a given size; a file may end in a read
// error or an interrupt instead of its end.
class PieceIo : public polytest::MemoryIo {
  public:
    std::size_t piece = polycalc::kMaxLine;
    std::map<std::string, polycalc::KnotSource::ReadStatus> endings;

    OpenedKnotFile open_knot_file(const std::string& name) override {
        const auto it = knot_files.find(name);
        if (it == knot_files.end()) {
            return {};
        }
        const auto ending = endings.find(name);
        if (ending == endings.end()) {
            return {std::make_unique<polycalc::StringKnotSource>(it->second, piece), {}};
        }
        return {std::make_unique<EndingSource>(it->second, ending->second), {}};
    }

  private:
    class EndingSource : public polycalc::KnotSource {
      public:
        EndingSource(std::string text, ReadStatus ending)
            : text_(std::move(text), 5), ending_(ending) {}
        ReadResult read(std::span<char> into) override {
            const ReadResult r = text_.read(into);
            return r.status == ReadStatus::End ? ReadResult{ending_, 0} : r;
        }
        std::string error() const override { return "Input/output error"; }

      private:
        polycalc::StringKnotSource text_;
        ReadStatus ending_;
    };
};

struct Outcome {
    int status = 0;
    std::string out;
    std::string results;
};

Outcome run(PieceIo& io, const std::vector<std::string>& args) {
    std::ostringstream out;
    Outcome r;
    r.status = polycalc::run_poly(args, io, out, nullptr);
    r.out = out.str();
    r.results = io.results;
    return r;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pieces of one byte up to more than a line: every line end, CR LF pair and block
// boundary falls at a piece's end somewhere.
TEST(KnotFileReading, ResultsDoNotDependOnWhereThePiecesEnd) {
    const std::string census = read_file(std::string(KNOT_DATA_DIR) + "/knots-upto-11.poly");
    ASSERT_GT(census.size(), 100000U);
    std::string crlf = kTrefoil + "figure eight\n1+4a3b2d4b\n2+3c1a1d3d\n3-2c1b4d2a\n4-1a1c3c3a\n";
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
        crlf.insert(at, "\r");
    }
    for (const std::string& text : {census, crlf}) {
        PieceIo whole_io;
        whole_io.knot_files["k"] = text;
        const Outcome whole = run(whole_io, {"k"});
        ASSERT_EQ(whole.status, 0);
        ASSERT_FALSE(whole.results.empty());
        for (std::size_t piece : {1, 2, 3, 7, 4093}) {
            SCOPED_TRACE(piece);
            PieceIo io;
            io.piece = piece;
            io.knot_files["k"] = text;
            const Outcome r = run(io, {"k"});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, whole.out);
            EXPECT_EQ(r.results, whole.results);
        }
    }
}

// Lines up to 65536 characters (the line end not counted) are read; a longer one ends the
// reading of its file with the line's number, the run goes on with the next file and
// ends with status 1.
TEST(KnotFileReading, LinesLongerThanTheLimitAreRefused) {
    const std::string limit(polycalc::kMaxLine, 'x');
    const std::string record = polytest::run_on_text(kTrefoil);
    const std::string long_title_record = limit.substr(0, 81) + record.substr(record.find('\n'));
    const std::string too_long = "line 6 of k is longer than 65536 characters, skipping file\n";
    struct Case {
        const char* name;
        std::string text;
        std::string results; // of k, before the next file's
        std::string message; // empty: read to its end
    };
    const std::vector<Case> cases = {
        {"a title of the limit", limit + "\n" + kTrefoil.substr(8), long_title_record, ""},
        {"a title of the limit with CR LF", limit + "\r\n" + kTrefoil.substr(8), long_title_record,
         ""},
        {"a title one over the limit", limit + "x\n" + kTrefoil.substr(8), "",
         "line 1 of k is longer than 65536 characters, skipping file\n"},
        {"a long line in the second block", kTrefoil + limit + "x\n" + kTrefoil, record, too_long},
        {"a long last line without its end", kTrefoil + "1+" + limit, record, too_long},
        {"a long run of empty lines", std::string(200000, '\n') + kTrefoil, record, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{4093}, polycalc::kMaxLine}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            PieceIo io;
            io.piece = piece;
            io.knot_files["k"] = c.text;
            io.knot_files["t"] = kTrefoil;
            const Outcome r = run(io, {"k", "t", "missing"});
            EXPECT_EQ(r.status, c.message.empty() ? 0 : 1);
            EXPECT_EQ(r.results, c.results + record);
            EXPECT_NE(r.out.find(c.message + "H-polynomial\n"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.substr(r.out.rfind("cannot open")), "cannot open missing, skipping\n");
        }
    }
}

// A read error skips the rest of its file and the run ends with status 1; an interrupt
// while the text is waited for ends the run at once with status 0, saving nothing.
TEST(KnotFileReading, AReadErrorOrAnInterruptStopsTheFile) {
    const std::string record = polytest::run_on_text(kTrefoil);
    const std::string half_block = "half a block\n1+3b2a2d3c\n";
    {
        PieceIo io;
        io.knot_files["k"] = kTrefoil + half_block;
        io.endings["k"] = polycalc::KnotSource::ReadStatus::Error;
        io.knot_files["t"] = kTrefoil;
        const Outcome r = run(io, {"k", "t", "missing"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.results, record + record);
        EXPECT_NE(r.out.find("\ncannot read k: Input/output error, skipping file\nH-polynomial\n"),
                  std::string::npos)
            << r.out;
    }
    {
        PieceIo io;
        io.knot_files["k"] = kTrefoil + half_block;
        io.endings["k"] = polycalc::KnotSource::ReadStatus::Interrupted;
        io.knot_files["t"] = kTrefoil;
        const Outcome r = run(io, {"k", "t", "missing"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.results, record);
        const std::string message = std::string(polycalc::msg::kInterruptedReadingPrefix) + "k" +
                                    polycalc::msg::kInterruptedReadingSuffix;
        EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message);
        EXPECT_FALSE(io.restart.has_value());
    }
}

// When standard output fails, the run ends at the record it could not show, status 1;
// that record is in the results file, the next diagram is not evaluated.
TEST(KnotFileReading, AFailedStandardOutputEndsTheRunAtItsRecord) {
    PieceIo io;
    io.knot_files["k"] = kTrefoil + kTrefoil;
    struct FullDevice : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } full;
    std::ostream broken(&full); // every write fails
    EXPECT_EQ(polycalc::run_poly({"k"}, io, broken, nullptr), 1);
    EXPECT_EQ(io.results, polytest::run_on_text(kTrefoil));
}

} // namespace
