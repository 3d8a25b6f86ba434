// The link library: token lines over a stream socket (wire form in mlink.h).
//
// Received bytes are cut into complete lines and queued; messages stay in the
// queue in stream order until a read reaches them or `MLReady` delivers them
// early.  Written tokens collect in an output buffer that `MLFlush` (or any
// read that has to wait) sends in one piece, so a packet and a message put
// one after the other arrive together.
//
// The bytes after the last line end wait in `partial`; the part of it already
// searched for a line end is not searched again, so a line arriving in many
// pieces costs time linear in its length.  A line that grows past
// `MLLineLimit` is dropped as it arrives and queued as the sentinel line
// `overlongLine`, which no wire line can equal (wire lines hold no '\n').
#include "reducer/reduktlink/mlink/mlink.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct MLEnvironment {};

class MLLink {
  public:
    int fd = -1;
    std::string name;
    long error = MLEOK;
    MLYieldFunction yield;
    MLMessageHandler handler;
    std::string out;                  // tokens written and not yet sent
    std::string* sink = nullptr;      // memory link: where sent bytes go (no descriptor)
    std::string unread;               // memory link: what the other side sent, not yet received
    std::string partial;              // received bytes after the last line end
    std::size_t searched = 0;         // partial[0, searched) holds no line end
    bool dropping = false;            // partial is the rest of a line past MLLineLimit
    std::deque<std::string> lines;    // received lines, messages included
    bool eof = false;                 // the other side ended its sending half
    bool hungUp = false;              // the other side closed its end altogether
    std::optional<sigset_t> waitMask; // signal mask while waiting (ppoll)
    bool atBoundary = true;           // the last token read was an end mark (or none yet)
    std::vector<int> intList;         // storage lent by MLGetIntegerList
    bool stringOpen = false;          // between MLPutNext(MLTKSTR) and the last piece
    std::string stringPieces;

    int fail(long code) {
        if (error == MLEOK)
            error = code;
        return 0;
    }
};

void MLEnvironmentRelease::operator()(MLEnvironment* env) const {
    std::default_delete<MLEnvironment>()(env);
}

void MLLinkRelease::operator()(MLLink* link) const {
    if (link == nullptr)
        return;
    if (link->error == MLEOK)
        MLFlush(*link);
    if (link->fd >= 0)
        ::close(link->fd);
    std::default_delete<MLLink>()(link);
}

namespace {

constexpr const char* helloLine = "H mlink 1";
const std::string overlongLine = "\n";

// The failure of a read that finds `line` where it wanted another kind of token.
int refuse(MLLink& link, const std::string& line) {
    return link.fail(line == overlongLine ? MLETOOLONG : MLEGBAD);
}

void escapeInto(std::string& to, std::string_view s) {
    for (unsigned char c : s) {
        switch (c) {
        case '\\':
            to += "\\\\";
            break;
        case '\n':
            to += "\\n";
            break;
        case '\r':
            to += "\\r";
            break;
        case '\t':
            to += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                to += buf;
            } else {
                to += static_cast<char>(c);
            }
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes escapeInto; false on a malformed escape.
bool unescape(std::string_view s, std::string& to) {
    to.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            to += s[i];
            continue;
        }
        if (++i == s.size())
            return false;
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
        case 'x': {
            if (i + 2 >= s.size())
                return false;
            const int hi = hexDigit(s[i + 1]);
            const int lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            to += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

template <typename T> bool parseNumber(std::string_view s, T& value) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

// The argument count of a function token: 0 to 2^31 - 1.
bool parseCount(std::string_view s, long& n) {
    return parseNumber(s, n) && n >= 0 && n <= 0x7fffffffL;
}

std::string_view payload(const std::string& line) {
    return line.size() > 2 ? std::string_view(line).substr(2) : std::string_view();
}

bool sendAll(MLLink& link) {
    if (link.sink != nullptr) {
        *link.sink += link.out;
        link.out.clear();
        return true;
    }
    std::size_t done = 0;
    while (done < link.out.size()) {
        const ssize_t n =
            ::send(link.fd, link.out.data() + done, link.out.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            link.out.clear();
            return link.fail(errno == EPIPE || errno == ECONNRESET ? MLEDEAD : MLEIO) != 0;
        }
        done += static_cast<std::size_t>(n);
    }
    link.out.clear();
    return true;
}

// Cuts the received bytes into lines, searching only the bytes not searched
// before; a line past MLLineLimit becomes `overlongLine`.
void splitLines(MLLink& link) {
    std::string& p = link.partial;
    std::size_t start = 0;
    for (;;) {
        const void* found = std::memchr(p.data() + link.searched, '\n', p.size() - link.searched);
        if (found == nullptr)
            break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - p.data());
        if (link.dropping || end - start > MLLineLimit)
            link.lines.push_back(overlongLine);
        else
            link.lines.emplace_back(p, start, end - start);
        link.dropping = false;
        start = end + 1;
        link.searched = start;
    }
    p.erase(0, start);
    link.searched = p.size();
    if (p.size() > MLLineLimit) {
        link.dropping = true;
        p.clear();
        link.searched = 0;
    }
}

// Receives more bytes.  With `wait`, blocks until something arrives, calling
// the yield function at every wake-up (at least every 100 ms) and giving up
// when it returns true.  Returns true when bytes (or the end of the stream)
// arrived.
bool receive(MLLink& link, bool wait) {
    if (!link.out.empty() && !sendAll(link))
        return false;
    if (link.sink != nullptr) {
        if (link.unread.empty()) {
            if (!wait)
                return false;
            if (link.yield && link.yield(link))
                return link.fail(MLEABORT) != 0;
            link.eof = true; // the other side ends its stream once everything is read
        } else {
            link.partial += link.unread;
            link.unread.clear();
            splitLines(link);
        }
        return true;
    }
    // Looks without waiting first, and asks the yield function only when
    // nothing has arrived: data that is ready is always taken before the wait
    // is given up.  With a wait mask, signals are taken only inside ppoll,
    // which reports them (EINTR) only when no data is ready.
    for (int timeoutMs = 0;; timeoutMs = 100) {
        pollfd p{link.fd, POLLIN, 0};
        const timespec timeout{0, timeoutMs * 1000000L};
        const int r = ::ppoll(&p, 1, &timeout, link.waitMask ? &*link.waitMask : nullptr);
        if (r < 0 && errno != EINTR)
            return link.fail(MLEIO) != 0;
        if (r > 0 && (p.revents & POLLNVAL) != 0)
            return link.fail(MLEIO) != 0;
        if (r > 0 && (p.revents & (POLLHUP | POLLERR)) != 0)
            link.hungUp = true;
        if (r <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            if (!wait)
                return false;
            if (link.yield && link.yield(link))
                return link.fail(MLEABORT) != 0;
            continue;
        }
        char buf[65536];
        const ssize_t n = ::read(link.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!wait)
                    return false;
                continue;
            }
            if (errno == ECONNRESET)
                link.hungUp = true;
            return link.fail(errno == ECONNRESET ? MLEDEAD : MLEIO) != 0;
        }
        if (n == 0) {
            link.eof = true;
            return true;
        }
        link.partial.append(buf, static_cast<std::size_t>(n));
        splitLines(link);
        return true;
    }
}

void deliver(MLLink& link, const std::string& line) {
    int code = 0;
    int param = 0;
    const std::string_view rest = payload(line);
    const std::size_t blank = rest.find(' ');
    if (!parseNumber(rest.substr(0, blank), code))
        return;
    if (blank != std::string_view::npos)
        parseNumber(rest.substr(blank + 1), param);
    if (link.handler)
        link.handler(link, code, param);
}

// The next token line, after delivering the messages in front of it; nullptr
// on error.
const std::string* peekLine(MLLink& link) {
    if (link.error != MLEOK)
        return nullptr;
    for (;;) {
        while (!link.lines.empty() && !link.lines.front().empty() && link.lines.front()[0] == 'M') {
            const std::string line = std::move(link.lines.front());
            link.lines.pop_front();
            deliver(link, line);
            if (link.yield && link.yield(link)) {
                link.fail(MLEABORT);
                return nullptr;
            }
        }
        if (!link.lines.empty()) {
            if (link.lines.front().empty()) {
                link.fail(MLEGSEQ);
                return nullptr;
            }
            return &link.lines.front();
        }
        if (link.eof) {
            link.fail(MLEDEAD);
            return nullptr;
        }
        if (!receive(link, true) && link.error != MLEOK)
            return nullptr;
    }
}

void popLine(MLLink& link) {
    link.atBoundary = link.lines.front() == "E";
    link.lines.pop_front();
}

// Reads a token of kind `kind` into `text`; a token of another kind is left
// in place and fails with MLEGBAD.
bool takeToken(MLLink& link, char kind, std::string& text) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return false;
    if ((*line)[0] != kind)
        return refuse(link, *line) != 0;
    text.assign(payload(*line));
    popLine(link);
    return true;
}

int putLine(MLLink& link, char kind, std::string_view text) {
    if (link.error != MLEOK)
        return 0;
    if (link.stringOpen)
        return link.fail(MLEPSEQ);
    link.out += kind;
    if (kind != 'E') {
        link.out += ' ';
        link.out += text;
    }
    link.out += '\n';
    return 1;
}

} // namespace

MLEnvPtr MLInitialize() {
    return MLEnvPtr(std::make_unique<MLEnvironment>().release());
}

void MLDeinitialize(MLEnvPtr env) {
    env.reset();
}

MLLinkPtr MLOpenArgcArgv(MLEnvironment&, int argc, const char* const* argv, long* err) {
    auto failWith = [&](long code) {
        if (err != nullptr)
            *err = code;
        return MLLinkPtr();
    };
    std::string name;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "-linkname") {
            if (!hasValue)
                return failWith(MLENONAME);
            name = argv[++i];
        } else if (a == "-linkmode") {
            if (!hasValue || std::string_view(argv[++i]) != "connect")
                return failWith(MLEBADMODE);
        } else if (a == "-linkprotocol") {
            if (!hasValue || std::string_view(argv[++i]) != "fd")
                return failWith(MLEBADMODE);
        }
    }
    if (name.empty())
        return failWith(MLENONAME);
    int fd = -1;
    if (name.rfind("fd:", 0) != 0 || !parseNumber(std::string_view(name).substr(3), fd) || fd < 0 ||
        ::fcntl(fd, F_GETFD) == -1)
        return failWith(MLEBADNAME);
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM)
        return failWith(MLENOTSOCKET);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    MLLinkPtr link(std::make_unique<MLLink>().release());
    link->fd = fd;
    link->name = name;
    if (err != nullptr)
        *err = MLEOK;
    return link;
}

std::vector<std::string> MLScanString(std::string_view command) {
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false;
    bool quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg)
                args.push_back(cur);
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(cur);
    return args;
}

MLLinkPtr MLOpenString(MLEnvironment& env, std::string_view command, long* err) {
    const std::vector<std::string> args = MLScanString(command);
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return MLOpenArgcArgv(env, static_cast<int>(argv.size()), argv.data(), err);
}

MLLinkPtr MLOpenMemory(MLEnvironment&, std::string_view received, std::string& sent) {
    MLLinkPtr link(std::make_unique<MLLink>().release());
    link->name = "memory";
    link->sink = &sent;
    link->unread.assign(received);
    return link;
}

const char* MLErrorString(MLEnvironment&, long err) {
    switch (err) {
    case MLEOK:
        return "everything is fine";
    case MLEDEAD:
        return "the other side closed the link";
    case MLEGBAD:
        return "the data read is not of the type asked for";
    case MLEGSEQ:
        return "a token on the link is malformed";
    case MLEPSEQ:
        return "a token was put out of sequence";
    case MLEABORT:
        return "waiting on the link was given up";
    case MLENONAME:
        return "no link name given (-linkname fd:N)";
    case MLEBADNAME:
        return "the link name is not fd:N with an open descriptor N";
    case MLEBADMODE:
        return "only -linkmode connect and -linkprotocol fd are supported";
    case MLECONNECT:
        return "the other side's first line is not the hello \"H mlink 1\"";
    case MLEIO:
        return "reading or writing the link failed";
    case MLEINIT:
        return "the link environment could not be set up";
    case MLENOTSOCKET:
        return "the link descriptor is not a stream socket";
    case MLETOOLONG:
        return "a line on the link is longer than 1 MiB";
    default:
        return "unknown link error";
    }
}

void MLAlert(MLEnvironment&, std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

void MLClose(MLLinkPtr link) {
    link.reset();
}

const std::string& MLName(const MLLink& link) {
    return link.name;
}

void MLSetYieldFunction(MLLink& link, MLYieldFunction yield) {
    link.yield = std::move(yield);
}

void MLSetMessageHandler(MLLink& link, MLMessageHandler handler) {
    link.handler = std::move(handler);
}

void MLSetWaitSignalMask(MLLink& link, const sigset_t& mask) {
    link.waitMask = mask;
}

int MLConnect(MLLink& link) {
    if (!putLine(link, 'H', std::string_view(helloLine).substr(2)) || !MLFlush(link))
        return 0;
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    if (*line != helloLine)
        return link.fail(MLECONNECT);
    link.lines.pop_front();
    return 1;
}

int MLFlush(MLLink& link) {
    if (link.error != MLEOK)
        return 0;
    return sendAll(link) ? 1 : 0;
}

long MLError(const MLLink& link) {
    return link.error;
}

int MLClearError(MLLink& link) {
    // The failed read left its token in place; skipping the packet passes it.
    const bool recoverable =
        link.error == MLEGBAD || link.error == MLEPSEQ || link.error == MLETOOLONG;
    if (link.error == MLEPSEQ) {
        link.stringOpen = false;
        link.stringPieces.clear();
    }
    if (recoverable)
        link.error = MLEOK;
    return link.error == MLEOK ? 1 : 0;
}

int MLPutFunction(MLLink& link, std::string_view head, long argc) {
    if (argc < 0)
        return link.fail(MLEPSEQ);
    return putLine(link, 'F', std::to_string(argc)) && MLPutSymbol(link, head);
}

int MLPutString(MLLink& link, std::string_view s) {
    std::string text;
    escapeInto(text, s);
    return putLine(link, 'S', text);
}

int MLPutInteger(MLLink& link, int i) {
    return putLine(link, 'I', std::to_string(i));
}

int MLPutReal(MLLink& link, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return putLine(link, 'R', buf);
}

int MLPutSymbol(MLLink& link, std::string_view name) {
    if (name.empty() || name.find_first_of(" \n\r\t") != std::string_view::npos)
        return link.fail(MLEPSEQ);
    return putLine(link, 'Y', name);
}

int MLPutNext(MLLink& link, int type) {
    if (link.error != MLEOK)
        return 0;
    if (type != MLTKSTR || link.stringOpen)
        return link.fail(MLEPSEQ);
    link.stringOpen = true;
    link.stringPieces.clear();
    return 1;
}

int MLPut8BitCharacters(MLLink& link, long remaining, std::span<const unsigned char> bytes) {
    if (link.error != MLEOK)
        return 0;
    if (!link.stringOpen || remaining < 0)
        return link.fail(MLEPSEQ);
    link.stringPieces.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (remaining > 0)
        return 1;
    link.stringOpen = false;
    const std::string s = std::move(link.stringPieces);
    link.stringPieces.clear();
    return MLPutString(link, s);
}

int MLEndPacket(MLLink& link) {
    return putLine(link, 'E', {});
}

int MLPutMessage(MLLink& link, int message) {
    return putLine(link, 'M', std::to_string(message) + " 0");
}

int MLNewPacket(MLLink& link) {
    while (!link.atBoundary) {
        if (peekLine(link) == nullptr)
            return 0;
        popLine(link);
    }
    return 1;
}

int MLNextPacket(MLLink& link) {
    if (!MLNewPacket(link))
        return 0;
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    if ((*line)[0] != 'F') {
        popLine(link);
        return ILLEGALPKT;
    }
    popLine(link);
    std::string head;
    if (!takeToken(link, 'Y', head)) {
        MLClearError(link);
        return ILLEGALPKT;
    }
    if (head == "CallPacket")
        return CALLPKT;
    if (head == "EvaluatePacket")
        return EVALUATEPKT;
    if (head == "ReturnPacket")
        return RETURNPKT;
    if (head == "SuspendPacket")
        return SUSPENDPKT;
    if (head == "ResumePacket")
        return RESUMEPKT;
    return ILLEGALPKT;
}

int MLGetNext(MLLink& link) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return MLTKERR;
    switch ((*line)[0]) {
    case 'I':
        return MLTKINT;
    case 'R':
        return MLTKREAL;
    case 'S':
        return MLTKSTR;
    case 'Y':
        return MLTKSYM;
    case 'F':
        return MLTKFUNC;
    case 'E':
        return MLTKEND;
    case '\n':
        link.fail(MLETOOLONG);
        return MLTKERR; // overlongLine
    default:
        link.fail(MLEGSEQ);
        return MLTKERR;
    }
}

int MLGetInteger(MLLink& link, int* i) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    int value = 0;
    if ((*line)[0] != 'I')
        return refuse(link, *line);
    if (!parseNumber(payload(*line), value))
        return link.fail(MLEGBAD);
    popLine(link);
    *i = value;
    return 1;
}

int MLGetReal(MLLink& link, double* x) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    double value = 0;
    if ((*line)[0] != 'R' && (*line)[0] != 'I')
        return refuse(link, *line);
    if (!parseNumber(payload(*line), value))
        return link.fail(MLEGBAD);
    popLine(link);
    *x = value;
    return 1;
}

int MLGetString(MLLink& link, std::string* s) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    if ((*line)[0] != 'S')
        return refuse(link, *line);
    if (!unescape(payload(*line), *s))
        return link.fail(MLEGSEQ);
    popLine(link);
    return 1;
}

int MLGetSymbol(MLLink& link, std::string* name) {
    return takeToken(link, 'Y', *name) ? 1 : 0;
}

int MLGetArgCount(MLLink& link, long* argc) {
    const std::string* line = peekLine(link);
    if (line == nullptr)
        return 0;
    long n = 0;
    if ((*line)[0] != 'F')
        return refuse(link, *line);
    if (!parseCount(payload(*line), n))
        return link.fail(MLEGBAD);
    popLine(link);
    *argc = n;
    return 1;
}

int MLCheckFunction(MLLink& link, std::string_view head, long* argc) {
    long n = 0;
    std::string name;
    if (!MLGetArgCount(link, &n))
        return 0;
    if (MLGetNext(link) != MLTKSYM)
        return link.fail(MLEGBAD);
    if (!MLGetSymbol(link, &name))
        return 0;
    if (name != head)
        return link.fail(MLEGBAD);
    *argc = n;
    return 1;
}

int MLGetIntegerList(MLLink& link, std::span<const int>* list) {
    long n = 0;
    if (!MLCheckFunction(link, "List", &n))
        return 0;
    link.intList.clear();
    for (long k = 0; k < n; ++k) {
        int v = 0;
        if (!MLGetInteger(link, &v))
            return 0;
        link.intList.push_back(v);
    }
    *list = std::span<const int>(link.intList);
    return 1;
}

void MLDisownIntegerList(MLLink& link, std::span<const int>) {
    link.intList.clear();
    link.intList.shrink_to_fit();
}

int MLTransferExpression(MLLink& dest, MLLink& src) {
    // Tokens still to copy: one expression, and for every function its head
    // and its arguments.
    long pending = 1;
    while (pending > 0) {
        // Each token is read as its reader would read it and written anew, so
        // a malformed token is refused rather than passed on.
        const std::string* line = peekLine(src);
        if (line == nullptr)
            return 0;
        const std::string_view text = payload(*line);
        long n = 0;
        int i = 0;
        double x = 0;
        std::string s;
        int put = 0;
        switch ((*line)[0]) {
        case 'F':
            if (!parseCount(text, n))
                return src.fail(MLEGSEQ);
            pending += n + 1;
            put = putLine(dest, 'F', std::to_string(n));
            break;
        case 'I':
            if (!parseNumber(text, i))
                return src.fail(MLEGSEQ);
            put = MLPutInteger(dest, i);
            break;
        case 'R':
            if (!parseNumber(text, x))
                return src.fail(MLEGSEQ);
            put = MLPutReal(dest, x);
            break;
        case 'S':
            if (!unescape(text, s))
                return src.fail(MLEGSEQ);
            put = MLPutString(dest, s);
            break;
        case 'Y':
            if (text.empty() || text.find_first_of(" \n\r\t") != std::string_view::npos)
                return src.fail(MLEGSEQ);
            put = MLPutSymbol(dest, text);
            break;
        default:
            return refuse(src, *line);
        }
        if (!put)
            return 0;
        popLine(src);
        --pending;
    }
    return 1;
}

int MLReady(MLLink& link) {
    if (link.error != MLEOK)
        return 0;
    while (!link.eof && receive(link, false)) {
    }
    if (link.error != MLEOK)
        return 0;
    for (auto it = link.lines.begin(); it != link.lines.end();) {
        if (!it->empty() && (*it)[0] == 'M') {
            const std::string line = std::move(*it);
            it = link.lines.erase(it);
            deliver(link, line);
        } else {
            ++it;
        }
    }
    // After the end of the stream no receive looks at the descriptor again,
    // so ask it whether the other side has gone since.
    if (link.eof && !link.hungUp && link.fd >= 0) {
        pollfd p{link.fd, 0, 0};
        const timespec now{0, 0};
        if (::ppoll(&p, 1, &now, link.waitMask ? &*link.waitMask : nullptr) > 0 &&
            (p.revents & (POLLHUP | POLLERR)) != 0)
            link.hungUp = true;
    }
    if (link.hungUp)
        return link.fail(MLEDEAD);
    return link.lines.empty() ? 0 : 1;
}
