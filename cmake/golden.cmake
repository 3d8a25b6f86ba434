# Whole-program golden tests.
#
# add_golden_tests(<target> <dir>) registers one CTest test per file <dir>/<case>.in;
# <dir> is the tool's own tests/golden folder (e.g. jones/pdjones/tests/golden).
# A case consists of
#   <case>.in     fed to the program on standard input, and also copied into the
#                 working directory under its own name;
#   <case>.args   optional: the arguments, one per line (no shell quoting); the word
#                 @IN@ stands for the copy of <case>.in;
#   <case>.files  optional: names of files the program writes into its working
#                 directory, one per line, whose contents belong to the result;
#   <case>.setup  optional: a folder whose files are copied into the working
#                 directory before the run;
#   <case>.out    the expected result: standard output, then "--- stderr" and
#                 standard error, then "--- status N", then "--- file NAME" and the
#                 contents of each file named in <case>.files.
# Each case runs in a fresh empty directory.  tools/golden-regen.sh rewrites the .out
# files from the current build; review that diff before committing it.
function(add_golden_tests target dir)
  file(GLOB cases ${dir}/*.in)
  foreach(case IN LISTS cases)
    get_filename_component(name ${case} NAME_WE)
    string(REGEX REPLACE "\\.in$" "" base ${case})
    add_test(NAME ${target}.golden.${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tools/golden-run.sh $<TARGET_FILE:${target}> ${base})
    set_tests_properties(${target}.golden.${name} PROPERTIES LABELS golden TIMEOUT 120)
  endforeach()
endfunction()
