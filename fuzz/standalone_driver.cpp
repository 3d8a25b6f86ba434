// Replays and mutates fuzz inputs without libFuzzer, so that every harness can be
// built by any compiler and smoke-tested from ctest.
//
//   fuzz_<name> [-runs=N] [-seed=S] [-max_len=L] <file-or-dir> ...
//
// Every file named (directly or inside a named directory) is run once; then N
// mutated inputs are run, each made from a randomly chosen corpus entry by a few
// byte-level edits (flip, overwrite, insert, delete, duplicate a span, splice with
// another entry).  The pseudo-random generator has a fixed default seed, so a run
// is repeatable.  A crash is left to the sanitizers; the input that caused it is
// written to "crash-input" in the working directory first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void keepLastInput(const Bytes& b) {
    std::ofstream out("crash-input", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void runOne(const Bytes& b) {
    keepLastInput(b);
    LLVMFuzzerTestOneInput(b.data(), b.size());
}

void mutate(Bytes& b, const std::vector<Bytes>& corpus, Rng& rng, std::size_t maxLen) {
    static constexpr char interesting[] = "0123456789-+[],() \nXxPDOUabcd";
    int edits = 1 + static_cast<int>(rng.below(4));
    for (int e = 0; e < edits; ++e) {
        switch (rng.below(7)) {
        case 0:
            if (!b.empty())
                b[rng.below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
            break;
        case 1:
            if (!b.empty())
                b[rng.below(b.size())] = static_cast<std::uint8_t>(rng.next());
            break;
        case 2:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size() + 1)),
                     static_cast<std::uint8_t>(interesting[rng.below(sizeof interesting - 1)]));
            break;
        case 3:
            if (!b.empty())
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size())));
            break;
        case 4:
            if (!b.empty()) {
                std::size_t from = rng.below(b.size());
                std::size_t len = 1 + rng.below(b.size() - from);
                Bytes span(b.begin() + static_cast<std::ptrdiff_t>(from),
                           b.begin() + static_cast<std::ptrdiff_t>(from + len));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size() + 1)),
                         span.begin(), span.end());
            }
            break;
        case 5:
            if (!corpus.empty()) {
                const Bytes& other = corpus[rng.below(corpus.size())];
                std::size_t cut = rng.below(b.size() + 1);
                std::size_t from = rng.below(other.size() + 1);
                b.resize(cut);
                b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            }
            break;
        default:
            if (!b.empty()) {
                std::size_t at = rng.below(b.size());
                b[at] = static_cast<std::uint8_t>(interesting[rng.below(sizeof interesting - 1)]);
            }
            break;
        }
    }
    if (b.size() > maxLen)
        b.resize(maxLen);
}

} // namespace

int main(int argc, char** argv) {
    long runs = 0;
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    std::size_t maxLen = 4096;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0) {
            runs = std::strtol(a.c_str() + 6, nullptr, 10);
        } else if (a.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(a.c_str() + 6, nullptr, 10) | 1;
        } else if (a.rfind("-max_len=", 0) == 0) {
            maxLen = std::strtoul(a.c_str() + 9, nullptr, 10);
        } else if (a.rfind('-', 0) == 0) {
            // libFuzzer options that mean nothing here are ignored.
        } else if (std::filesystem::is_directory(a)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                corpus.push_back(readFile(f));
        } else {
            corpus.push_back(readFile(a));
        }
    }
    for (const Bytes& b : corpus)
        runOne(b);
    Rng rng{seed};
    for (long r = 0; r < runs; ++r) {
        Bytes b = corpus.empty() ? Bytes{} : corpus[rng.below(corpus.size())];
        mutate(b, corpus, rng, maxLen);
        runOne(b);
    }
    std::remove("crash-input");
    std::printf("ran %zu corpus inputs and %ld mutations\n", corpus.size(), runs);
    return 0;
}
