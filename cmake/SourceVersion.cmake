# Which commit this source tree is, and when that commit was made.
#
# In a git checkout git says so, and whether tracked files differ from the
# commit. A source archive made by `git archive` (the fonte/ of a release) has
# no .git folder: there cmake/source-commit.txt says it, as git fills in its
# placeholders on export (export-subst in .gitattributes). Neither: the
# commit is "desconhecido" and the time empty.
#
#   velmo_source_commit(<source dir> <commit var> <time var> <modified var>)
#     commit: 12 hexadecimal digits; time: seconds since 1970 (UTC)
function(velmo_source_commit source_dir commit_var time_var modified_var)
    set(commit "")
    set(time "")
    set(modified FALSE)
    if(EXISTS "${source_dir}/.git")
        find_program(VELMO_GIT git)
        if(VELMO_GIT)
            execute_process(COMMAND "${VELMO_GIT}" -C "${source_dir}" log -1 --format=%H:%ct
                OUTPUT_VARIABLE out RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(status EQUAL 0 AND out MATCHES "^([0-9a-f]+):([0-9]+)$")
                set(commit "${CMAKE_MATCH_1}")
                set(time "${CMAKE_MATCH_2}")
                # Without optional locks: a build never writes to the index.
                execute_process(
                    COMMAND "${VELMO_GIT}" -C "${source_dir}" --no-optional-locks status --porcelain
                            --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE status ERROR_QUIET)
                if(status EQUAL 0 AND NOT changes STREQUAL "")
                    set(modified TRUE)
                endif()
            endif()
        endif()
    endif()
    if(commit STREQUAL "" AND EXISTS "${source_dir}/cmake/source-commit.txt")
        file(STRINGS "${source_dir}/cmake/source-commit.txt" lines LIMIT_COUNT 1)
        if(lines MATCHES "^([0-9a-f]+) ([0-9]+)$")
            set(commit "${CMAKE_MATCH_1}")
            set(time "${CMAKE_MATCH_2}")
        endif()
    endif()
    if(commit STREQUAL "")
        set(commit "desconhecido")
    else()
        string(SUBSTRING "${commit}" 0 12 commit)
    endif()
    set(${commit_var} "${commit}" PARENT_SCOPE)
    set(${time_var} "${time}" PARENT_SCOPE)
    set(${modified_var} ${modified} PARENT_SCOPE)
endfunction()
