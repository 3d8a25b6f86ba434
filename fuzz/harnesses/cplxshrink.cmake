if(TARGET cplxshrink)
  add_fuzz_harness(cplxshrink LIBS cplxshrink)
endif()
