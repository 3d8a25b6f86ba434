# add_gp_tests(<prefix> <dir> <library targets...>): one CTest test per <dir>/*.gp,
# run by gp-golden.sh against the plug-ins in ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}.
# gp itself is not instrumented, so a sanitizer build preloads the ASan runtime
# (and libstdc++, whose __cxa_throw ASan must find when it starts) into gp; leaks
# are not checked there, since gp keeps its own allocations until exit: the C++
# driver of cplxshrink checks them under LeakSanitizer.
function(add_gp_tests prefix dir)
  set(env "")
  if(KNOT_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                    OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(env "LD_PRELOAD=${asan} ${stdcxx}" "ASAN_OPTIONS=detect_leaks=0"
            "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  file(GLOB cases ${dir}/*.gp)
  foreach(case IN LISTS cases)
    get_filename_component(name ${case} NAME_WE)
    add_test(NAME ${prefix}.gp.${name}
             COMMAND ${CMAKE_SOURCE_DIR}/plugins/gp-golden.sh ${GP_PROGRAM}
                     ${CMAKE_LIBRARY_OUTPUT_DIRECTORY} ${case})
    set_tests_properties(${prefix}.gp.${name} PROPERTIES LABELS golden TIMEOUT 120
                         ENVIRONMENT "${env}")
  endforeach()
endfunction()
