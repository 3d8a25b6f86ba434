# The peer's figures on the same diagrams as reducer_bench: Regina's greedy
# intelligentSimplify(), and its exhaustive route (intelligentSimplify, then
# simplifyExhaustive() repeated until it finds nothing smaller; one call stops
# at the first smaller diagram), each timed on a fresh copy of every diagram.
#
#   regina-python regina_peer.py table.tsv [limit]
#
# Prints one line per method:
#   method=M diagrams=N back=B share=S% seconds=T per_diagram_ms=P
import sys
import time

import regina

table = sys.argv[1]
limit = int(sys.argv[2]) if len(sys.argv) > 2 else 0
rows = []
with open(table) as f:
    for line in f:
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "name" or len(parts) < 3:
            continue
        rows.append((int(parts[1]), " ".join(parts[2].split()[2:])))
if limit:
    rows = rows[:limit]
links = [(c, regina.Link.fromDT(dt)) for c, dt in rows]

def exhaustive(L):
    L.intelligentSimplify()
    while L.simplifyExhaustive():
        pass


for method in ("intelligentSimplify", "exhaustive"):
    back = 0
    total = 0.0
    for c, base in links:
        L = regina.Link(base)
        t0 = time.perf_counter()
        if method == "exhaustive":
            exhaustive(L)
        else:
            L.intelligentSimplify()
        total += time.perf_counter() - t0
        if L.size() == c:
            back += 1
    n = len(links)
    print("method=%s diagrams=%d back=%d share=%.1f%% seconds=%.3f per_diagram_ms=%.3f"
          % (method, n, back, 100.0 * back / n, total, 1000.0 * total / n))
