# Cross-compiles the Windows program on Debian with mingw-w64 (POSIX thread
# model) against a static Qt for Windows, and runs the Windows programs under
# Wine when ctest starts them.
#
# The Qt comes from VELMO_QT_WINDOWS (cache variable or environment): either
# its folder or its .tar.xz, which is unpacked once into <build>/qt-mingw and
# unpacked again only when the tarball's checksum changes. The compiler and
# Qt settings are those of the toolchain file that ships with that Qt.

if(NOT QT_MINGW_SDK) # try_compile projects get it passed on by the Qt's file
    # Kept in the cache, so that a re-run of CMake during a build finds it.
    if(DEFINED ENV{VELMO_QT_WINDOWS} AND NOT "$ENV{VELMO_QT_WINDOWS}" STREQUAL "")
        set(VELMO_QT_WINDOWS "$ENV{VELMO_QT_WINDOWS}" CACHE FILEPATH "Static Qt for Windows: folder or .tar.xz" FORCE)
    endif()
    if(NOT VELMO_QT_WINDOWS)
        message(FATAL_ERROR "Set VELMO_QT_WINDOWS to the static Qt for Windows: its folder or its .tar.xz "
                            "(for example ../shared/qt-mingw/qt-6.4.2-mingw-static.tar.xz)")
    endif()
    get_filename_component(_velmo_qt "${VELMO_QT_WINDOWS}" ABSOLUTE)
    if(NOT EXISTS "${_velmo_qt}")
        message(FATAL_ERROR "VELMO_QT_WINDOWS: no such file or folder: ${_velmo_qt}")
    endif()
    if(NOT IS_DIRECTORY "${_velmo_qt}")
        set(_velmo_unpacked "${CMAKE_BINARY_DIR}/qt-mingw")
        file(SHA256 "${_velmo_qt}" _velmo_sum)
        set(_velmo_stamp "")
        if(EXISTS "${_velmo_unpacked}/.sha256")
            file(READ "${_velmo_unpacked}/.sha256" _velmo_stamp)
        endif()
        if(NOT _velmo_stamp STREQUAL _velmo_sum)
            message(STATUS "Unpacking ${_velmo_qt} into ${_velmo_unpacked}")
            file(REMOVE_RECURSE "${_velmo_unpacked}")
            file(ARCHIVE_EXTRACT INPUT "${_velmo_qt}" DESTINATION "${_velmo_unpacked}")
            file(WRITE "${_velmo_unpacked}/.sha256" "${_velmo_sum}")
        endif()
        file(GLOB _velmo_roots LIST_DIRECTORIES true "${_velmo_unpacked}/*/lib/cmake/Qt6/Qt6Config.cmake")
        list(LENGTH _velmo_roots _velmo_count)
        if(NOT _velmo_count EQUAL 1)
            message(FATAL_ERROR "${_velmo_qt} does not hold exactly one Qt for Windows")
        endif()
        get_filename_component(_velmo_qt "${_velmo_roots}" DIRECTORY)   # .../lib/cmake/Qt6
        get_filename_component(_velmo_qt "${_velmo_qt}/../../.." ABSOLUTE)
    endif()
    if(NOT EXISTS "${_velmo_qt}/mingw-w64-x86_64.cmake")
        message(FATAL_ERROR "${_velmo_qt} is not a static Qt for Windows built with mingw-w64 "
                            "(no mingw-w64-x86_64.cmake in it)")
    endif()
    set(QT_MINGW_SDK "${_velmo_qt}")
endif()

# Windows programs started by ctest (and by add_test commands that name a
# target) go through Wine with the settings the tests need.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wineprefix")

include("${QT_MINGW_SDK}/mingw-w64-x86_64.cmake")
