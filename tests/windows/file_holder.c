/*
 * Holds a file open the way an antivirus scanner, a backup agent or a text
 * editor does: for reading, shared for reading and writing, not for deleting.
 *
 *   file_holder.exe <file> <milliseconds>
 *
 * Prints "held" once the file is open, lets go after the given time (or when
 * killed) and prints "released". Exit code 1 when the file cannot be opened.
 */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        fputs("usage: file_holder <file> <milliseconds>\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
        return 1;
    }
    puts("held");
    fflush(stdout);
    Sleep((DWORD)wcstoul(argv[2], NULL, 10));
    CloseHandle(file);
    puts("released");
    fflush(stdout);
    return 0;
}
