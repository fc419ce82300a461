# A program whose window module is missing runs headless and says why, instead of
# failing: PROGRAM is copied alone into WORK_DIR and run with a display named.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/root)
file(COPY ${PROGRAM} DESTINATION ${WORK_DIR})
get_filename_component(name ${PROGRAM} NAME)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:velmarc-none --unset=WAYLAND_DISPLAY --unset=VELMARC_HEADLESS
          ${WORK_DIR}/${name} --root=${WORK_DIR}/root ${APPLET}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "status ${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "no window \\(no velmarc-display-sdl.so beside [^)]*\\); running headless")
  message(FATAL_ERROR "no reason for running headless on standard error: ${err}")
endif()
if(NOT out MATCHES "Hello from VelmarC")
  message(FATAL_ERROR "the applet did not run headless: ${out}")
endif()
