read("@LIBDIR@/prettygrid.gp");
prettygrid([1, 22; 333, 4])
prettygrid(["knot", "3_1", ""; "crossings", 3, 1/2], 1)
