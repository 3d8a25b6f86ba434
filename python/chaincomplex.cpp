// reduce_chain_complex(counts, maps, flags): cplxshrink's reduction of a chain complex
// C_0 -> C_1 -> ... -> C_{N-1}, with the maps given as Python matrices.
//
// The reducer reads PARI objects and leaves its result as one, so the call runs on a
// PARI stack of the calling thread: every thread gets a PARI thread of its own on its
// first call (PariHost below), closed when the thread ends.  PARI is started without its
// signal handlers and without taking over GMP's allocator, which the other cores use.
// The reducer keeps its state per thread as well (reduce.h), so threads run in parallel.
//
// PARI raises errors by longjmp, which skips C++ destructors: the frame under pari_CATCH
// (onStack) builds no C++ object, and everything it fills is owned by its caller.
#include "python/bindings.h"

// pybind11 first: PARI defines macros (concat, ...) that its headers use as names.
#include <pybind11/stl.h>

#include <pari/pari.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "plugins/cplxshrink/reduce.h"

namespace knotpy {
namespace {

// One entry of a map: row, column (both from 1, as the reducer counts) and value.
using Entry = std::array<long, 3>;

struct ComplexInput {
    std::vector<long> counts;
    std::vector<std::vector<Entry>> maps; // maps[k]: the entries of d_k
    long flags = 3;
};

struct ComplexOutput {
    std::vector<long> counts;
    // maps[k]: d_k as rows (one per generator of C_{k+1} left), empty when either group
    // is empty.
    std::vector<std::vector<std::vector<long>>> maps;
};

constexpr std::size_t pariStack = std::size_t{1} << 20;
constexpr std::size_t pariStackLimit = std::size_t{1} << 32;

// This thread's PARI thread: a stack of its own, closed when the thread ends.
struct PariThread {
    pari_thread data{};
    bool started = false;
    PariThread() = default;
    PariThread(const PariThread&) = delete;
    PariThread& operator=(const PariThread&) = delete;
    ~PariThread() {
        if (started) {
            pari_thread_close();
            pari_thread_free(&data);
        }
    }
};

// PARI makes a thread's stack on a thread where PARI runs already (pari_thread_valloc
// copies that thread's state for the new one).  No Python thread is sure to outlive the
// others, so PARI runs on a host thread of its own, started on the first call, that
// does nothing but make the stacks the calling threads ask for.  It waits on semaphores,
// which need no destruction: the host is never joined and blocks until the process ends.
struct PariHost {
    std::mutex requestLock; // one request at a time
    std::binary_semaphore ready{0};
    std::binary_semaphore requested{0};
    std::binary_semaphore made{0};
    pari_thread* request = nullptr;

    void serve() {
        pari_init_opts(pariStack, 0, INIT_DFTm | INIT_noPRIMEm | INIT_noINTGMPm);
        paristack_setsize(pariStack, pariStackLimit);
        ready.release();
        for (;;) {
            requested.acquire();
            pari_thread_valloc(request, pariStack, pariStackLimit, nullptr);
            made.release();
        }
    }
    void make(pari_thread& t) {
        const std::lock_guard lock(requestLock);
        request = &t;
        requested.release();
        made.acquire();
    }
};

PariHost pariHost;
std::once_flag pariStarted;
thread_local PariThread pariThread;

void readyPari() {
    std::call_once(pariStarted, [] {
        std::thread([] { pariHost.serve(); }).detach();
        pariHost.ready.acquire();
    });
    if (!pariThread.started) {
        pariHost.make(pariThread.data);
        pari_thread_start(&pariThread.data);
        pariThread.started = true;
    }
}

// The input as the reducer reads it: counts, entry lists of [row, column, value] and
// entry counts.  PARI allocations only.
GEN vectorOfCounts(const std::vector<long>& v) {
    GEN x = cgetg(static_cast<long>(v.size()) + 1, t_VEC);
    for (std::size_t i = 0; i < v.size(); ++i)
        gel(x, static_cast<long>(i) + 1) = stoi(v[i]);
    return x;
}

// Reads the reducer's result [gens, maps] into `out`.
void readResult(GEN result, ComplexOutput& out) {
    GEN gens = gel(result, 1), maps = gel(result, 2);
    for (long k = 1; k < lg(gens); ++k)
        out.counts.push_back(itos(gel(gens, k)));
    for (long k = 1; k < lg(maps); ++k) {
        std::vector<std::vector<long>>& rows = out.maps.emplace_back();
        GEN mat = gel(maps, k);
        if (typ(mat) != t_MAT || lg(mat) < 2)
            continue;
        const long ncols = lg(mat) - 1, nrows = lg(gel(mat, 1)) - 1;
        rows.assign(static_cast<std::size_t>(nrows),
                    std::vector<long>(static_cast<std::size_t>(ncols), 0));
        for (long c = 1; c <= ncols; ++c)
            for (long r = 1; r <= nrows; ++r)
                rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] =
                    itos(gcoeff(mat, r, c));
    }
}

// The reduction on this thread's PARI stack; an empty text, or the failure's message.
void onStack(const ComplexInput& in, ComplexOutput& out, std::string& failure) {
    GEN lists = cgetg(static_cast<long>(in.maps.size()) + 1, t_VEC);
    GEN sizes = cgetg(static_cast<long>(in.maps.size()) + 1, t_VEC);
    for (std::size_t k = 0; k < in.maps.size(); ++k) {
        const std::vector<Entry>& entries = in.maps[k];
        GEN list = cgetg(static_cast<long>(entries.size()) + 1, t_VEC);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            GEN entry = cgetg(4, t_VEC);
            for (long p = 0; p < 3; ++p)
                gel(entry, p + 1) = stoi(entries[e][static_cast<std::size_t>(p)]);
            gel(list, static_cast<long>(e) + 1) = entry;
        }
        gel(lists, static_cast<long>(k) + 1) = list;
        gel(sizes, static_cast<long>(k) + 1) = stoi(static_cast<long>(entries.size()));
    }
    const auto n = static_cast<long>(in.counts.size());
    const cplxshrink::PhaseResult phase =
        cplxshrink::run_reduction(n, vectorOfCounts(in.counts), lists, sizes, in.flags);
    if (phase.outcome == cplxshrink::Outcome::Overflow)
        failure = "reduce_s_complex: an integer lies outside the machine's integers";
    else if (phase.outcome == cplxshrink::Outcome::Failed)
        failure = phase.message;
    else
        readResult(cplxshrink::matr2pari(), out);
}

// onStack under a PARI catch; the stack and the reducer's state are released either way.
void reduceComplex(const ComplexInput& in, ComplexOutput& out, std::string& failure) {
    readyPari();
    const pari_sp av = avma;
    pari_CATCH(CATCH_ALL) {
        char* text = pari_err2str(pari_err_last());
        failure = text;
        pari_free(text);
    }
    pari_TRY {
        onStack(in, out, failure);
    }
    pari_ENDCATCH;
    cplxshrink::release_state();
    set_avma(av);
}

// Map k (d_k, counts[k+1] x counts[k]) from a dense list of rows or from a dict
// {(row, column): value} (rows and columns from 0).
std::vector<Entry> mapEntries(py::handle map) {
    std::vector<Entry> entries;
    constexpr std::string_view fn = "reduce_chain_complex";
    if (py::isinstance<py::dict>(map)) {
        for (auto [key, value] : map.cast<py::dict>()) {
            const auto at = key.cast<py::tuple>();
            if (at.size() != 2)
                throw py::value_error("reduce_chain_complex: a key is no (row, column) pair");
            const std::int64_t v = toInt64(value, fn);
            if (v != 0)
                entries.push_back({toInt64(at[0], fn) + 1, toInt64(at[1], fn) + 1, v});
        }
        return entries;
    }
    long r = 0;
    for (py::handle row : py::iter(map)) {
        ++r;
        long c = 0;
        for (py::handle value : py::iter(row)) {
            ++c;
            const std::int64_t v = toInt64(value, fn);
            if (v != 0)
                entries.push_back({r, c, v});
        }
    }
    return entries;
}

py::dict reduceChainComplex(py::handle counts, py::handle maps, long flags) {
    ComplexInput in;
    for (py::handle c : py::iter(counts))
        in.counts.push_back(toInt64(c, "reduce_chain_complex"));
    for (py::handle map : py::iter(maps))
        in.maps.push_back(mapEntries(map));
    in.flags = flags;
    ComplexOutput out;
    std::string failure;
    {
        const py::gil_scoped_release unlocked;
        reduceComplex(in, out, failure);
    }
    if (!failure.empty())
        throw py::value_error(failure);
    py::list outMaps;
    for (const auto& rows : out.maps)
        outMaps.append(py::cast(rows));
    py::dict result;
    result["counts"] = py::cast(out.counts);
    result["maps"] = outMaps;
    return result;
}

} // namespace

void bindChainComplex(py::module_& m) {
    m.def("reduce_chain_complex", &reduceChainComplex, py::arg("counts"), py::arg("maps"),
          py::arg("flags") = 3,
          "cplxshrink's reduction of the chain complex C_0 -> ... -> C_{N-1}: counts[k] "
          "generators in C_k, maps[k] the map d_k: C_k -> C_{k+1} as a list of counts[k+1] "
          "rows of counts[k] integers, or as a dict {(row, column): value} of its nonzero "
          "entries (rows and columns from 0).  flags: 1 forward passes, 2 backward, 3 both, "
          "0 none.  A dict: 'counts' (generators left per group, 0 for groups that take no "
          "part) and 'maps' (each reduced d_k as a list of rows, [] when either group is "
          "empty).");
}

} // namespace knotpy
