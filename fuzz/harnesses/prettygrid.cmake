if(TARGET prettygrid)
  add_fuzz_harness(prettygrid LIBS prettygrid Pari::pari)
endif()
