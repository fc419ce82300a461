# PROGRAM must not name a window, audio or display-server library among the shared
# libraries it needs: those are for the window module alone, loaded when a window
# opens, so that a headless run never pays for them. ALSO, when given, is a pattern
# of further libraries it must not need (those it links statically).
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
if(NOT needed)
  message(FATAL_ERROR "no NEEDED entries read from ${PROGRAM}")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "SDL|X11|xcb|wayland|asound|pulse|drm|gbm" OR (ALSO AND entry MATCHES "${ALSO}"))
    message(FATAL_ERROR "${PROGRAM} needs ${entry}")
  endif()
endforeach()
