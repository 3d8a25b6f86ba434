if(TARGET reduktlink_core)
  add_fuzz_harness(reduktlink LIBS reduktlink_core)
endif()
