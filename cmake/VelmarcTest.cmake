# velmarc_test(NAME SOURCES... LIBS ... [LABELS ...])
# One GoogleTest executable registered with CTest.
function(velmarc_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# velmarc_test_subdirectories(): adds every subfolder of the current test folder that
# has a CMakeLists.txt, in name order, so the test tree can mirror the source tree.
macro(velmarc_test_subdirectories)
  file(GLOB _velmarc_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _velmarc_dirs)
  foreach(_velmarc_dir IN LISTS _velmarc_dirs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_velmarc_dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_velmarc_dir}/CMakeLists.txt)
      add_subdirectory(${_velmarc_dir})
    endif()
  endforeach()
endmacro()
