// Fuzz harness for reduktlink's link input: the answer loop of the link program
// reading a host's token stream, through a link over memory.
//
// The first byte chooses the build (even: normal, odd: diagnostic); the rest is
// everything the host sends: its hello, packets, messages, malformed and
// truncated lines, the stream ending anywhere.  The program runs on it to its
// end with runLinkProgram; the reducer's work over the whole input is bounded
// through the call's stop check, after which a call answers Abort[].
// Properties checked beyond "no crash":
//   - the exit status is 0 only after a terminate message or a consistency report
//     of the diagnostic build, else 1;
//   - the program sends its hello; after the host's hello, the installation
//     definitions, exactly;
//   - after them, only complete answers: each one expression and an end mark, and
//     each expression $Failed, Abort[], a result string of one of the documented
//     forms (a reduced code, a connected sum, "{1}", "{-1}" in the normal build) or
//     the front-end refusal; never more answers than call and resume packets;
//   - a stream without messages that begins with well-formed calls (one list of
//     integers, written as the host writes it) gets for each of them what the
//     reducer answers for that list directly, in order; a stream made only of such
//     calls gets nothing else, and the diagnostic build stops at the first failed
//     consistency check after printing the reducer's report.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "fuzzcheck.h"
#include "reducer/reducer.h"
#include "reducer/reduktlink/linkprogram.h"
#include "reducer/reduktlink/mlink/mlink.h"

using fuzzing::fuzzcheck;

namespace {

constexpr long maxPolls = 20000;

constexpr std::string_view hello = "H mlink 1";
constexpr std::string_view installation = "F 3\nY DefineExternal\nS fReduktML[x_List]\nS {x}\nI 0\n"
                                          "S fReduktML::usage = \"fReduktML[x_List].\"\nY End\n";

std::vector<std::string_view> completeLines(std::string_view s) {
    std::vector<std::string_view> lines;
    for (std::size_t at; (at = s.find('\n')) != std::string_view::npos; s.remove_prefix(at + 1))
        lines.push_back(s.substr(0, at));
    return lines;
}

// A decimal integer as the link reads it (an optional minus sign, digits);
// nullopt when malformed or beyond 10^15.
std::optional<long> number(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = 10 * v + (s[i] - '0');
        if (v > 1000000000000000L)
            return std::nullopt;
    }
    return s[0] == '-' ? -v : v;
}

// The text of an S line with its escapes undone; nullopt on a malformed escape.
std::optional<std::string> unescaped(std::string_view s) {
    std::string to;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            to += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\':
            to += '\\';
            break;
        case 'n':
            to += '\n';
            break;
        case 'r':
            to += '\r';
            break;
        case 't':
            to += '\t';
            break;
        case 'x':
            if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                return std::nullopt;
            to += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        default:
            return std::nullopt;
        }
    }
    return to;
}

// The number of expressions a token line opens (a function: its head and its
// arguments), or nullopt when the line is not a token of an expression.
std::optional<long> tokenOpens(std::string_view line) {
    if (line.size() < 2 || line[1] != ' ')
        return std::nullopt;
    const std::string_view rest = line.substr(2);
    switch (line[0]) {
    case 'F': {
        const auto n = number(rest);
        if (!n || *n < 0)
            return std::nullopt;
        return *n + 1;
    }
    case 'I':
        if (!number(rest))
            return std::nullopt;
        return 0;
    case 'R':
        return 0;
    case 'S':
        if (!unescaped(rest))
            return std::nullopt;
        return 0;
    case 'Y':
        if (rest.empty() || rest.find_first_of(" \t\r") != std::string_view::npos)
            return std::nullopt;
        return 0;
    default:
        return std::nullopt;
    }
}

// Reads one expression at lines[at]; returns the index after it, or nullopt when
// a line is not a token or the lines end inside it.
std::optional<std::size_t> expressionEnd(const std::vector<std::string_view>& lines,
                                         std::size_t at) {
    long pending = 1;
    while (pending > 0) {
        const auto opens = at < lines.size() ? tokenOpens(lines[at]) : std::nullopt;
        if (!opens)
            return std::nullopt;
        pending += *opens - 1;
        ++at;
    }
    return at;
}

// True when `entries` are n signed even numbers whose absolute values are 2..2n, each once.
bool isCode(const std::vector<long>& entries) {
    const std::size_t n = entries.size();
    std::vector<bool> seen(2 * n + 1, false);
    for (long e : entries) {
        const long a = std::labs(e);
        if (a % 2 != 0 || a < 2 || a > static_cast<long>(2 * n) ||
            seen[static_cast<std::size_t>(a)])
            return false;
        seen[static_cast<std::size_t>(a)] = true;
    }
    return true;
}

// Reads "{%2d" + mark + n times "%4d" + "}" at the front of `s` (mark "  " for a
// reduced code, "  1" for a connected-sum factor); the entries, or nullopt.
std::optional<std::vector<long>> bracedCode(std::string_view& s, std::string_view mark) {
    if (s.size() < 3 + mark.size() || s[0] != '{')
        return std::nullopt;
    const auto n = number(s[1] == ' ' ? s.substr(2, 1) : s.substr(1, 2));
    if (!n || *n < 3 || *n > reducer::maxCrossings || s.substr(3, mark.size()) != mark)
        return std::nullopt;
    s.remove_prefix(3 + mark.size());
    std::vector<long> entries;
    for (long k = 0; k < *n; ++k) {
        if (s.size() < 4)
            return std::nullopt;
        std::string_view field = s.substr(0, 4);
        field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
        const auto v = number(field);
        if (!v)
            return std::nullopt;
        entries.push_back(*v);
        s.remove_prefix(4);
    }
    if (s.empty() || s[0] != '}' || !isCode(entries))
        return std::nullopt;
    s.remove_prefix(1);
    return entries;
}

bool isResultText(std::string_view s, bool diagnostic) {
    if (s == "{1}" || (s == "{-1}" && !diagnostic))
        return true;
    std::string_view r = s;
    if (bracedCode(r, "  ") && r.empty())
        return true;
    r = s;
    const auto f1 = bracedCode(r, "  1");
    if (!f1 || r.empty() || r[0] != ' ')
        return false;
    r.remove_prefix(1);
    const auto f2 = bracedCode(r, "  1");
    return f2 && r.empty();
}

// The front-end refusal, around the expression the host sent.
constexpr std::string_view refusalHead[] = {"F 1",          "Y EvaluatePacket",
                                            "F 2",          "Y Module",
                                            "F 1",          "Y List",
                                            "F 2",          "Y Set",
                                            "Y me",         "Y $ParentLink",
                                            "F 3",          "Y CompoundExpression",
                                            "F 2",          "Y Set",
                                            "Y $ParentLink"};
constexpr std::string_view refusalTail[] = {"F 2",           "Y Message", "F 2",  "Y MessageName",
                                            "Y $ParentLink", "S notfe",   "Y me", "Y me"};

// Checks one answer expression, lines[from, to).
void checkAnswer(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to,
                 bool diagnostic, const std::string& out) {
    const std::string_view first = lines[from];
    if (to - from == 1 && first == "Y $Failed")
        return;
    if (to - from == 2 && first == "F 0" && lines[from + 1] == "Y Abort")
        return;
    if (to - from == 1 && first[0] == 'S') {
        const auto text = unescaped(first.substr(2));
        fuzzcheck(text && isResultText(*text, diagnostic), "a result string of a documented form",
                  out);
        return;
    }
    const auto& head = refusalHead;
    const auto& tail = refusalTail;
    constexpr std::size_t nh = std::size(refusalHead), nt = std::size(refusalTail);
    bool refusal = to - from > nh + nt;
    for (std::size_t k = 0; refusal && k < nh; ++k)
        refusal = lines[from + k] == head[k];
    for (std::size_t k = 0; refusal && k < nt; ++k)
        refusal = lines[to - nt + k] == tail[k];
    if (refusal)
        refusal = expressionEnd(lines, from + nh) == to - nt;
    fuzzcheck(refusal, "an answer is $Failed, Abort[], a result string or the front-end refusal",
              out);
}

// The well-formed calls at the front of a stream without messages: the host's
// hello, then CallPacket[0, {{...}}] packets written as the host writes them.
struct LeadingCalls {
    std::vector<std::vector<std::int32_t>> lists;
    bool wholeStream = false; // nothing else follows (an unfinished last line aside)
};

std::optional<LeadingCalls> leadingCalls(const std::vector<std::string_view>& lines) {
    for (std::string_view l : lines)
        if (!l.empty() && l[0] == 'M')
            return std::nullopt;
    if (lines.empty() || lines[0] != hello)
        return std::nullopt;
    LeadingCalls calls;
    static constexpr std::string_view front[] = {"F 2", "Y CallPacket", "I 0", "F 1", "Y List"};
    std::size_t at = 1;
    for (;;) {
        std::size_t k = 0;
        while (k < std::size(front) && at + k < lines.size() && lines[at + k] == front[k])
            ++k;
        if (k < std::size(front) || at + k + 1 >= lines.size() ||
            lines[at + k].substr(0, 2) != "F " || lines[at + k + 1] != "Y List")
            break;
        const auto n = number(lines[at + k].substr(2));
        if (!n || *n < 0 || at + k + 2 + static_cast<std::size_t>(*n) >= lines.size())
            break;
        std::vector<std::int32_t> list;
        std::size_t p = at + k + 2;
        for (long e = 0; e < *n; ++e, ++p) {
            const std::string_view l = lines[p];
            const auto v = l.substr(0, 2) == "I " ? number(l.substr(2)) : std::nullopt;
            if (!v || *v < INT32_MIN || *v > INT32_MAX || "I " + std::to_string(*v) != l)
                break;
            list.push_back(static_cast<std::int32_t>(*v));
        }
        if (list.size() != static_cast<std::size_t>(*n) || lines[p] != "E")
            break;
        calls.lists.push_back(std::move(list));
        at = p + 1;
    }
    calls.wholeStream = at == lines.size();
    return calls;
}

// Runs the program on `stream`, catching what it prints on standard output
// (the diagnostic build's consistency report).
int runProgram(std::string_view stream, const reduktlink::Config& config, std::string& sent,
               std::string& printed) {
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    fuzzcheck(capture != nullptr, "a temporary file for standard output");
    const int saved = ::dup(1);
    ::dup2(::fileno(capture), 1);
    MLEnvPtr env = MLInitialize();
    MLLinkPtr link = MLOpenMemory(*env, stream, sent);
    static volatile std::sig_atomic_t signalled = 0;
    const int status = reduktlink::runLinkProgram(std::move(link), config, signalled);
    MLDeinitialize(std::move(env));
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::rewind(capture);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, capture)) > 0;)
        printed.append(buf, n);
    std::fclose(capture);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Bytes bytes(data, size);
    const bool diagnostic = (bytes.byte() & 1) != 0;
    const std::string_view stream = bytes.rest();

    reduktlink::Config config{.diagnostic = diagnostic};
    long polls = 0;
    config.stopCall = [&polls] { return ++polls > maxPolls; };
    std::string sent, printed;
    const int status = runProgram(stream, config, sent, printed);

    const std::vector<std::string_view> in = completeLines(stream);
    const std::string what = std::string(stream) + "\n--- answered:\n" + sent;
    bool terminate = false;
    std::size_t packets = 0;
    for (std::string_view l : in) {
        // The link reads a line's text from its third character on.
        const std::string_view rest = l.size() > 2 ? l.substr(2) : std::string_view();
        if (!l.empty() && l[0] == 'M')
            terminate = terminate || number(rest.substr(0, rest.find(' '))) == 1;
        packets += !l.empty() && l[0] == 'Y' && (rest == "CallPacket" || rest == "ResumePacket");
    }
    fuzzcheck(status == 1 || (status == 0 && (terminate || !printed.empty())),
              "exit status 0 only after a terminate message or a consistency report", what);
    fuzzcheck(printed.empty() || (diagnostic && printed.rfind("bug found; procedure", 0) == 0),
              "only the diagnostic build prints, and only its consistency report",
              what + "\n" + printed);

    // The program's hello, the installation after the host's, then answers.
    const std::vector<std::string_view> out = completeLines(sent);
    fuzzcheck(!sent.empty() && sent.back() == '\n' && out[0] == hello, "the program's hello", what);
    const std::string installed = std::string(hello) + "\n" + std::string(installation);
    const bool hostHello = [&] {
        for (std::string_view l : in)
            if (l.empty() || l[0] != 'M')
                return l == hello;
        return false;
    }();
    if (sent.size() > hello.size() + 1 || (hostHello && !terminate))
        fuzzcheck(sent.rfind(installed, 0) == 0, "the installation follows the hellos", what);
    std::vector<std::pair<std::size_t, std::size_t>> answers;
    for (std::size_t at = out.size() == 1 ? 1 : 1 + completeLines(installation).size();
         at < out.size();) {
        const auto end = expressionEnd(out, at);
        if (!end || *end == out.size() || out[*end] != "E") {
            // The refusal goes out while the host's expression inside it is
            // still being read (a read that waits sends what was put); when the
            // stream ends or breaks inside that expression, the program stops
            // with the refusal unfinished: its head, then whole tokens.
            bool unfinishedRefusal = status == 1;
            for (std::size_t k = 0; unfinishedRefusal && at + k < out.size(); ++k)
                unfinishedRefusal = k < std::size(refusalHead)
                                        ? out[at + k] == refusalHead[k]
                                        : tokenOpens(out[at + k]).has_value();
            fuzzcheck(unfinishedRefusal, "an answer is one expression and an end mark", what);
            break;
        }
        checkAnswer(out, at, *end, diagnostic, what);
        answers.emplace_back(at, *end);
        at = *end + 1;
    }
    fuzzcheck(answers.size() <= packets, "no more answers than call and resume packets", what);

    // Well-formed leading calls get the reducer's own answers.
    const auto calls = leadingCalls(in);
    if (!calls)
        return 0;
    reducer::Options direct = reduktlink::callOptions(config);
    std::size_t k = 0;
    for (; k < calls->lists.size(); ++k) {
        const auto& list = calls->lists[k];
        if (k == answers.size()) {
            // Only the diagnostic build leaves a call without an answer, when its
            // consistency check fails; the program ends there.
            long directPolls = 0;
            direct.abortCheck = [&directPolls] { return ++directPolls > maxPolls; };
            const reducer::Outcome o = reducer::runReducer(list, direct);
            fuzzcheck(diagnostic && o.kind == reducer::OutcomeKind::ConsistencyFailure &&
                          printed == o.report && status == 0,
                      "a call without an answer is a consistency report of the diagnostic build",
                      what);
            return 0;
        }
        const auto [from, to] = answers[k];
        if (to - from == 2 && out[from] == "F 0" && out[from + 1] == "Y Abort") {
            fuzzcheck(polls > maxPolls,
                      "Abort[] without an abort message only when the work is cut short", what);
            continue;
        }
        long directPolls = 0;
        direct.abortCheck = [&directPolls] { return ++directPolls > maxPolls; };
        const reduktlink::Answer a =
            reduktlink::answerFor(reducer::runReducer(list, direct), config);
        std::string expected;
        if (a.kind == reduktlink::Answer::Kind::Failed) {
            expected = "Y $Failed\n";
        } else if (a.kind == reduktlink::Answer::Kind::Text) {
            MLEnvPtr env = MLInitialize();
            MLLinkPtr l = MLOpenMemory(*env, {}, expected);
            MLPutString(*l, a.text);
            MLClose(std::move(l));
        } else {
            continue; // the direct run was cut short
        }
        std::string got;
        for (std::size_t i = from; i < to; ++i)
            got += std::string(out[i]) + "\n";
        std::string detail = what;
        detail += "\n--- expected:\n";
        detail += expected;
        fuzzcheck(got == expected,
                  "a well-formed call answers what the reducer answers for its list", detail);
    }
    if (calls->wholeStream)
        fuzzcheck(answers.size() == calls->lists.size() && printed.empty(),
                  "a stream of well-formed calls gets one answer for each and nothing else", what);
    return 0;
}
