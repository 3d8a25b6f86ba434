\\ prettygrid output, compared byte for byte.
read("@LIBDIR@/prettygrid.gp");
\\ Rows (1, 22) and (333, 4): an empty line, then [  1  22], [       ], [333   4].
prettygrid([1, 22; 333, 4])
\\ No columns, or columns without rows: "[;]" and no leading line end.
prettygrid(matrix(0, 0))
prettygrid(matrix(0, 3))
\\ 1x1: a line end and one line, no separator.
prettygrid(Mat(-7))
\\ A two-letter string takes width 4 with its quotes, right-aligned against 12345.
prettygrid([12345, "ab"; "ab", 1])
\\ An empty string: two quotes, or " ." with the flag.
prettygrid([1, ""; "", 22], 0)
prettygrid([1, ""; "", 22], 1)
\\ The flag leaves non-empty strings and other entries alone.
prettygrid(["x", 0; 1/2, x^2 + 1], 1)
\\ Three rows: two separator lines as wide as the inner width.
prettygrid([1; 2; 3])
\\ Not a matrix: an error, after which GP goes on.
prettygrid([1, 2])
prettygrid(5)
prettygrid(Mat(1))
