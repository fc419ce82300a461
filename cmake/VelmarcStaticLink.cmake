# The programs people start link the system libraries statically where the archives
# are installed: the dynamic loader maps and relocates every shared library at each
# start (libstdc++ alone has a few thousand symbol relocations), and a short run of
# an applet pays that in full. Tests and sanitizer builds link them shared.
#
# velmarc_system_library(TARGET PREFIX MODULE): an interface target for the
# pkg-config MODULE, found with PREFIX. Programs marked by velmarc_static_program
# get its static archives and those of its dependencies when all of them are
# installed; every other target gets the shared library.
# velmarc_static_program(TARGET): TARGET links libstdc++, libgcc and the system
# libraries statically (the C library stays shared).
function(velmarc_system_library target prefix module)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  set(archives)
  set(complete TRUE)
  foreach(name IN LISTS ${prefix}_STATIC_LIBRARIES)
    if(name MATCHES "^(c|m|dl|pthread|rt)$")  # parts of the C library, always shared
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "VELMARC_ARCHIVE_${name}" var)
    find_library(${var} NAMES lib${name}.a HINTS ${${prefix}_STATIC_LIBRARY_DIRS})
    if(NOT ${var})
      set(complete FALSE)
    endif()
    list(APPEND archives ${${var}})
  endforeach()
  add_library(${target} INTERFACE)
  if(complete AND VELMARC_SANITIZE STREQUAL "")
    set(static "$<BOOL:$<TARGET_PROPERTY:VELMARC_STATIC_LINK>>")
    target_link_libraries(${target} INTERFACE "$<$<NOT:${static}>:PkgConfig::${prefix}>" "$<${static}:${archives}>")
    target_include_directories(${target} INTERFACE ${${prefix}_INCLUDE_DIRS})
  else()
    target_link_libraries(${target} INTERFACE PkgConfig::${prefix})
  endif()
endfunction()

function(velmarc_static_program target)
  if(NOT VELMARC_SANITIZE STREQUAL "")
    return()
  endif()
  set_target_properties(${target} PROPERTIES VELMARC_STATIC_LINK ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
