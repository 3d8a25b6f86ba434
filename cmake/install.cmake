# What `make install` (cmake --install) puts where, under the prefix:
#   bin/                          the user programs (no test, fuzz or benchmark binary)
#   lib/knottools/                the PARI/GP plug-ins and their loaders <plug-in>.gp,
#                                 which name the library at its installed path
#   lib/python3.X/dist-packages/  the Python module knottools (lib/python3/dist-packages
#                                 under the prefix /usr)
#   share/man/man1/               one page per program, made from its --help by help2man
#   share/doc/knottools/          the READMEs, in the folders they link to each other from
# The Jones library's package (headers, archive, CMake package, pkg-config file) is
# installed by jones/CMakeLists.txt.  The loaders and the .pc file take the prefix at
# install time, so `cmake --install <build> --prefix P` and DESTDIR staging both work.

# The programs a user runs, each with the one-line description of its man page.
# mlhost is installed because it is the host that drives reduktlink without Mathematica.
set(KNOT_INSTALLED_PROGRAMS
    "pdjones|Jones polynomials of PD codes"
    "cabling|Jones polynomial of the zero-framed cable of a Gauss code"
    "genuscalc|Seifert matrix, genus and Alexander polynomial of pretzels and braids"
    "redukt|simplify DT codes of knot diagrams"
    "reduktlink|the knot diagram reducer as the link function fReduktML"
    "mlhost|host for link programs such as reduktlink"
    "poly|two-variable skein (H-)polynomial of knot files"
    "knotconv|convert knot and link codes between PD, DT, Gauss and braid notations")

option(KNOT_MAN_PAGES "Make the man pages from each program's --help (needs help2man)" ON)
if(KNOT_MAN_PAGES)
  find_program(HELP2MAN help2man)
  if(NOT HELP2MAN)
    message(FATAL_ERROR "help2man not found: run tools/deps.sh as root (or configure with -DKNOT_MAN_PAGES=OFF)")
  endif()
endif()

set(KNOT_MAN_DIR ${CMAKE_BINARY_DIR}/man/man1)
set(knot_man_pages "")
foreach(entry IN LISTS KNOT_INSTALLED_PROGRAMS)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 description)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(KNOT_MAN_PAGES)
    set(page ${KNOT_MAN_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${CMAKE_SOURCE_DIR}/cmake/help2man.sh $<TARGET_FILE:${program}>
                               "${description}" ${page}
                       DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/help2man.sh
                       COMMENT "Man page ${program}.1" VERBATIM)
    list(APPEND knot_man_pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  endif()
endforeach()
if(knot_man_pages)
  add_custom_target(man_pages ALL DEPENDS ${knot_man_pages})
endif()

# The plug-ins and a loader for each that names the installed library.
set(KNOT_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/knottools)
foreach(plugin IN ITEMS cplxshrink prettygrid)
  if(NOT TARGET ${plugin})
    continue()
  endif()
  install(TARGETS ${plugin} LIBRARY DESTINATION ${KNOT_PLUGIN_DIR} COMPONENT plugins)
  set(template ${CMAKE_SOURCE_DIR}/plugins/${plugin}/${plugin}.gp.in)
  set(library ${CMAKE_SHARED_LIBRARY_PREFIX}${plugin}${CMAKE_SHARED_LIBRARY_SUFFIX})
  install(CODE "
    set(GP_FILE \"\${CMAKE_INSTALL_PREFIX}/${KNOT_PLUGIN_DIR}/${plugin}.gp\")
    set(LIB_FILE \"\${CMAKE_INSTALL_PREFIX}/${KNOT_PLUGIN_DIR}/${library}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${GP_FILE}\")
    configure_file(\"${template}\" \"\$ENV{DESTDIR}\${GP_FILE}\" @ONLY)"
    COMPONENT plugins)
endforeach()

# The Python module, where Debian's python3 finds it under the prefix (the folder,
# KNOT_PYTHON_DIR, is chosen in python/CMakeLists.txt); it finds libcplxshrink.so in
# lib/knottools through its run path.
if(TARGET knottools)
  install(TARGETS knottools LIBRARY DESTINATION ${KNOT_PYTHON_DIR} COMPONENT python)
endif()

# The documents, each in its folder (the READMEs link to each other by relative paths).
set(KNOT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/knottools)
install(FILES README.md CONTRIBUTING.md DESTINATION ${KNOT_DOC_DIR} COMPONENT programs)
foreach(dir IN ITEMS data genuscalc reducer reducer/reduktlink poly jones plugins/cplxshrink
                     plugins/prettygrid examples/scale-out python knotconv)
  file(GLOB readmes ${CMAKE_SOURCE_DIR}/${dir}/README*.md)
  if(readmes)
    install(FILES ${readmes} DESTINATION ${KNOT_DOC_DIR}/${dir} COMPONENT programs)
  endif()
endforeach()
install(PROGRAMS examples/scale-out/run-parallel.sh examples/scale-out/slurm-array.sh
        DESTINATION ${KNOT_DOC_DIR}/examples/scale-out COMPONENT programs)

# cpack -G DEB in a build folder makes a Debian package of all of it.
set(CPACK_PACKAGE_NAME knottools)
set(CPACK_PACKAGE_VENDOR knottools)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line tools and PARI/GP plug-ins for computational knot theory")
set(CPACK_PACKAGE_CONTACT "knottools maintainers <knottools@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
include(CPack)

# The installed tree at work: make install into a staging folder, then the programs,
# man pages, gp loaders and the Jones package used from it.
if(TARGET pdjones AND TARGET cplxshrink AND TARGET prettygrid AND KNOT_MAN_PAGES)
  set(gp_preload "")
  if(KNOT_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                    OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(gp_preload "${asan} ${stdcxx}")
  endif()
  add_test(NAME install.tree
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/tests/install/run.sh ${CMAKE_BINARY_DIR} ${GP_PROGRAM})
  set_tests_properties(install.tree PROPERTIES TIMEOUT 120
                       ENVIRONMENT "CXX=${CMAKE_CXX_COMPILER};KNOT_GP_PRELOAD=${gp_preload};KNOT_PYTHON=$<$<TARGET_EXISTS:knottools>:${Python_EXECUTABLE}>")
endif()
