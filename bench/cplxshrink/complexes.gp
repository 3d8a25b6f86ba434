\\ Cellular chain complexes of cubical tori for timing reduce_s_complex.
\\ Groups run from the top cells down (C_0 = top cells, ..., vertices last), so
\\ d_k: C_k -> C_{k+1} is the boundary map.  Cells at point q = (x, y, z) on an
\\ n-periodic grid: vertex q, edge E(d, q) from q to q + e_d, face F(t, q) spanned
\\ by the directions of type t, cube q.  The boundary of a cube is
\\ sum_i (-1)^i (face without i at q + e_i - face without i at q), likewise for faces.
\\ Entry lists are Vecsmall pairs (row, +-column).


idx(n, x, y, z) = 1 + (x % n) + n * (y % n) + n^2 * (z % n);

\\ 2-torus: [counts, lists, entry counts]; C_0 faces, C_1 edges, C_2 vertices.
torus2(n) =
{
  my(n2 = n^2, L0 = vectorsmall(8 * n2), L1 = vectorsmall(8 * n2), a = 0, b = 0);
  for (y = 0, n - 1, for (x = 0, n - 1,
    my(q = idx(n, x, y, 0), qx = idx(n, x + 1, y, 0), qy = idx(n, x, y + 1, 0));
    \\ face (x, y) at q: E(1, q + e_x) - E(1, q) - E(0, q + e_y) + E(0, q)
    my(f = [n2 + qx, q, n2 + q, -q, qy, -q, q, q]);
    for (i = 1, 8, L0[a++] = f[i]);
    \\ edges at q: v(q + e_d) - v(q)
    my(e = [qx, q, q, -q, qy, n2 + q, q, -(n2 + q)]);
    for (i = 1, 8, L1[b++] = e[i])));
  [[n2, 2 * n2, n2], [L0, L1], [4 * n2, 4 * n2]];
}

\\ 3-torus: C_0 cubes, C_1 faces, C_2 edges, C_3 vertices.
\\ Face types: 0 = (x, y), 1 = (x, z), 2 = (y, z).
torus3(n) =
{
  my(n3 = n^3, L0 = vectorsmall(12 * n3), L1 = vectorsmall(24 * n3), L2 = vectorsmall(12 * n3));
  my(a = 0, b = 0, c = 0);
  for (z = 0, n - 1, for (y = 0, n - 1, for (x = 0, n - 1,
    my(q = idx(n, x, y, z), qx = idx(n, x + 1, y, z), qy = idx(n, x, y + 1, z), qz = idx(n, x, y, z + 1));
    \\ cube: +F(2, q+e_x) - F(2, q) - F(1, q+e_y) + F(1, q) + F(0, q+e_z) - F(0, q)
    my(u = [2 * n3 + qx, q, 2 * n3 + q, -q, n3 + qy, -q, n3 + q, q, qz, q, q, -q]);
    for (i = 1, 12, L0[a++] = u[i]);
    \\ faces (a, b) at q: E(b, q+e_a) - E(b, q) - E(a, q+e_b) + E(a, q)
    my(F = [[0, 1, 0, qx, qy], [0, 2, 1, qx, qz], [1, 2, 2, qy, qz]]);
    for (i = 1, 3,
      my(da = F[i][1], db = F[i][2], f = F[i][3] * n3 + q, qa = F[i][4], qb = F[i][5]);
      my(w = [db * n3 + qa, f, db * n3 + q, -f, da * n3 + qb, -f, da * n3 + q, f]);
      for (j = 1, 8, L1[b++] = w[j]));
    \\ edges at q: v(q + e_d) - v(q)
    my(Q = [qx, qy, qz]);
    for (d = 0, 2, L2[c++] = Q[d + 1]; L2[c++] = d * n3 + q; L2[c++] = q; L2[c++] = -(d * n3 + q)))));
  [[n3, 3 * n3, 3 * n3, n3], [L0, L1, L2], [6 * n3, 12 * n3, 6 * n3]];
}

\\ The dense matrix of one map.
dense(L, count, rows, cols) =
{
  my(M = matrix(rows, cols));
  for (e = 1, count, my(r = L[2 * e - 1], s = L[2 * e]); M[r, abs(s)] += sign(s));
  M;
}

\\ H_k as [free rank, torsion] from matsnf of the maps.
homology(dims, D) =
{
  my(N = #dims, rk = vector(N), tors = vector(N, k, []));
  for (k = 1, N - 1, if (type(D[k]) == "t_MAT" && #D[k] && #D[k][, 1],
    my(s = matsnf(D[k])); rk[k] = #select(x -> x != 0, s);
    tors[k + 1] = select(x -> abs(x) > 1, s)));
  vector(N, k, [dims[k] - rk[k] - if (k > 1, rk[k - 1], 0), tors[k]]);
}

\\ Times reduce_s_complex (flags 3) on complex C, repeating it for at least 0.2
\\ seconds of wall time; returns [seconds per call, result].
time_reduce(C) =
{
  my(reps = 0, t = getwalltime(), R);
  until (getwalltime() - t >= 200, R = reduce_s_complex(#C[1], C[1], C[2], C[3], 3); reps++);
  [(getwalltime() - t) / 1000. / reps, R];
}

\\ Times matsnf on every dense map of C, giving up after `limit` seconds.
time_dense(C, limit) =
{
  my(N = #C[1], D = vector(N - 1, k, dense(C[2][k], C[3][k], C[1][k + 1], C[1][k])));
  my(t = getwalltime(), r = iferr(alarm(limit, homology(C[1], D)), E, 0));
  if (r === 0 || type(r) == "t_ERROR", -1, (getwalltime() - t) / 1000.);
}

\\ The sparse table: 3-tori of the given sizes.
bench_sparse(sizes) =
{
  print("Sparse reduction of the 3-torus (homology Z, Z^3, Z^3, Z):");
  printf("%5s %10s %10s %10s %16s\n", "n", "max gens", "entries", "seconds", "generators left");
  foreach(sizes, n,
    my(C = torus3(n), r = time_reduce(C));
    printf("%5d %10d %10d %10.4f %16s\n", n, vecmax(C[1]), vecsum(C[3]), r[1], r[2][1]));
}

\\ The comparison table: 2-tori, sparse reduction against dense matsnf.
bench_dense(sizes, limit) =
{
  print("Sparse reduction against dense matsnf, 2-torus (homology Z, Z^2, Z):");
  printf("%5s %10s %10s %12s %12s %10s\n", "n", "max gens", "entries", "sparse s", "dense s", "ratio");
  foreach(sizes, n,
    my(C = torus2(n), r = time_reduce(C), d = time_dense(C, limit));
    my(h = homology(r[2][1], r[2][2]));
    if (h != [[1, []], [2, []], [1, []]], error("wrong homology ", h));
    printf("%5d %10d %10d %12.6f %12s %10s\n", n, vecmax(C[1]), vecsum(C[3]), r[1],
           if (d < 0, Str("> ", limit), Strprintf("%.2f", d)),
           if (d < 0, "-", Strprintf("%.0f", d / r[1]))));
}
