\\ The reduction keeps the homology: random sparse complexes with known homology,
\\ built as direct sums of Z (free), Z --1--> Z (acyclic) and Z --t--> Z (Z/t),
\\ then disguised by unimodular changes of basis (d_k <- d_k E, d_{k-1} <- E^-1 d_{k-1},
\\ which keeps d o d = 0).  Homology from matsnf of the input maps and of the
\\ reduced maps must both equal the known one, and the reduced maps must compose to 0.
read("@LIBDIR@/cplxshrink.gp");
setrand(20261231);

\\ Torsion orders as sorted invariant factors (Z/2 + Z/3 is Z/6).
invariants(v) = vecsort(select(x -> x > 1, abs(matsnf(matdiagonal(v)))));

\\ H_k = ker d_k / im d_{k-1} as [free rank, invariant factors > 1].
homology(dims, D) =
{
  my(N = #dims, rk = vector(N), tors = vector(N, k, []));
  for (k = 1, N - 1,
    if (type(D[k]) == "t_MAT",
      my(s = matsnf(D[k]));
      rk[k] = #select(x -> x != 0, s);
      tors[k + 1] = invariants(select(x -> abs(x) > 1, s))));
  vector(N, k, [dims[k] - rk[k] - if (k > 1, rk[k - 1], 0), tors[k]]);
}

\\ A random complex with N groups; returns [dims, dense maps, known homology].
random_complex(N) =
{
  my(dims = vector(N), pieces = List(), H = vector(N, k, [0, []]));
  for (p = 1, 6 + random(10),
    my(k = random(N) + 1, kind = random(5));
    if (kind == 0 || k == N,
      dims[k]++; H[k][1]++,
      my(t = if (kind == 1, 2 + random(4), if (random(2), 1, -1)));
      dims[k]++; dims[k + 1]++;
      listput(pieces, [k, dims[k], dims[k + 1], t]);
      if (abs(t) > 1, H[k + 1][2] = concat(H[k + 1][2], [t]))));
  for (k = 1, N, H[k][2] = invariants(H[k][2]));
  my(D = vector(N - 1, k, matrix(dims[k + 1], dims[k])));
  for (i = 1, #pieces, my([k, c, r, t] = pieces[i]); D[k][r, c] = t);
  \\ Changes of basis: in group k, generator x += s * generator y.
  for (step = 1, 2 * vecsum(dims),
    my(k = random(N) + 1, s = if (random(2), 1, -1));
    if (dims[k] < 2, next);
    my(x = random(dims[k]) + 1, y = random(dims[k]) + 1);
    if (x == y, next);
    \\ New basis vector e'_y = e_y + s e_x: column y of d_k gains s * column x,
    \\ and row x of d_{k-1} loses s * row y.
    if (k < N, D[k][, y] += s * D[k][, x]);
    if (k > 1, D[k - 1][x, ] -= s * D[k - 1][y, ]));
  [dims, D, H];
}

\\ Entry lists in a mixture of the accepted forms.
entries(M) =
{
  my(L = List());
  for (c = 1, #M, for (r = 1, #M[, 1],
    my(v = M[r, c]);
    if (v == 0, next);
    my(form = random(3));
    if (abs(v) == 1 && form == 0, listput(L, [r, v * c]),
        abs(v) == 1 && form == 1, listput(L, v * (r + c * 2^64)),
        listput(L, [r, c, v]))));
  Vec(L);
}

check(trial, N, flags) =
{
  my([dims, D, H] = random_complex(N));
  my(lists = vector(N - 1, k, entries(D[k])));
  my(R = reduce_s_complex(N, dims, lists, apply(x -> #x, lists), flags));
  my(dd = 1);
  for (k = 1, N - 2,
    if (type(R[2][k]) == "t_MAT" && type(R[2][k + 1]) == "t_MAT",
      dd = dd && R[2][k + 1] * R[2][k] == 0));
  my(before = homology(dims, D), after = homology(R[1], R[2]));
  printf("trial %d: N=%d flags=%d input %s, reduced %s, d o d = 0: %s\n",
         trial, N, flags, if (before == H, "agrees", before), if (after == H, "agrees", after),
         if (dd, "yes", "no"));
}

for (trial = 1, 30, check(trial, 2 + random(4), 1 + random(3)))
