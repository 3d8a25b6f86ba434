// mlhost: plays Mathematica's part for an installable link program.
//
//   mlhost [--linkname NAME] program [argument...]
//
// Starts the program (a name without '/' is looked up beside mlhost) with
// "-linkmode connect -linkname fd:N", N being its end of a socketpair, prints
// the definitions it sends up to the symbol End, then reads commands from
// standard input, one line at a time:
//
//   f[args...]           a call of a defined function f: sent as
//                        CallPacket[n, {args...}], the answer is printed
//   XxxPacket[...]       sent as it is; CallPacket and ResumePacket are
//                        answered, other packets are not
//   abort, interrupt, terminate
//                        the message of that name
//   signal TERM, signal INT
//                        that signal to the program
//   # text               a comment
//
// Several commands on one line, separated by ';', are sent together in one
// write, so "f[...]; abort" delivers the abort while the call runs.  Every
// input line is echoed after "> ", every expression received is printed after
// "<- ".  At the end of the input (or of the link) mlhost closes the link,
// waits for the program and prints how it ended.  --linkname replaces the
// link name passed to the program (to exercise its failure to open a link).
#include "knottools_version.h"
#include "reducer/reduktlink/mlink/mlink.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Bounds the recursion of Parser::parse and get, so that neither an input line nor the peer can
// exhaust the stack by nesting. print and put recurse without a check of their own, because the
// trees they walk come from those two or add only a packet around one.
constexpr int maxDepth = 200;

// An expression: an atom, or a function whose args[0] is the head.
struct Expr {
    enum class Kind { Integer, Real, String, Symbol, Function };
    Kind kind = Kind::Symbol;
    // The value of an atom, with numbers kept as decimal text; a function leaves it empty and has
    // its name in args[0].text.
    std::string text;
    // Filled for Kind::Function only, and then never empty: n arguments give n + 1 elements.
    // isSymbolHead, print and put read args[0] without checking the size.
    std::vector<Expr> args;
};

Expr function(std::string head, std::vector<Expr> arguments) {
    Expr e;
    e.kind = Expr::Kind::Function;
    Expr h;
    // Only the text is set, because a new Expr is already a Symbol.
    h.text = std::move(head);
    e.args.push_back(std::move(h));
    for (Expr& a : arguments)
        e.args.push_back(std::move(a));
    return e;
}

// An empty name accepts any head that is a symbol. The kind of args[0] is tested too, since get
// can deliver a function whose head is itself a function.
bool isSymbolHead(const Expr& e, std::string_view name) {
    return e.kind == Expr::Kind::Function && e.args[0].kind == Expr::Kind::Symbol &&
           (name.empty() || e.args[0].text == name);
}

// ----- reading the input form ------------------------------------------------

class Parser {
  public:
    explicit Parser(std::string_view s) : s_(s) {}

    // Reads exactly one expression. On failure the result is empty and error says why; a failure
    // inside parse keeps its own message, as the check for leftover text runs only after a
    // success. Columns count from 1: in "f[1] x" the x is at index 5 and is reported as column 6.
    std::optional<Expr> parseAll(std::string& error) {
        std::optional<Expr> e = parse(0, error);
        skip();
        if (e && pos_ != s_.size()) {
            error = "unexpected text at column " + std::to_string(pos_ + 1);
            return std::nullopt;
        }
        return e;
    }

  private:
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    static bool isSymbolChar(char c, bool first) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' ||
               (!first && ((c >= '0' && c <= '9') || c == '`'));
    }
    // Reads arguments up to `close`; the opening bracket is already read.
    bool parseArguments(char close, int depth, std::vector<Expr>& into, std::string& error) {
        // An empty list is settled before the loop, which expects an expression at each turn. So
        // "{}" is accepted, while "{1,}" fails on the '}' that parse meets after the comma.
        skip();
        if (pos_ < s_.size() && s_[pos_] == close) {
            ++pos_;
            return true;
        }
        for (;;) {
            std::optional<Expr> a = parse(depth + 1, error);
            if (!a)
                return false;
            into.push_back(std::move(*a));
            skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == close) {
                ++pos_;
                return true;
            }
            error = std::string("expected ',' or '") + close + "' at column " +
                    std::to_string(pos_ + 1);
            return false;
        }
    }
    // An integer (32-bit) or, with a '.' or an exponent, a real.
    std::optional<Expr> parseNumberToken(std::string& error) {
        Expr e;
        // The first character is taken untested, as parse has already seen a digit, '-' or '.'. A
        // minus sign is therefore accepted only at the front of the token.
        const std::size_t start = pos_++;
        while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' ||
                                    s_[pos_] == 'e' || s_[pos_] == 'E'))
            ++pos_;
        e.text = std::string(s_.substr(start, pos_ - start));
        const char* first = e.text.data();
        const char* last = first + e.text.size();
        if (e.text.find_first_of(".eE") != std::string::npos) {
            e.kind = Expr::Kind::Real;
            double x = 0;
            const auto [p, ec] = std::from_chars(first, last, x);
            // The whole token must be used up: from "1.2.3" from_chars reads 1.2 and stops at the
            // second point, so p differs from last and the token is refused.
            if (ec != std::errc() || p != last) {
                error = "not a number: " + e.text;
                return std::nullopt;
            }
        } else {
            e.kind = Expr::Kind::Integer;
            int v = 0;
            const auto [p, ec] = std::from_chars(first, last, v);
            // A value outside int, such as 2147483648, is refused here through ec, which is why
            // put can later convert the same text with atoi and no further check.
            if (ec != std::errc() || p != last) {
                error = "not a 32-bit integer: " + e.text;
                return std::nullopt;
            }
        }
        return e;
    }
    std::optional<Expr> parse(int depth, std::string& error) {
        // The outermost expression has depth 0 and each argument is one deeper than its function,
        // so depth 200 is still read and 201 is refused, even for an atom.
        if (depth > maxDepth) {
            error = "nested too deeply";
            return std::nullopt;
        }
        skip();
        if (pos_ == s_.size()) {
            error = "an expression is missing at the end";
            return std::nullopt;
        }
        const char c = s_[pos_];
        Expr e;
        if (c == '"') {
            e.kind = Expr::Kind::String;
            for (++pos_; pos_ < s_.size() && s_[pos_] != '"'; ++pos_) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string. n and t become newline and tab, and any other character stands for
                // itself. A backslash at the very end of the input is kept as text, and the string
                // is then reported as not closed.
                if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) {
                    const char n = s_[++pos_];
                    e.text += n == 'n' ? '\n' : n == 't' ? '\t' : n;
                } else {
                    e.text += s_[pos_];
                }
            }
            if (pos_ == s_.size()) {
                error = "a string is not closed";
                return std::nullopt;
            }
            // Steps over the closing quote, which the loop leaves unread.
            ++pos_;
            return e;
        }
        if (c == '{') {
            ++pos_;
            std::vector<Expr> items;
            if (!parseArguments('}', depth, items, error))
                return std::nullopt;
            return function("List", std::move(items));
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            return parseNumberToken(error);
        if (isSymbolChar(c, true)) {
            const std::size_t start = pos_;
            // Digits and '`' are allowed from the second character on, hence the comparison with
            // start.
            while (pos_ < s_.size() && isSymbolChar(s_[pos_], pos_ == start))
                ++pos_;
            e.text = std::string(s_.substr(start, pos_ - start));
            // Blanks may stand between a name and its bracket: "f [1]" reads as f[1]. Without a
            // bracket the name is a plain symbol.
            skip();
            if (pos_ < s_.size() && s_[pos_] == '[') {
                ++pos_;
                std::vector<Expr> args;
                if (!parseArguments(']', depth, args, error))
                    return std::nullopt;
                return function(e.text, std::move(args));
            }
            return e;
        }
        error = std::string("unexpected '") + c + "' at column " + std::to_string(pos_ + 1);
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// ----- printing --------------------------------------------------------------

void print(const Expr& e, std::string& out) {
    switch (e.kind) {
    case Expr::Kind::Integer:
    case Expr::Kind::Real:
    case Expr::Kind::Symbol:
        out += e.text;
        return;
    case Expr::Kind::String:
        out += '"';
        for (char c : e.text) {
            // Quotes and backslashes get a backslash in front and a newline is written as \n, so a
            // string stays on one output line and its end can be recognised.
            if (c == '"' || c == '\\')
                out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        out += '"';
        return;
    case Expr::Kind::Function: {
        const bool list = isSymbolHead(e, "List");
        if (list) {
            out += '{';
        } else {
            // The head is printed as an expression of its own, so a compound head comes out as
            // f[a][b]. List alone is shown with braces.
            print(e.args[0], out);
            out += '[';
        }
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1)
                out += ", ";
            print(e.args[i], out);
        }
        out += list ? '}' : ']';
        return;
    }
    }
}

std::string printed(const Expr& e) {
    std::string s;
    print(e, s);
    return s;
}

// ----- the link --------------------------------------------------------------

bool put(MLLink& link, const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Integer:
        return MLPutInteger(link, std::atoi(e.text.c_str())) != 0;
    case Expr::Kind::Real:
        return MLPutReal(link, std::strtod(e.text.c_str(), nullptr)) != 0;
    case Expr::Kind::String:
        return MLPutString(link, e.text) != 0;
    case Expr::Kind::Symbol:
        return MLPutSymbol(link, e.text) != 0;
    case Expr::Kind::Function:
        // The count sent leaves out the head: f[1, 2] has three elements in args and is announced
        // with 2. The head goes out by its text, which fits the symbol heads that Parser and
        // function build.
        if (!MLPutFunction(link, e.args[0].text, static_cast<long>(e.args.size() - 1)))
            return false;
        for (std::size_t i = 1; i < e.args.size(); ++i)
            if (!put(link, e.args[i]))
                return false;
        return true;
    }
    return false;
}

// Reads one complete expression, recursively. An empty result means that a read failed, the
// nesting was too deep or the token was of no known type; the parts read until then are dropped,
// so no caller sees a half-filled function.
std::optional<Expr> get(MLLink& link, int depth = 0) {
    Expr e;
    switch (MLGetNext(link)) {
    case MLTKINT: {
        int v = 0;
        if (!MLGetInteger(link, &v))
            return std::nullopt;
        e.kind = Expr::Kind::Integer;
        e.text = std::to_string(v);
        return e;
    }
    case MLTKREAL: {
        double x = 0;
        if (!MLGetReal(link, &x))
            return std::nullopt;
        char buf[64];
        // 17 significant digits are enough to tell any two doubles apart, at the price of output
        // such as 0.10000000000000001 for 0.1. The longest such text is far shorter than the
        // buffer.
        std::snprintf(buf, sizeof buf, "%.17g", x);
        e.kind = Expr::Kind::Real;
        e.text = buf;
        return e;
    }
    case MLTKSTR:
        e.kind = Expr::Kind::String;
        if (!MLGetString(link, &e.text))
            return std::nullopt;
        return e;
    case MLTKSYM:
        e.kind = Expr::Kind::Symbol;
        if (!MLGetSymbol(link, &e.text))
            return std::nullopt;
        return e;
    case MLTKFUNC: {
        long n = 0;
        if (depth > maxDepth || !MLGetArgCount(link, &n))
            return std::nullopt;
        e.kind = Expr::Kind::Function;
        // Runs to n inclusive because the head comes first as an expression of its own: for two
        // arguments three expressions are read, and the head lands in args[0].
        for (long i = 0; i <= n; ++i) {
            std::optional<Expr> a = get(link, depth + 1);
            if (!a)
                return std::nullopt;
            e.args.push_back(std::move(*a));
        }
        return e;
    }
    default:
        return std::nullopt;
    }
}

// One function the program has announced; handleLine uses it to turn a typed name into the number
// that a CallPacket carries.
struct Definition {
    std::string head; // the function's name, from its pattern
    int number = 0;
};

std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    // A carriage return counts as blank, so input with CR LF line ends works. For a string of
    // blanks b reaches e, the second loop does not run and the result is empty.
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Splits at ';' outside strings.
std::vector<std::string> splitCommands(const std::string& line) {
    std::vector<std::string> parts;
    std::string cur;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && (i == 0 || line[i - 1] != '\\'))
            inString = !inString;
        if (c == ';' && !inString) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last ';' is a command too, so a line without ';' gives one part. Each
    // part is trimmed because handleLine compares whole words: "f[1]; abort" must yield "abort"
    // without its leading space.
    parts.push_back(trim(cur));
    return parts;
}

std::string besideSelf(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length it returns. If
    // the link cannot be read the name is used as given, and execv, which does not search PATH,
    // takes it relative to the current directory.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return program;
    std::string dir(self, static_cast<std::size_t>(n));
    // Keeps the directory with its slash: "/opt/bin/mlhost" becomes "/opt/bin/", to which the
    // program's name is appended.
    dir.erase(dir.rfind('/') + 1);
    return dir + program;
}

class Host {
  public:
    Host(MLEnvironment& env, MLLink& link) : env_(env), link_(link) {}

    bool readDefinitions();
    // Handles one input line; false when the link has failed.
    bool handleLine(const std::string& line);
    void linkError() {
        std::cout << "mlhost: link error: " << MLErrorString(env_, MLError(link_)) << std::endl;
    }
    // The process that the signal commands go to. It must be set before handleLine runs, because
    // kill with -1 addresses every process the caller may signal.
    int child = -1;

  private:
    MLEnvironment& env_;
    MLLink& link_;
    std::vector<Definition> definitions_;
};

bool Host::readDefinitions() {
    // Lines are ended with std::endl throughout the session: the program shares this standard
    // output, and a flush after each line keeps the two outputs in the order they were written.
    std::cout << "definitions:" << std::endl;
    for (;;) {
        std::optional<Expr> e = get(link_);
        if (!e)
            return false;
        std::cout << "<- " << printed(*e) << std::endl;
        if (e->kind == Expr::Kind::Symbol && e->text == "End")
            return true;
        // Four elements are the head and three arguments: pattern, argument pattern and function
        // number, as LinkProgram::install sends them. Other expressions before End are printed and
        // otherwise ignored.
        if (isSymbolHead(*e, "DefineExternal") && e->args.size() == 4 &&
            e->args[1].kind == Expr::Kind::String && e->args[3].kind == Expr::Kind::Integer) {
            const std::string& pattern = e->args[1].text;
            // The name is the pattern up to its first '[', so "f[x_List]" defines f; a pattern
            // without a bracket is taken whole.
            definitions_.push_back(
                {pattern.substr(0, pattern.find('[')), std::atoi(e->args[3].text.c_str())});
        }
    }
}

bool Host::handleLine(const std::string& raw) {
    const std::string line = trim(raw);
    if (line.empty())
        return true;
    std::cout << "> " << line << std::endl;
    // Looked at only at the start of the line and before it is split, so a ';' inside a comment
    // starts no command.
    if (line[0] == '#')
        return true;
    // Counts the packets of this line that will be answered. The answers are read only after the
    // whole line has been sent; reading after each call would hold back an abort that stands
    // behind it until the call was over.
    int replies = 0;
    for (const std::string& cmd : splitCommands(line)) {
        if (cmd == "abort" || cmd == "interrupt" || cmd == "terminate") {
            const int code = cmd == "abort"       ? MLAbortMessage
                             : cmd == "interrupt" ? MLInterruptMessage
                                                  : MLTerminateMessage;
            if (!MLPutMessage(link_, code))
                break;
            continue;
        }
        if (cmd == "signal TERM" || cmd == "signal INT") {
            // The commands in front of the signal must leave the buffer first. The program lets a
            // signal take effect after everything it has received, so the calls already sent are
            // still answered.
            if (!MLFlush(link_))
                break;
            ::kill(child, cmd == "signal TERM" ? SIGTERM : SIGINT);
            continue;
        }
        std::string error;
        std::optional<Expr> e = Parser(cmd).parseAll(error);
        if (!e) {
            // A command that cannot be read is reported and skipped; it adds no reply to wait for,
            // and the rest of the line is still carried out.
            std::cout << "mlhost: cannot read \"" << cmd << "\": " << error << std::endl;
            continue;
        }
        const Definition* def = nullptr;
        for (const Definition& d : definitions_)
            if (isSymbolHead(*e, d.head))
                def = &d;
        Expr packet;
        if (def != nullptr) {
            Expr number;
            number.kind = Expr::Kind::Integer;
            number.text = std::to_string(def->number);
            // Drops the head and wraps the arguments in a list. fReduktML[{3, 0, 4, 6, 2}] becomes
            // CallPacket[n, {{3, 0, 4, 6, 2}}], whose outer list has the single element that
            // processCall demands; f[] becomes CallPacket[n, {}].
            std::vector<Expr> args(e->args.begin() + 1, e->args.end());
            packet = function("CallPacket", {number, function("List", std::move(args))});
        } else if (isSymbolHead(*e, "") && e->args[0].text.size() > 6 &&
                   e->args[0].text.ends_with("Packet")) {
            packet = std::move(*e);
        } else {
            std::cout << "mlhost: neither a defined function nor a packet: " << cmd << std::endl;
            continue;
        }
        if (!put(link_, packet) || !MLEndPacket(link_))
            break;
        // Waiting for an answer to any other packet could block for good, so only these two kinds
        // are counted.
        if (isSymbolHead(packet, "CallPacket") || isSymbolHead(packet, "ResumePacket"))
            ++replies;
    }
    if (!MLFlush(link_)) {
        linkError();
        return false;
    }
    for (; replies > 0; --replies) {
        std::optional<Expr> answer = get(link_);
        // An answer is a bare expression that the program ends with MLEndPacket. MLNewPacket moves
        // past that end, so that the next get starts at the following answer.
        if (!answer || !MLNewPacket(link_)) {
            linkError();
            return false;
        }
        std::cout << "<- " << printed(*answer) << std::endl;
    }
    return true;
}

// Starts `program` with `args` (args[0] is its name), standard input from
// /dev/null, standard output and error shared with mlhost.
pid_t startProgram(const std::string& program, std::vector<std::string> args) {
    std::vector<char*> cargs;
    cargs.reserve(args.size() + 1);
    // The pointers refer to the strings of args, which is this function's own copy and outlives
    // the fork. execv needs the null pointer after the last one.
    for (std::string& a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // Text still buffered here could otherwise appear after what the program writes to the same
    // standard output.
    std::cout.flush();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The program must not read standard input, where the commands for mlhost arrive.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, 0);
        ::execv(program.c_str(), cargs.data());
        // Reached only when execv has failed, as it does not return otherwise. The child leaves
        // through _exit, which skips the exit handlers and stream buffers copied from the parent.
        std::fprintf(stderr, "mlhost: cannot start %s\n", program.c_str());
        ::_exit(127);
    }
    return pid;
}

// Connects over descriptor `fd`, prints the definitions, then handles the
// commands of standard input until it ends or the link fails.
void runSession(pid_t child, int fd) {
    MLEnvPtr env = MLInitialize();
    const std::string name = "fd:" + std::to_string(fd);
    const char* linkArgs[] = {"-linkname", name.c_str()};
    long err = MLEOK;
    MLLinkPtr link = MLOpenArgcArgv(*env, 2, linkArgs, &err);
    if (!link) {
        std::cout << "mlhost: " << MLErrorString(*env, err) << std::endl;
        return;
    }
    // Host keeps references to the environment and the link, so it is declared after both and
    // destroyed before them.
    Host host(*env, *link);
    host.child = child;
    // The definitions have to be read before the first command, since handleLine recognises a
    // function call only by the names collected there.
    if (!MLConnect(*link) || !host.readDefinitions()) {
        host.linkError();
        return;
    }
    std::string line;
    while (std::getline(std::cin, line))
        if (!host.handleLine(line))
            break;
}

} // namespace

constexpr std::string_view helpText =
    "Usage: mlhost [--linkname NAME] program [argument...]\n"
    "Play Mathematica's part for an installable link program such as reduktlink.\n"
    "\n"
    "Starts the program (a name without '/' is looked up beside mlhost) with\n"
    "\"-linkmode connect -linkname fd:N\" appended, prints the definitions it sends,\n"
    "then reads commands from standard input, one line at a time:\n"
    "\n"
    "  f[args...]              call the defined function f; the answer is printed\n"
    "  XxxPacket[...]          send the packet as written\n"
    "  abort, interrupt, terminate\n"
    "                          send that message\n"
    "  signal TERM, signal INT send that signal to the program\n"
    "  # text                  a comment\n"
    "\n"
    "Commands on one line separated by ';' go out in one write.  Each input line is\n"
    "echoed after \"> \", each expression received printed after \"<- \".  At the end of\n"
    "the input mlhost closes the link and prints \"NAME ended with status N\".\n"
    "\n"
    "  --linkname NAME   pass NAME as the link name instead of fd:N\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 once the program has been started and has ended; 2 for a usage\n"
    "error or when the program or its link cannot be started.\n"
    "\n"
    "Example:\n"
    "  echo 'fReduktML[{3, 0, 4, 6, 2}]' | mlhost reduktlink\n";

int main(int argc, char** argv) {
    // Only mlhost's own first argument is taken as a request for help: later
    // arguments belong to the program it starts.
    if (argc > 1 && std::string_view(argv[1]) == "--help") {
        std::cout << helpText;
        return std::cout.flush() ? 0 : 2;
    }
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::cout << "mlhost (knottools) " KNOTTOOLS_VERSION "\n";
        return std::cout.flush() ? 0 : 2;
    }
    std::string linkname;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--linkname") {
        linkname = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::cerr << "usage: mlhost [--linkname NAME] program [argument...]" << std::endl;
        return 2;
    }
    const std::string program = besideSelf(argv[first]);
    // The part after the last '/'. Without a slash rfind gives npos, and adding 1 wraps to 0, so
    // the whole name is kept.
    std::string shown = program.substr(program.rfind('/') + 1);

    int sv[2];
    // Both ends are made close-on-exec, then the flag is cleared on sv[1] alone, so the program
    // inherits its own end and not the host's. If it held a copy of sv[0], it would not see the
    // end of the stream when mlhost closes the link. For the same reason mlhost closes sv[1] once
    // the program is started.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        std::cerr << "mlhost: cannot create a socketpair" << std::endl;
        return 2;
    }
    ::fcntl(sv[1], F_SETFD, 0);
    if (linkname.empty())
        linkname = "fd:" + std::to_string(sv[1]);

    // The program's own arguments come first and the link options follow. args[0] is the name as
    // typed, while execv gets the path from besideSelf.
    std::vector<std::string> args(argv + first, argv + argc);
    for (const char* a : {"-linkmode", "connect", "-linkname"})
        args.emplace_back(a);
    args.push_back(linkname);
    const pid_t pid = startProgram(program, args);
    if (pid < 0) {
        std::cerr << "mlhost: cannot start " << program << std::endl;
        return 2;
    }
    ::close(sv[1]);

    // Has to return before the wait below: a program that is still reading ends only when the link
    // is closed, and waitpid would block on it.
    runSession(pid, sv[0]);

    int status = 0;
    // A signal can interrupt the wait, which is then repeated; otherwise status would not yet hold
    // how the program ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        std::cout << shown << " ended with status " << WEXITSTATUS(status) << std::endl;
    else if (WIFSIGNALED(status))
        std::cout << shown << " was killed by signal " << WTERMSIG(status) << std::endl;
    return 0;
}
