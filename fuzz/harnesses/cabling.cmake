if(TARGET jones)
  add_fuzz_harness(cabling LIBS jones SOURCES ${CMAKE_SOURCE_DIR}/jones/cabling/cabling.cpp)
endif()
