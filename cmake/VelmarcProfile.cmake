# The dispatch loop of the programs people run, optimised with a profile of the
# machine running applets: the compiler then lays out each handler's usual path
# straight and moves the rest aside, which a loop of a few hundred handlers gains
# most from (a fifth of the time of a call-heavy or arithmetic loop).
#
# velmarc_profiled_machine(SOURCE ... TRAIN applet.vcasm ...) makes the object
# library velmarc_machine_profiled: SOURCE compiled with the profile that an
# instrumented copy of it records while vcrun runs the TRAIN applets. A program
# puts its objects before the libraries it links, so its machine is this one.
# GCC only, and not in sanitizer builds; VELMARC_PROFILE=OFF turns it off.
option(VELMARC_PROFILE "Optimise vcshell's dispatch loop with a recorded profile" ON)

function(velmarc_profiled_machine)
  cmake_parse_arguments(P "" "SOURCE" "TRAIN" ${ARGN})
  if(NOT VELMARC_PROFILE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT VELMARC_SANITIZE STREQUAL ""
     OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/profile)
  file(MAKE_DIRECTORY ${dir})
  # Both compiles name their profile data file alike: ${dir}/machine.gcda.
  set(naming -dumpdir ${dir}/ -dumpbase machine)

  add_library(velmarc_machine_recording OBJECT ${P_SOURCE})
  target_include_directories(velmarc_machine_recording PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(velmarc_machine_recording PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(velmarc_machine_recording PRIVATE -fPIE -fprofile-generate -fprofile-update=single ${naming})
  add_executable(velmarc-profile-recorder ${PROJECT_SOURCE_DIR}/tools/vcrun.cpp)
  target_link_libraries(velmarc-profile-recorder PRIVATE velmarc_machine_recording velmarc_run velmarc_tool_support)
  target_link_options(velmarc-profile-recorder PRIVATE -fprofile-generate)

  set(runs)
  set(applets)
  foreach(src IN LISTS P_TRAIN)
    get_filename_component(name ${src} NAME_WE)
    set(app ${dir}/${name}.app)
    add_custom_command(OUTPUT ${app} COMMAND vcasm -o ${app} ${src} DEPENDS vcasm ${src} VERBATIM)
    list(APPEND applets ${app})
    list(APPEND runs COMMAND velmarc-profile-recorder ${app} > /dev/null)
  endforeach()
  add_custom_command(OUTPUT ${dir}/machine.gcda
    COMMAND ${CMAKE_COMMAND} -E rm -f ${dir}/machine.gcda
    ${runs}
    DEPENDS velmarc-profile-recorder ${applets}
    COMMENT "Recording the dispatch loop's profile")
  add_custom_target(velmarc_machine_profile DEPENDS ${dir}/machine.gcda)

  add_library(velmarc_machine_profiled OBJECT ${P_SOURCE})
  target_include_directories(velmarc_machine_profiled PRIVATE ${PROJECT_SOURCE_DIR})
  # Only programs link it: code for an executable, which keeps the handler table's
  # address in a register instead of taking it afresh at every dispatch.
  set_target_properties(velmarc_machine_profiled PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(velmarc_machine_profiled PRIVATE -fPIE -fprofile-use -fprofile-partial-training ${naming})
  add_dependencies(velmarc_machine_profiled velmarc_machine_profile)
endfunction()
