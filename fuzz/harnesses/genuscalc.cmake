if(TARGET genuscalc_core)
  add_fuzz_harness(genuscalc LIBS genuscalc_core)
endif()
