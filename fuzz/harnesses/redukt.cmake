if(TARGET reducer)
  add_fuzz_harness(redukt LIBS reducer)
endif()
