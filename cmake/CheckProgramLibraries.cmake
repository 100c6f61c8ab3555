# Checks that an ELF program does not load a shared library it has no use
# for: every NEEDED entry is matched against FORBIDDEN (regular expressions).
#   cmake -DPROGRAM=VelmoConfigurador -DOBJDUMP=objdump -DFORBIDDEN=libQt6Network -P CheckProgramLibraries.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()

string(REGEX MATCHALL "NEEDED[ \t]+[^\n]+" needed "${dump}")
if(NOT needed)
    message(FATAL_ERROR "no NEEDED entries found in ${PROGRAM}")
endif()
foreach(line ${needed})
    string(REGEX REPLACE "NEEDED[ \t]+([^ \t\r]+).*" "\\1" library "${line}")
    foreach(pattern ${FORBIDDEN})
        if(library MATCHES "${pattern}")
            message(FATAL_ERROR "${PROGRAM} loads ${library}, which it has no use for")
        endif()
    endforeach()
endforeach()
list(LENGTH needed count)
message(STATUS "${PROGRAM}: ${count} shared libraries, none of ${FORBIDDEN}")
