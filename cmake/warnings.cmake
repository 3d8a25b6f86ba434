# Warnings beyond -Wall -Wextra that only part of the tree is clean for.
#
# knot_sign_conversion_clean(<target>...) compiles the sources of each target with
# -Wsign-conversion; under KNOT_WERROR (the default) a new implicit change of
# signedness there fails the build.  The flag is the target's own (PRIVATE), so it
# reaches what the target compiles (its sources and the tree's headers they include)
# and not the targets that link against it.  Targets this configuration does not build
# (KNOT_ONLY, KNOT_FUZZ) are passed over.  Call it after the subsystems are added.
function(knot_sign_conversion_clean)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -Wsign-conversion)
    endif()
  endforeach()
endfunction()
