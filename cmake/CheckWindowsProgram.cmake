# Checks that a Windows program runs alone: it imports only DLLs that every
# 64-bit Windows 10 and 11 has (no Qt, C++ runtime or thread library DLLs),
# it is a windowed program (no console), and it carries its icon and manifest.
#   cmake -DPROGRAM=VelmoConfigurador.exe -DOBJDUMP=x86_64-w64-mingw32-objdump -P CheckWindowsProgram.cmake
# With -DCONSOLE=ON (velmo-config) only the imports are checked.

cmake_minimum_required(VERSION 3.25)

set(system_dlls
    advapi32 authz bcrypt comctl32 comdlg32 crypt32 d3d11 d3d9 dnsapi dwmapi dwrite dxgi gdi32 imm32
    iphlpapi kernel32 msvcrt mpr ncrypt netapi32 ntdll ole32 oleaut32 rpcrt4 secur32 setupapi shcore
    shell32 shlwapi user32 userenv uxtheme version winhttp wininet winmm winspool ws2_32 wtsapi32)

include(${CMAKE_CURRENT_LIST_DIR}/LinkedLibraries.cmake)
linked_libraries("DLL Name:" dump imports)
set(foreign "")
foreach(dll ${imports})
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "\\.(dll|drv)$" "" base "${dll}")
    if(NOT base IN_LIST system_dlls AND NOT base MATCHES "^api-ms-win-")
        list(APPEND foreign ${dll})
    endif()
endforeach()
if(foreign)
    message(FATAL_ERROR "${PROGRAM} needs DLLs that Windows does not have: ${foreign}")
endif()

list(LENGTH imports count)
if(CONSOLE)
    message(STATUS "${PROGRAM}: ${count} system DLLs")
    return()
endif()

if(NOT dump MATCHES "Subsystem[ \t]+00000002")
    message(FATAL_ERROR "${PROGRAM} is not a windowed (GUI subsystem) program")
endif()

file(STRINGS ${PROGRAM} manifest REGEX "<(dpiAwareness|requestedExecutionLevel|assemblyIdentity) ")
foreach(setting "PerMonitorV2</dpiAwareness>" "level=\"asInvoker\"" "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"")
    string(FIND "${manifest}" "${setting}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${PROGRAM} does not carry its manifest's ${setting}")
    endif()
endforeach()
# Resource types at the top of the resource tree: 3 icon pictures,
# 14 icon group (the program's icon), 24 manifest.
foreach(type 000003 00000e 000018)
    if(NOT dump MATCHES "\n[0-9a-f]+   Entry: ID: 0x${type},")
        message(FATAL_ERROR "${PROGRAM} has no resource of type 0x${type} (3 icon, e icon group, 18 manifest)")
    endif()
endforeach()

message(STATUS "${PROGRAM}: ${count} system DLLs, windowed, icon and manifest present")
