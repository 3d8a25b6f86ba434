\\ reduce_s_complex on GP's worker threads: parapply over many calls of different
\\ complexes gives exactly what apply gives, errors raised inside the workers
\\ included, so no call sees another's working state, store cells or message.
\\ The thread count is fixed so that the output does not depend on the machine.
read("@LIBDIR@/cplxshrink.gp");
default(nbthreads, 15);

\\ The cellular chain complex of the n x n square torus, faces -> edges -> vertices,
\\ as [counts, d_0 entries, d_1 entries], each entry [row, column, value].
\\ Face (i, j) is bounded by h(i, j) + v(i+1, j) - h(i, j+1) - v(i, j), where the
\\ edge h(i, j) runs from vertex (i, j) to (i+1, j) and v(i, j) to (i, j+1).
torus(n) =
{
  my(p(i, j) = (i % n) * n + j % n + 1, h = p, v(i, j) = n^2 + p(i, j));
  my(d0 = List(), d1 = List());
  for (i = 0, n - 1, for (j = 0, n - 1,
    my(f = p(i, j));
    listput(d0, [h(i, j), f, 1]); listput(d0, [v(i + 1, j), f, 1]);
    listput(d0, [h(i, j + 1), f, -1]); listput(d0, [v(i, j), f, -1]);
    listput(d1, [p(i + 1, j), h(i, j), 1]); listput(d1, [p(i, j), h(i, j), -1]);
    listput(d1, [p(i, j + 1), v(i, j), 1]); listput(d1, [p(i, j), v(i, j), -1])));
  [[n^2, 2 * n^2, n^2], Vec(d0), Vec(d1)];
}
\\ The same entries as Vecsmall pairs (row, column carrying the sign).
pairs(d) = Vecsmall(concat([[e[1], e[2] * e[3]] | e <- d]));

T = torus(8);
S = torus(5);
\\ [N, counts, lists, entry counts, flags]
{
cases = [
  [2, [1, 1], [[[1, 1, 2]]], [1], 3],
  [3, [1, 3, 3], [[[1, 1], [2, 1], [3, 1]], [[1, -1], [2, 1], [2, -2], [3, 2], [1, 3], [3, -3]]], [3, 6], 3],
  [3, T[1], [T[2], T[3]], [#T[2], #T[3]], 3],
  [3, S[1], [pairs(S[2]), pairs(S[3])], [#S[2], #S[3]], 1],
  [3, S[1], [S[2], S[3]], [#S[2], #S[3]], 2],
  [2, [2, 1], [[1 + 2^64, -(1 + 2 * 2^64)]], [2], 2],
  [2, [3, 2], [[[2, -3], [1, 1, 7]]], [2], 0],
  \\ Errors: an index out of range after a whole torus map was loaded, ...
  [3, T[1], [T[2], concat(T[3], [[1, 999]])], [#T[2], #T[3] + 1], 3],
  [2, [3, 2], [[[2, -3, 5]]], [1], 1],
  [2, [1, 1], [[[1, 1, 2^30]]], [1], 1],
  [4, [0, 2, 0, 3], [[], [], []], [0, 0, 0], 1],
  [2, [1, 1], [[[1, 2^70]]], [1], 1],
  [2, [1, 1], [["a"]], [1], 1],
  [2, [1, 1], [[[1, 1]]], [2], 1]];
}
run(c) = iferr(reduce_s_complex(c[1], c[2], c[3], c[4], c[5]), E, Str(E));

\\ Each case once, serially, for reference.
for (k = 1, #cases, print(k, ": ", run(cases[k])));
\\ 280 calls, the cases interleaved so that every worker meets several of them.
jobs = vector(20 * #cases, i, cases[(i - 1) % #cases + 1]);
serial = apply(run, jobs);
parapply(run, jobs) == serial
parapply(run, Vecrev(jobs)) == Vecrev(serial)
\\ The call that used to abort gp.
parapply(i -> reduce_s_complex(2, [1, 1], [[[1, 1, 2]]], [1], 3), vector(100, i, i)) == vector(100, i, [[1, 1], [Mat(2)]])
\\ Uncaught errors inside parapply reach the session with their text; it goes on.
parapply(i -> reduce_s_complex(2, [3, 2], [[[2, -3, 5]]], [1], 1), vector(100, i, i))
parapply(i -> reduce_s_complex(3, [2, 3, 2], [[], []], [1, 0], 3), vector(100, i, i))
run(cases[1])
