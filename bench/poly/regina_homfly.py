# Times Regina's homflyLM on PD codes:  regina-python regina_homfly.py <alg> <file.pd | census.tsv>
# alg: backtrack or treewidth.  Prints the seconds spent inside homflyLM for all the
# codes of the file.  Short runs are repeated (fresh Link objects each time, since a
# Link keeps its polynomial once computed) until they have taken 0.3 s, and the mean
# is printed, as polytime does for poly.
import re
import sys
import time
import regina

alg = {"backtrack": regina.ALG_BACKTRACK, "treewidth": regina.ALG_TREEWIDTH}[sys.argv[1]]
path = sys.argv[2]
codes = []
if path.endswith(".tsv"):
    with open(path) as f:
        next(f)
        for line in f:
            pd = line.split("\t")[3]
            codes.append([[int(v) for v in x] for x in re.findall(r"X\[(\d+),(\d+),(\d+),(\d+)\]", pd)])
else:
    with open(path) as f:
        codes.append(eval(f.read()))
total = 0.0
runs = 0
while total < 0.3 and runs < 1000:
    links = [regina.Link.fromPD(c) for c in codes]
    start = time.perf_counter()
    for link in links:
        link.homflyLM(alg)
    total += time.perf_counter() - start
    runs += 1
print(f"{total / runs:.6f}")
