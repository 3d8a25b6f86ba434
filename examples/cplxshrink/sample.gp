read("@LIBDIR@/cplxshrink.gp");
\\ The boundary complex of a triangle: C_0 = 1 face, C_1 = 3 edges, C_2 = 3 vertices.
\\ The face is e1 + e2 + e3; e1 = v2 - v1, e2 = v3 - v2, e3 = v1 - v3.  H = 0, 0, Z.
reduce_s_complex(3, [1, 3, 3], [[[1, 1], [2, 1], [3, 1]], [[1, -1], [2, 1], [2, -2], [3, 2], [1, 3], [3, -3]]], [3, 6], 3)
\\ Z --2--> Z: no unit entry, nothing cancels, and Z/2 stays.
reduce_s_complex(2, [1, 1], [[[1, 1, 2]]], [1], 3)
\\ Entries as a Vecsmall of (row, signed column) pairs: d_0 = [1 -1], one pair cancels.
reduce_s_complex(2, [2, 1], [Vecsmall([1, 1, 1, -2])], [2], 1)
