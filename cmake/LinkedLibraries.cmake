# linked_libraries(<field> <dump-var> <libraries-var>): the headers of
# ${PROGRAM} as `${OBJDUMP} -p` prints them, and the names of the libraries it
# loads, one per line of the header <field> ("DLL Name:" for a Windows
# program, "NEEDED" for an ELF one). Fails when there are none: a check that
# finds nothing to look at must not pass.
function(linked_libraries field dump_var libraries_var)
    execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
    endif()
    string(REGEX MATCHALL "${field}[ \t]+[^\n]+" lines "${dump}")
    if(NOT lines)
        message(FATAL_ERROR "no ${field} entries found in ${PROGRAM}")
    endif()
    set(libraries "")
    foreach(line ${lines})
        string(REGEX REPLACE "${field}[ \t]+([^ \t\r]+).*" "\\1" library "${line}")
        list(APPEND libraries ${library})
    endforeach()
    set(${dump_var} "${dump}" PARENT_SCOPE)
    set(${libraries_var} "${libraries}" PARENT_SCOPE)
endfunction()
