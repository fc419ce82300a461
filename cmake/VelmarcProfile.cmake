# The dispatch loop of the programs people run, optimised with a profile of the
# machine running applets: the compiler then lays out each handler's usual path
# straight and moves the rest aside, which a loop of a few hundred handlers gains
# most from (a fifth of the time of a call-heavy or arithmetic loop).
#
# velmarc_profiled_machine(SOURCE ... TRAIN applet.vcasm ...) makes the object
# library velmarc_machine_profiled: SOURCE compiled with the profile that an
# instrumented copy of it records while vcrun runs the TRAIN applets. A program
# puts its objects before the libraries it links, so its machine is this one.
# NAME (default machine) names the library velmarc_NAME_profiled instead, RUNNER
# (default tools/vcrun.cpp, linked with LIBS) is the program that runs each TRAIN
# applet.
# GCC only, and not in sanitizer builds; VELMARC_PROFILE=OFF turns it off.
option(VELMARC_PROFILE "Optimise vcshell's dispatch loop with a recorded profile" ON)

function(velmarc_profiled_machine)
  cmake_parse_arguments(P "" "SOURCE;NAME;RUNNER" "TRAIN;LIBS" ${ARGN})
  if(NOT P_NAME)
    set(P_NAME machine)
  endif()
  if(NOT P_RUNNER)
    set(P_RUNNER ${PROJECT_SOURCE_DIR}/tools/vcrun.cpp)
    set(P_LIBS velmarc_run velmarc_tool_support)
  endif()
  if(NOT VELMARC_PROFILE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT VELMARC_SANITIZE STREQUAL ""
     OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/profile)
  file(MAKE_DIRECTORY ${dir})
  # Both compiles name their profile data file alike: ${dir}/${P_NAME}.gcda.
  set(naming -dumpdir ${dir}/ -dumpbase ${P_NAME})
  set(recording velmarc_${P_NAME}_recording)
  set(recorder velmarc-${P_NAME}-recorder)
  set(gcda ${dir}/${P_NAME}.gcda)

  add_library(${recording} OBJECT ${P_SOURCE})
  target_include_directories(${recording} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${recording} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${recording} PRIVATE -fPIE -fprofile-generate -fprofile-update=single ${naming})
  add_executable(${recorder} ${P_RUNNER})
  target_link_libraries(${recorder} PRIVATE ${recording} ${P_LIBS})
  target_link_options(${recorder} PRIVATE -fprofile-generate)

  set(runs)
  set(applets)
  foreach(src IN LISTS P_TRAIN)
    get_filename_component(name ${src} NAME_WE)
    set(app ${dir}/${name}.app)
    add_custom_command(OUTPUT ${app} COMMAND vcasm -o ${app} ${src} DEPENDS vcasm ${src} VERBATIM)
    list(APPEND applets ${app})
    list(APPEND runs COMMAND ${recorder} ${app} > /dev/null)
  endforeach()
  add_custom_command(OUTPUT ${gcda}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${gcda}
    ${runs}
    DEPENDS ${recorder} ${applets}
    COMMENT "Recording the ${P_NAME} dispatch loop's profile")
  add_custom_target(velmarc_${P_NAME}_profile DEPENDS ${gcda})

  set(profiled velmarc_${P_NAME}_profiled)
  add_library(${profiled} OBJECT ${P_SOURCE})
  target_include_directories(${profiled} PRIVATE ${PROJECT_SOURCE_DIR})
  # Only programs link it: code for an executable, which keeps the handler table's
  # address in a register instead of taking it afresh at every dispatch.
  set_target_properties(${profiled} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${profiled} PRIVATE -fPIE -fprofile-use -fprofile-partial-training ${naming})
  add_dependencies(${profiled} velmarc_${P_NAME}_profile)
endfunction()
