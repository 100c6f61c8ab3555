# `format` lays out every C++ file of the project with the project's
# .clang-format; `format-check` fails when any file differs from that layout
# (./velmo test runs it, so the layout holds from one change to the next).
find_program(VELMO_CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT VELMO_CLANG_FORMAT)
    message(STATUS "clang-format not found: no format and format-check targets")
    return()
endif()

set(velmo_format_globs)
foreach(folder app bench cli core dialogs fuzz resources tests util widgets)
    list(APPEND velmo_format_globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE velmo_format_files CONFIGURE_DEPENDS ${velmo_format_globs})

add_custom_target(format
    COMMAND ${VELMO_CLANG_FORMAT} -i ${velmo_format_files}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
add_custom_target(format-check
    COMMAND ${VELMO_CLANG_FORMAT} --dry-run --Werror ${velmo_format_files}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
