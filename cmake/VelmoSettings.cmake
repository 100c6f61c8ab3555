# One interface target carries the language level, the warnings and the
# sanitizer switches; every target of the project links it.
add_library(velmo_settings INTERFACE)
target_compile_features(velmo_settings INTERFACE cxx_std_20)
target_compile_definitions(velmo_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_KEYWORDS)
target_compile_options(velmo_settings INTERFACE
    -Wall -Wextra -Wpedantic
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
if(VELMO_WERROR)
    target_compile_options(velmo_settings INTERFACE -Werror)
    target_compile_definitions(velmo_settings INTERFACE QT_FORCE_ASSERTS)
endif()
if(VELMO_SANITIZE)
    set(_velmo_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(velmo_settings INTERFACE ${_velmo_san})
    target_link_options(velmo_settings INTERFACE ${_velmo_san})
endif()

# The commit's time stands for "now" wherever a build would write a time
# into a program (SOURCE_DATE_EPOCH, as reproducible-builds.org defines it).
include(${CMAKE_CURRENT_LIST_DIR}/SourceVersion.cmake)
velmo_source_commit(${PROJECT_SOURCE_DIR} _velmo_commit _velmo_commit_time _velmo_modified)
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(VELMO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(VELMO_SOURCE_DATE_EPOCH "${_velmo_commit_time}")
endif()
message(STATUS "Version ${PROJECT_VERSION}, commit ${_velmo_commit}")

# The Windows program is reproducible: one commit gives the same bytes in any
# folder at any time. No build folder in what the compiler writes, and no
# link time in the PE header, the debug and the export directories.
if(WIN32)
    target_compile_options(velmo_settings INTERFACE
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
    target_link_options(velmo_settings INTERFACE -Wl,--no-insert-timestamp)
endif()

# The value cipher's key. Files written by one build must be read by every
# other build and by the sales terminal, so the default never changes.
set(VELMO_CIPHER_KEY
    "G7NGGGZM1SBTHW6IQ3EV4P2QX28WJQ3T50LL6UHU9UYAO50V764FN8CUWSSCXEZV6K0U8PPIM0VEO8K81PKDBYK8UZD90"
    CACHE STRING "Key of the configuration value cipher: 93 characters, A-Z and 0-9")
string(LENGTH "${VELMO_CIPHER_KEY}" _velmo_key_len)
if(NOT _velmo_key_len EQUAL 93 OR NOT VELMO_CIPHER_KEY MATCHES "^[A-Z0-9]+$")
    message(FATAL_ERROR "VELMO_CIPHER_KEY must be exactly 93 characters, each A-Z or 0-9 "
                        "(got ${_velmo_key_len} characters)")
endif()

# What the two connection password fields show before a configuration loads.
set(VELMO_DEFAULT_DB_PASSWORD "G7m0Nafyk"
    CACHE STRING "Default database password of the connection pages: 9 characters")
string(LENGTH "${VELMO_DEFAULT_DB_PASSWORD}" _velmo_pw_len)
if(NOT _velmo_pw_len EQUAL 9 OR VELMO_DEFAULT_DB_PASSWORD MATCHES "[\"\\\\]")
    message(FATAL_ERROR "VELMO_DEFAULT_DB_PASSWORD must be exactly 9 characters, without quotes "
                        "or backslashes (got ${_velmo_pw_len} characters)")
endif()
