// The GP entry point of cplxshrink.
//
// GP prototype "LGGGL": reduce_s_complex(N, counts, entry_lists, entry_counts, flags)
// returns [generators left, reduced maps].
//
// PARI reports errors by longjmp, which skips C++ destructors, so this frame keeps
// no C++ objects: the reduction itself runs in run_reduction, which returns its
// failure as a value, and the working state is released before pari_err is called.
// The only PARI calls that can raise are the allocations of matr2pari (stack
// overflow); they run under a PARI catch that releases the state and re-raises.
// Interrupts are held back while the store is being changed, since a longjmp out
// of the middle of a list update or a malloc would corrupt the heap.
#include <pari/pari.h>

#include <csignal>

#include "plugins/cplxshrink/reduce.h"

using namespace cplxshrink;

namespace {

GEN build_result() {
    pari_CATCH(CATCH_ALL) {
        release_state();
        pari_err(0, pari_err_last());
    }
    pari_TRY {
        GEN result = matr2pari();
        pari_CATCH_reset();
        return result;
    }
    pari_ENDCATCH;
    return nullptr; // not reached: both branches above leave the function
}

} // namespace

extern "C" GEN reduce_s_complex(long n, GEN counts, GEN lists, GEN entry_counts, long flags) {
    const pari_sp av = avma;
    PhaseResult phase;
    // The interrupt block of BLOCK_SIGINT_START/END, with the state released before
    // an interrupt that arrived meanwhile is delivered.
    const int block = PARI_SIGINT_block;
    PARI_SIGINT_block = 1;
    MT_SIGINT_BLOCK(block);
    phase = run_reduction(n, counts, lists, entry_counts, flags);
    PARI_SIGINT_block = block;
    MT_SIGINT_UNBLOCK(block);
    if (!block && PARI_SIGINT_pending) {
        release_state();
        const int sig = PARI_SIGINT_pending;
        PARI_SIGINT_pending = 0;
        raise(sig);
        // The handler normally leaves by longjmp; if it returned, the state is gone.
        pari_err(e_MISC, "%s", "reduce_s_complex: interrupted");
    }
    if (phase.outcome == Outcome::Done) {
        GEN result = build_result();
        release_state();
        return gerepileupto(av, result);
    }
    release_state();
    if (phase.outcome == Outcome::Overflow)
        pari_err_OVERFLOW("t_INT-->long");
    pari_err(e_MISC, "%s", phase.message);
    return nullptr; // not reached
}
