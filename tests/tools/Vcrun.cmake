# vcrun: console text on standard output ("\r\n" as "\n"), runtime messages on
# standard error as msgbox lines, exit code 0 also after a runtime error.
function(expect_run app expected_out expected_err)
  execute_process(COMMAND ${VCRUN} ${app} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vcrun ${app} exited with ${rc}")
  endif()
  if(NOT out STREQUAL expected_out)
    message(FATAL_ERROR "vcrun ${app} wrote\n[${out}]\ninstead of\n[${expected_out}]")
  endif()
  if(NOT err STREQUAL expected_err)
    message(FATAL_ERROR "vcrun ${app} reported\n[${err}]\ninstead of\n[${expected_err}]")
  endif()
endfunction()

expect_run(${HELLO} "Hello from VelmarC\n1 2 3 \nGoodbye\n" "")
expect_run(${FIXTURES}/exit_after_error.app "main\nexit function ran\n"
  "msgbox \"VelmarC Runtime\": Stack corruption in vmUnLink\nmsgbox \"VelmarC Runtime\": runtime error at 7 UnLink\n")
