if(TARGET polycore)
  add_fuzz_harness(poly LIBS polycore knot_testsupport)
  add_fuzz_harness(polyrestart LIBS polycore knot_testsupport SMOKE_RUNS 1000)
endif()
