# Applets written in assembly, assembled by vcasm at build time.
#
# velmarc_applet(TARGET SOURCE OUTPUT): one applet.
# velmarc_applets(TARGET DIR dir [OUTPUT_DIR dir]): every *.vcasm in DIR, each to
#   OUTPUT_DIR/<name>.app (default: the current binary folder). Other files in DIR
#   (resources that sources name) are dependencies of every applet.
#
# The assembler writes into an existing folder only; Ninja makes the folders of
# outputs by itself, the Makefile generators do not, so they are made here.
function(velmarc_applet target source output)
  get_filename_component(output_dir ${output} DIRECTORY)
  if(output_dir)
    file(MAKE_DIRECTORY ${output_dir})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND vcasm -o ${output} ${source}
    DEPENDS vcasm ${source}
    COMMENT "Assembling ${source}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

function(velmarc_applets target)
  cmake_parse_arguments(A "" "DIR;OUTPUT_DIR" "" ${ARGN})
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(MAKE_DIRECTORY ${A_OUTPUT_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/*.vcasm)
  file(GLOB others CONFIGURE_DEPENDS ${A_DIR}/*)
  list(FILTER others EXCLUDE REGEX "(\\.vcasm|\\.txt|\\.cpp|\\.h|\\.lua|\\.sh)$")
  set(outputs)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    set(out ${A_OUTPUT_DIR}/${name}.app)
    add_custom_command(OUTPUT ${out}
      COMMAND vcasm -o ${out} ${src}
      DEPENDS vcasm ${src} ${others}
      COMMENT "Assembling ${name}.vcasm"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
