\\ reduce_s_complex on small complexes whose reduction is worked out by hand.
read("@LIBDIR@/cplxshrink.gp");
\\ All counts 0: two vectors of zeros; the entry lists are never read.
reduce_s_complex(3, [0, 0, 0], [], [], 3)
\\ One unit entry: the pair cancels.
reduce_s_complex(2, [1, 1], [[[1, 1]]], [1], 1)
\\ The entry 2 is no unit: nothing cancels, Z/2 stays.
reduce_s_complex(2, [1, 1], [[[1, 1, 2]]], [1], 1)
\\ d_0 = [1 1]: column 1 -= column 2, then generator 2 of C_0 cancels; forward and backward agree.
reduce_s_complex(2, [2, 1], [[[1, 1], [1, 2]]], [2], 1)
reduce_s_complex(2, [2, 1], [[[1, 1], [1, 2]]], [2], 2)
\\ No flag bit: the complex comes back unreduced; [2, -3] is -1 at row 2, column 3.
reduce_s_complex(2, [3, 2], [[[2, -3], [1, 1, 7]]], [2], 0)
\\ A Vecsmall of (row, signed column) pairs.
reduce_s_complex(2, [2, 1], [Vecsmall([1, -2])], [1], 0)
\\ Packed integers +-(row + column * 2^64): -1 at (2, 1) and +1 at (3, 2).
reduce_s_complex(2, [2, 3], [[-(2 + 1 * 2^64), 3 + 2 * 2^64]], [2], 0)
\\ Only the first count entries are read.
reduce_s_complex(2, [1, 1], [[[1, 1, 5], [1, 1]]], [1], 3)
\\ Boundary of a triangle (3 vertices, 3 edges, 1 face): H_0 = Z, all else 0.
\\ C_0 = faces, C_1 = edges, C_2 = vertices; the face is e1 + e2 + e3 with
\\ e1 = v2 - v1, e2 = v3 - v2, e3 = v1 - v3.
reduce_s_complex(3, [1, 3, 3], [[[1, 1], [2, 1], [3, 1]], [[1, -1], [2, 1], [2, -2], [3, 2], [1, 3], [3, -3]]], [3, 6], 3)
\\ Circle as two vertices and two edges, C_0 = edges, C_1 = vertices: d = [-1 -1; 1 1].
\\ One pair cancels; the rest has zero map: H = Z in both groups.
reduce_s_complex(2, [2, 2], [[[1, -1], [2, 1], [1, -2], [2, 2]]], [4], 3)
\\ Groups outside the first run of positive counts take no part.
reduce_s_complex(4, [0, 2, 1, 0], [0, [[1, 1], [1, 2]], 0], [0, 2, 0], 3)
\\ A single group.
reduce_s_complex(1, [4], [], [], 3)
