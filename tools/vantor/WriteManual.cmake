# Writes the manual pages and the bash completion script that the built vantor makes from its
# commands: man/man1/vantor.1 and vantor-COMMAND.1 for each command, and
# bash-completion/completions/vantor, under OUT.
#
#   cmake -DVANTOR=... -DOUT=... -P WriteManual.cmake
cmake_minimum_required(VERSION 3.25)

function(vantor_output result)
  execute_process(COMMAND ${VANTOR} ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "vantor ${ARGN} failed (${failed}): ${err}")
  endif()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUT}/man/man1)
vantor_output(page help --man)
file(WRITE ${OUT}/man/man1/vantor.1 "${page}")
vantor_output(names help --commands)
string(REPLACE "\n" ";" names "${names}")
foreach(name ${names})
  vantor_output(page help --man ${name})
  file(WRITE ${OUT}/man/man1/vantor-${name}.1 "${page}")
endforeach()
vantor_output(completion help --bash-completion)
file(WRITE ${OUT}/bash-completion/completions/vantor "${completion}")
