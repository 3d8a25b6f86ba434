\\ Failures reach GP as errors with their message; the session stays usable and
\\ the next call starts clean.
read("@LIBDIR@/cplxshrink.gp");
ok() = reduce_s_complex(2, [1, 1], [[[1, 1]]], [1], 3);
\\ [2, -3, 5] takes -3 as the column: out of range.
reduce_s_complex(2, [3, 2], [[[2, -3, 5]]], [1], 1)
ok()
\\ A broken run of counts: group 3 takes no part and map 1 has 0 rows.
reduce_s_complex(4, [0, 2, 0, 3], [[], [], []], [0, 0, 0], 1)
ok()
\\ Entries that are neither vectors of two or three integers nor packed integers.
reduce_s_complex(2, [1, 1], [[[1]]], [1], 1)
reduce_s_complex(2, [1, 1], [[5]], [1], 1)
reduce_s_complex(2, [1, 1], [["a"]], [1], 1)
reduce_s_complex(2, [1, 1], [[[1, 1/2]]], [1], 1)
reduce_s_complex(2, [1, 1], [5], [1], 1)
\\ Values beyond +-(2^30 - 1); a value of 2^30 - 1 is fine.
reduce_s_complex(2, [1, 1], [[[1, 1, 2^30]]], [1], 1)
reduce_s_complex(2, [1, 1], [[[1, 1, 2^30 - 1]]], [1], 1)
reduce_s_complex(2, [1, 1], [[[1, 1, 2^40]]], [1], 1)
\\ A component that is no machine integer.
reduce_s_complex(2, [1, 1], [[[1, 2^70]]], [1], 1)
reduce_s_complex(2, [1, 2^70], [[]], [0], 1)
\\ Entry counts larger than the list, negative, or missing.
reduce_s_complex(2, [1, 1], [[[1, 1]]], [2], 1)
reduce_s_complex(2, [1, 1], [Vecsmall([1, 1, 1])], [2], 1)
reduce_s_complex(2, [1, 1], [[[1, 1]]], [-1], 1)
reduce_s_complex(2, [1, 1], [], [], 1)
reduce_s_complex(2, [1, 1], [[[1, 1]]], ["x"], 1)
\\ Fewer generator counts than groups, or no vectors at all.
reduce_s_complex(3, [1, 1], [[], []], [0, 0], 1)
reduce_s_complex(2, 5, [[]], [0], 1)
reduce_s_complex(2, [1, 1], 0, [0], 1)
reduce_s_complex(2, [1, "a"], [[]], [0], 1)
reduce_s_complex(0, [], [], [], 1)
\\ A repeated entry overwrites: still one unit entry.
reduce_s_complex(2, [1, 1], [[[1, 1, 3], [1, 1]]], [2], 3)
ok()
