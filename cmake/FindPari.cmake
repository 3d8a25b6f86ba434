# Finds PARI/GP: the library libpari with its headers, and the GP interpreter.
#
# The top-level CMakeLists.txt calls find_package(Pari REQUIRED) once, before any
# subsystem that needs it is added; everything else links against the target.
#
# Provides
#   Pari::pari          imported library target (global), carrying the include folder
#                       that holds pari/pari.h
#   GP_PROGRAM          the gp executable (the GP golden tests run it)
#   Pari_INCLUDE_DIR    the folder holding pari/pari.h
#   Pari_LIBRARY        the library file
#   Pari_FOUND
#
# Debian puts the headers under the multiarch include folder
# (/usr/include/x86_64-linux-gnu/pari/pari.h); find_path searches it by default.
include(FindPackageHandleStandardArgs)

find_path(Pari_INCLUDE_DIR pari/pari.h)
find_library(Pari_LIBRARY pari)
find_program(GP_PROGRAM gp)

find_package_handle_standard_args(Pari REQUIRED_VARS Pari_LIBRARY Pari_INCLUDE_DIR GP_PROGRAM)

if(Pari_FOUND AND NOT TARGET Pari::pari)
  add_library(Pari::pari UNKNOWN IMPORTED GLOBAL)
  set_target_properties(Pari::pari PROPERTIES
    IMPORTED_LOCATION "${Pari_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Pari_INCLUDE_DIR}")
endif()
mark_as_advanced(Pari_INCLUDE_DIR Pari_LIBRARY GP_PROGRAM)
