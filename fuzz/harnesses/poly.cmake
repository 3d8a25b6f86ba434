if(TARGET polycore)
  add_fuzz_harness(poly LIBS polycore)
  add_fuzz_harness(polyrestart LIBS polycore SMOKE_RUNS 1000)
endif()
