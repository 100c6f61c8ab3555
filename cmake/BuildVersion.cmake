# Writes the version header (core/BuildVersion.h.in) with the commit the
# source tree is at now. Run at every build, so that a new commit shows
# without a new configure; the header is rewritten only when it changes.
#   cmake -DSOURCE_DIR=... -DVERSION=1.0.0 -DTEMPLATE=... -DOUTPUT=... -P BuildVersion.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SourceVersion.cmake")

velmo_source_commit("${SOURCE_DIR}" VELMO_COMMIT commit_time modified)
set(VELMO_VERSION "${VERSION}")
set(VELMO_VERSION_TEXT "${VERSION} (commit ${VELMO_COMMIT})")
if(modified)
    # Built from files that differ from the commit.
    set(VELMO_VERSION_TEXT "${VERSION} (commit ${VELMO_COMMIT}, modificado)")
endif()
string(REPLACE "." ";" parts "${VERSION}.0.0.0")
list(SUBLIST parts 0 4 parts)
list(JOIN parts ", " VELMO_VERSION_NUMBERS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
