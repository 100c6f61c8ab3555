/*
 * Runs a script of private-profile calls against one INI file, so that the
 * INI engine can be checked against the platform's own functions (under Wine).
 *
 *   wine_profile.exe <ini file> <script> <results>
 *
 * The script is UTF-8, one command per line, fields separated by TAB:
 *   W <section> <key> <value>     WritePrivateProfileStringW
 *   R <section> <key> <default>   GetPrivateProfileStringW into 2048 characters,
 *                                 the buffer the terminal's INI class uses
 * Lines starting with '#' and empty lines are skipped. Fields understand the
 * escapes \\ \t \n \r and \uXXXX (one UTF-16 code unit).
 *
 * The results file gets one line per command, in order:
 *   W <return value>
 *   R <returned length> <returned text>
 * with the same escapes (every control character, backslash and surrogate is
 * escaped; the rest is UTF-8).
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define READ_BUFFER 2048
#define MAX_FIELDS 4

static WCHAR *utf8ToWide(const char *s, int len)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, s, len, NULL, 0);
    WCHAR *w = calloc((size_t)n + 1, sizeof(WCHAR));
    MultiByteToWideChar(CP_UTF8, 0, s, len, w, n);
    w[n] = 0;
    return w;
}

static int hexValue(WCHAR c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* Unescapes in place; returns 0 on a malformed escape. */
static int unescape(WCHAR *s)
{
    WCHAR *out = s;
    while (*s) {
        if (*s != '\\') {
            *out++ = *s++;
            continue;
        }
        ++s;
        switch (*s) {
        case '\\': *out++ = '\\'; ++s; break;
        case 't': *out++ = '\t'; ++s; break;
        case 'n': *out++ = '\n'; ++s; break;
        case 'r': *out++ = '\r'; ++s; break;
        case 'u': {
            int v = 0;
            for (int i = 1; i <= 4; ++i) {
                int h = hexValue(s[i]);
                if (h < 0) return 0;
                v = v * 16 + h;
            }
            *out++ = (WCHAR)v;
            s += 5;
            break;
        }
        default: return 0;
        }
    }
    *out = 0;
    return 1;
}

static void writeEscaped(FILE *f, const WCHAR *s, int len)
{
    for (int i = 0; i < len; ++i) {
        WCHAR c = s[i];
        if (c == '\\') fputs("\\\\", f);
        else if (c == '\t') fputs("\\t", f);
        else if (c == '\n') fputs("\\n", f);
        else if (c == '\r') fputs("\\r", f);
        else if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff)) fprintf(f, "\\u%04X", c);
        else {
            char utf8[8];
            int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, utf8, sizeof utf8, NULL, NULL);
            fwrite(utf8, 1, (size_t)n, f);
        }
    }
}

static char *readWhole(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *data = malloc((size_t)*size + 1);
    if (fread(data, 1, (size_t)*size, f) != (size_t)*size) {
        fclose(f);
        free(data);
        return NULL;
    }
    data[*size] = 0;
    fclose(f);
    return data;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: wine_profile <ini file> <script> <results>\n");
        return 2;
    }
    WCHAR *iniPath = utf8ToWide(argv[1], -1);
    long size = 0;
    char *script = readWhole(argv[2], &size);
    if (!script) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    FILE *results = fopen(argv[3], "wb");
    if (!results) {
        fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    fprintf(stderr, "ANSI code page %u\n", GetACP());

    int lineNo = 0;
    char *line = script;
    while (line && *line) {
        char *next = strchr(line, '\n');
        int len = next ? (int)(next - line) : (int)strlen(line);
        ++lineNo;
        if (len > 0 && line[len - 1] == '\r') --len;
        if (len > 0 && line[0] != '#') {
            WCHAR *w = utf8ToWide(line, len);
            WCHAR *fields[MAX_FIELDS];
            int count = 0;
            WCHAR *p = w;
            fields[count++] = p;
            while (*p) {
                if (*p == '\t') {
                    *p = 0;
                    if (count == MAX_FIELDS) break;
                    fields[count++] = p + 1;
                }
                ++p;
            }
            for (int i = 0; i < count; ++i) {
                if (!unescape(fields[i])) {
                    fprintf(stderr, "line %d: bad escape\n", lineNo);
                    return 2;
                }
            }
            if (count != 4 || fields[0][1] != 0) {
                fprintf(stderr, "line %d: expected 4 fields\n", lineNo);
                return 2;
            }
            if (fields[0][0] == 'W') {
                BOOL ok = WritePrivateProfileStringW(fields[1], fields[2], fields[3], iniPath);
                fprintf(results, "W\t%d\n", ok ? 1 : 0);
            } else if (fields[0][0] == 'R') {
                WCHAR buffer[READ_BUFFER];
                DWORD n = GetPrivateProfileStringW(fields[1], fields[2], fields[3], buffer, READ_BUFFER,
                                                   iniPath);
                fprintf(results, "R\t%lu\t", (unsigned long)n);
                writeEscaped(results, buffer, (int)n);
                fputc('\n', results);
            } else {
                fprintf(stderr, "line %d: unknown command\n", lineNo);
                return 2;
            }
            free(w);
        }
        line = next ? next + 1 : NULL;
    }
    fclose(results);
    free(script);
    free(iniPath);
    return 0;
}
