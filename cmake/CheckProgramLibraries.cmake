# Checks that an ELF program does not load a shared library it has no use
# for: every NEEDED entry is matched against FORBIDDEN (regular expressions).
#   cmake -DPROGRAM=VelmoConfigurador -DOBJDUMP=objdump -DFORBIDDEN=libQt6Network -P CheckProgramLibraries.cmake

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/LinkedLibraries.cmake)
linked_libraries(NEEDED dump needed)
foreach(library ${needed})
    foreach(pattern ${FORBIDDEN})
        if(library MATCHES "${pattern}")
            message(FATAL_ERROR "${PROGRAM} loads ${library}, which it has no use for")
        endif()
    endforeach()
endforeach()
list(LENGTH needed count)
message(STATUS "${PROGRAM}: ${count} shared libraries, none of ${FORBIDDEN}")
