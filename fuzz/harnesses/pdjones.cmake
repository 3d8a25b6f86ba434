if(TARGET jones)
  add_fuzz_harness(pdjones LIBS jones SOURCES ${CMAKE_SOURCE_DIR}/jones/pdjones/pdjones.cpp)
  target_include_directories(fuzz_pdjones PRIVATE ${CMAKE_SOURCE_DIR}/jones/pdjones)
endif()
