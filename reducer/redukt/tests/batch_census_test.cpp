// The census through `redukt --batch` gives, line for line, what one process per
// code writes into its result file: the batch mode sets up the reducer afresh for
// every record, so no record sees what an earlier one left behind.
#include "testsupport/census.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string codeText(const std::vector<std::int32_t>& dt) {
    std::string text;
    for (const std::int32_t v : dt) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(v);
    }
    return text;
}

// A fresh folder for the files of one test, removed at the end.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("redukt_batch_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

int runShell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ReduktBatch, CensusEqualsOneProcessPerCode) {
    const TempDir dir;
    const std::string program = REDUKT_PROGRAM;
    const fs::path batch = dir.path / "census.txt";
    const fs::path input = dir.path / "in.txt";
    const fs::path result = dir.path / "result.txt";
    std::string expected;
    {
        std::ofstream records(batch, std::ios::binary);
        records << "# the census, one knot per line\n";
        for (const testsupport::CensusRow& row : testsupport::census()) {
            records << row.name << '\t' << codeText(row.dt) << '\n';
            std::ofstream(input, std::ios::binary) << codeText(row.dt) << '\n';
            ASSERT_EQ(runShell("'" + program + "' '" + input.string() + "' '" + result.string() +
                               "' > /dev/null"),
                      0)
                << row.name;
            std::string text = readFile(result);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            expected += row.name + '\t' + text + '\n';
        }
    }
    const fs::path out = dir.path / "out.txt";
    const fs::path err = dir.path / "err.txt";
    EXPECT_EQ(runShell("'" + program + "' --no-progress --batch '" + batch.string() + "' > '" +
                       out.string() + "' 2> '" + err.string() + "'"),
              0);
    EXPECT_EQ(readFile(err), "");
    const std::string got = readFile(out);
    // Line by line, so a difference names its knot.
    std::istringstream gotLines(got);
    std::istringstream expectedLines(expected);
    std::string g;
    std::string e;
    while (std::getline(expectedLines, e)) {
        ASSERT_TRUE(std::getline(gotLines, g)) << "batch output ends before " << e;
        EXPECT_EQ(g, e);
    }
    EXPECT_FALSE(std::getline(gotLines, g)) << "extra batch line " << g;
}

} // namespace
