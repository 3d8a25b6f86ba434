# Times Regina's homflyLM on PD codes:  regina-python regina_homfly.py <alg> <file.pd | census.tsv>
# alg: backtrack or treewidth.  Prints the seconds spent inside homflyLM.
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
links = [regina.Link.fromPD(c) for c in codes]
start = time.time()
for link in links:
    link.homflyLM(alg)
print(f"{time.time() - start:.3f}")
