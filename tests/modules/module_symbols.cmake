cmake_minimum_required(VERSION 3.20)

# Checks the symbols of one object module (run with cmake -P):
#   OBJECT    the module's object file
#   EXPORTS   the names it must define globally, and nothing else
#   SUPPLIED  the names the linking program supplies
#   RUNTIME   the C and C++ run-time libraries and libm (shared objects and
#             archives) that may serve every other undefined name
#   NM, SANITIZE
# Every undefined name must be a supplied one or one the run-time libraries
# define (the sanitizer run time too in a sanitizer build).
function(names_of out)
  execute_process(COMMAND ${NM} ${ARGN} --format=posix ${OBJECT} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${OBJECT}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names)
  foreach(line ${lines})
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Stops unless the two lists hold the same names.
function(expect_same_names what got want)
  list(SORT got)
  list(SORT want)
  if(NOT "${got}" STREQUAL "${want}")
    message(FATAL_ERROR "${OBJECT}: ${what}\n  [${got}]\ninstead of\n  [${want}]")
  endif()
endfunction()

names_of(defined -g --defined-only)
expect_same_names("the global names it defines are" "${defined}" "${EXPORTS}")

set(runtime_names "\n")
foreach(lib ${RUNTIME})
  if(lib MATCHES "\\.a$")
    execute_process(COMMAND ${NM} --defined-only --format=posix ${lib} OUTPUT_VARIABLE text ERROR_QUIET)
  else()
    execute_process(COMMAND ${NM} -D --defined-only --format=posix ${lib} OUTPUT_VARIABLE text)
  endif()
  string(APPEND runtime_names "${text}")
endforeach()
# Symbol versions of shared objects: name@VERSION or name@@VERSION.
string(REGEX REPLACE "@+[^ \n]*" "" runtime_names "${runtime_names}")

names_of(undefined -u)
set(wrong)
set(supplied_seen)
foreach(name ${undefined})
  if(name IN_LIST SUPPLIED)
    list(APPEND supplied_seen ${name})
  elseif(name STREQUAL "_GLOBAL_OFFSET_TABLE_" OR name STREQUAL "__dso_handle")
    # made by the link editor and the C start-up files of every program
  elseif(SANITIZE AND name MATCHES "^__(asan|ubsan|sanitizer|lsan)")
  else()
    string(FIND "${runtime_names}" "\n${name} " at)
    if(at EQUAL -1)
      list(APPEND wrong ${name})
    endif()
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR
    "${OBJECT} needs names that neither the run-time libraries nor the linking program supply:\n  ${wrong}")
endif()
expect_same_names("of the names its linker supplies, it leaves undefined" "${supplied_seen}" "${SUPPLIED}")
