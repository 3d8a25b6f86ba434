if(TARGET jones)
  add_fuzz_harness(pdjones LIBS jones SOURCES ${CMAKE_SOURCE_DIR}/jones/pdjones/pdjones.cpp)
endif()
