if(TARGET jones)
  add_fuzz_harness(cabling LIBS jones SOURCES ${CMAKE_SOURCE_DIR}/jones/cabling/cabling.cpp)
  target_include_directories(fuzz_cabling PRIVATE ${CMAKE_SOURCE_DIR}/jones/cabling)
endif()
