// The knotconv run over the records of a stream.
#include "knotconv/convert.h"

#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "jones/lines.h"

namespace knotconv {

// Without a requested input format the line itself decides. A ConvertError from detecting, reading
// or writing passes through to the caller, so no partial text is returned.
std::string convertCode(std::string_view code, const Request& request, std::string_view title) {
    const Format from = request.from ? *request.from : detectFormat(code);
    return writeCode(readCode(code, from), request.to, title);
}

int convertStream(std::istream& in, std::ostream& out, std::ostream& err, const Request& request,
                  std::string_view source) {
    int status = convertAllOk;
    std::string line;
    for (long long lineno = 1;; ++lineno) {
        const LineRead got = readline(in, line);
        if (got == LineRead::End)
            break;
        const std::string where = std::string(request.program) + ": " +
                                  (source.empty() ? std::string() : std::string(source) + ": ") +
                                  "line " + std::to_string(lineno) + ": ";
        if (got == LineRead::TooLong) {
            skipline(in);
            err << where << "the line is longer than " << maxlinebytes << " bytes\n";
            status = convertFailed;
            continue;
        }
        BatchRecord record;
        if (!splitrecord(line, lineno, record))
            continue;
        try {
            // The whole conversion finishes before anything goes to `out`, so a record that throws
            // leaves neither its id nor half a line behind.
            const std::string text = convertCode(record.code, request, record.id);
            // A poly block already carries the id as its title line, handed over as record.id
            // above, so the batch prefix would repeat it.
            if (request.batch && request.to != Format::Poly)
                out << record.id << '\t';
            out << text << '\n';
            if (request.to == Format::Poly)
                out << '\n';
        } catch (const ConvertError& e) {
            // ConvertError and std::bad_alloc both derive from std::exception, so their handlers
            // must stay ahead of the general one, or a plain defect in a code would be reported as
            // an internal error.
            err << where << e.what() << '\n';
            status = convertFailed;
        } catch (const std::bad_alloc&) {
            err << where << "out of memory\n";
            status = convertFailed;
        } catch (const std::exception& e) {
            err << where << "internal error: " << e.what() << '\n';
            status = convertFailed;
        }
        // A failed output ends the run at once and its status replaces an earlier convertFailed,
        // since converting further records could deliver nothing.
        if (!out)
            return convertTrouble;
    }
    return status;
}

} // namespace knotconv
