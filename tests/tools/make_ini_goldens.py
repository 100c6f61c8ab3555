#!/usr/bin/env python3
"""Regenerates tests/data/ini_goldens from the platform's own INI functions.

Each case is a starting file (or none), a script of WritePrivateProfileStringW /
GetPrivateProfileStringW calls and what those calls gave under Wine: the file's
bytes afterwards (expected.ini) and the results of every call (results.txt).
tst_inifile replays every case through TIniFile.

Wine rewrites the whole file on every write that changes something (blank lines
dropped, blanks around names and '=' removed, every line end CRLF), where
Windows changes only the written line. The test therefore compares bytes only
for starting files already in that plain form and otherwise compares the
written lines, their place and the reads. Where Wine is known to part from
Windows, the case lists what Windows gives in windows.txt.

Needs wine and mingw-w64 (x86_64-w64-mingw32-gcc); CI only reads the results.
Usage: tests/tools/make_ini_goldens.py   (WINEPREFIX may point at a prefix to reuse)
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HARNESS = ROOT / "tests/tools/wine_profile/wine_profile.c"
GOLDENS = ROOT / "tests/data/ini_goldens"

CRLF = "\r\n"


def ansi(text):
    """An 8-bit file as the terminal's machines write it: Windows-1252. The five
    bytes Python's codec leaves undefined stand for U+0081, U+008D, U+008F,
    U+0090 and U+009D, as on Windows."""
    return b"".join(bytes([ord(ch)]) if ord(ch) in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else ch.encode("cp1252")
                    for ch in text)


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def lines(*items, eol=CRLF, final=True):
    return eol.join(items) + (eol if final else "")


def W(section, key, value):
    return ("W", section, key, value)


def R(section, key, default=""):
    return ("R", section, key, default)


# The keys of ConfigGeral.ini in the order the editor writes them.
CONFIG_GERAL = [
    ("DADOS", "SERVIDOR", "3CA1F40D8E2B71C65A"),
    ("DADOS", "PORTA", "7FF71B0074"),
    ("DADOS", "API_U", "0034A2"),
    ("DADOS", "API_S", "FF144E8E42EC16DF1F0E37DE1FC463"),
    ("PDV", "IMPMODELO", "1"),
    ("PDV", "TIPOIMP", "2"),
    ("PDV", "IMPPORTA", "COM3"),
    ("PDV", "IMPMARGEM", "0,6"),
    ("PDV", "IMPESPLINHA", "25"),
    ("PDV", "IMPESPCUPOM", "5"),
    ("PDV", "IMPCORTAP", "S"),
    ("PDV", "IMPLOGO", "N"),
    ("PDV", "IMPGENERICA", "N"),
    ("PDV", "ENCABAST", "S"),
    ("PDV", "NAOFISCAL", "N"),
    ("PDV", "AUTOPOSTO", "N"),
    ("PDV", "ATACADO", "S"),
    ("PDV", "ENCTOTBRUTO", "N"),
    ("CORES", "ESTRUTURA", "$00FF8000"),
    ("CORES", "TEXTO", "16777215"),
    ("CORES", "LOGO", "C:\\Velmo\\Imagens\\Logotipo Padrão.png"),
    ("CORES", "LOGOEST", "D:\\Lojas\\São João\\logo_loja.bmp"),
]

CASES = {}


def case(name, start, script, windows=None):
    """windows: {index of a result line: what Windows gives where Wine differs}"""
    assert name not in CASES
    CASES[name] = (start, script, windows or {})


# --- Files already in the plain form: Wine's bytes are the expected bytes ---

case("new_file_config_geral", None,
     [R("DADOS", "SERVIDOR")]
     + [W(s, k, v) for s, k, v in CONFIG_GERAL]
     + [R(s, k) for s, k, _ in CONFIG_GERAL])

case("plain_update_in_place",
     ansi(lines("[DADOS]", "SERVIDOR=AB01", "PORTA=CD02", ";conexão antiga", "BANCO=EF03",
                "[ESTOQUE]", "ULTIMO=2024-01-31", "[PDV]", "IMPMODELO=3", "TIPOIMP=0", ";fim do PDV",
                "[OUTRO]", "X=1")),
     [W("DADOS", "PORTA", "9999"),
      W("PDV", "IMPMODELO", "-1"),
      W("PDV", "IMPPORTA", "COM1"),
      W("DADOS", "API_U", "0034A2"),
      W("CORES", "ESTRUTURA", "$000000FF"),
      W("CORES", "TEXTO", "0"),
      R("DADOS", "SERVIDOR"), R("DADOS", "PORTA"), R("DADOS", "API_U"), R("ESTOQUE", "ULTIMO"),
      R("PDV", "IMPPORTA"), R("CORES", "TEXTO", "x"), R("OUTRO", "X")])

case("plain_duplicates_first_wins",
     ansi(lines("[A]", "K=primeiro", "k=segundo", "[B]", "X=1", "[a]", "K=terceiro", "NOVA=4", "[A]", "Z=5")),
     [R("A", "K"), R("a", "k"), R("A", "NOVA", "nada"), R("A", "Z", "nada"),
      W("A", "k", "trocado"), W("A", "NOVA", "aqui"), W("A", "Z", "6"),
      R("A", "K"), R("A", "NOVA"), R("A", "Z")])

case("plain_case_insensitive_ascii",
     ansi(lines("[Dados]", "Servidor=abc", "pOrTa=1433")),
     [R("DADOS", "SERVIDOR"), R("dados", "servidor"), R("DaDoS", "PORTA"),
      W("DADOS", "PORTA", "3050"), W("dados", "USUARIO", "sa"), R("Dados", "usuario")])

case("plain_before_first_section",
     ansi(lines("SOLTA=1", ";cabeçalho", "[A]", "K=2")),
     [R("", "SOLTA"), R("A", "SOLTA", "nao"), W("", "SOLTA", "3"), W("", "NOVA", "4"),
      R("", "SOLTA"), R("", "NOVA")])

case("plain_write_nameless_section_of_file_without_one",
     ansi(lines("[A]", "K=2")),
     [W("", "TOPO", "1"), R("", "TOPO"), R("A", "K")])

case("plain_equals_split_quotes_empty",
     ansi(lines("[V]", "IGUAL=a=b=c", "DUPLAS=\"entre aspas\"", "SIMPLES='apóstrofos'",
                "MISTAS=\"abre'", "SO_UMA=\"", "DUAS=\"\"", "DENTRO=a\"b\"", "VAZIA=",
                "=semnome", "SEMIGUAL", ";COMENTARIO=9")),
     [R("V", "IGUAL"), R("V", "DUPLAS"), R("V", "SIMPLES"), R("V", "MISTAS"), R("V", "SO_UMA"),
      R("V", "DUAS", "pad"), R("V", "DENTRO"), R("V", "VAZIA", "pad"), R("V", ""), R("V", "SEMIGUAL", "pad"),
      R("V", ";COMENTARIO", "pad"), R("V", "FALTA", "pad")])

case("plain_defaults",
     ansi(lines("[A]", "K=1")),
     [R("A", "X", "  com brancos  "), R("A", "X", "   "), R("A", "X", "\"entre aspas\""),
      R("A", "X", "'x'"), R("A", "X", "tab\t"), R("SEM", "X", "N"), R("A", "X", "0")])

case("defaults_without_file", None,
     [R("A", "X", "  com brancos  "), R("A", "X", "\"entre aspas\""), R("A", "X", "0")])

case("plain_new_key_after_comments",
     ansi(lines("[A]", "K=1", ";nota 1", ";nota 2", "[B]", ";só comentário", "[C]")),
     [W("A", "NOVA", "x"), W("B", "NOVA", "y"), W("C", "NOVA", "z"), W("D", "NOVA", "w")])

case("plain_rewrite_bare_line",
     ansi(lines("[A]", "SOZINHA", "K=1")),
     [R("A", "SOZINHA", "pad"), W("A", "sozinha", "agora"), R("A", "SOZINHA")])

case("plain_no_change",
     ansi(lines("[A]", "K=valor", "Q=\"x\"", "VAZIA=")),
     [W("A", "K", "valor"), W("a", "k", "valor"), W("A", "VAZIA", ""), R("A", "K")])

# One write per case: Wine may read its own file back before a second write,
# which trims what the first one wrote.
case("plain_value_blanks_on_write",
     ansi(lines("[A]", "K=1")),
     [W("A", "K", "   antes e depois   "), R("A", "K")])

case("plain_value_tab_on_new_key",
     ansi(lines("[A]", "K=1")),
     [W("A", "NOVA", "\t\tcom tab"), R("A", "NOVA")])

case("plain_names_trimmed_on_write",
     ansi(lines("[A]", "K=1")),
     [W("  A\t", " K ", "2"), R("A", "K")])

case("plain_empty_value_write",
     ansi(lines("[A]", "K=1")),
     [W("A", "K", ""), W("A", "NOVA", ""), R("A", "K", "pad"), R("A", "NOVA", "pad")])

case("plain_cp1252_text",
     ansi(lines("[AÇÃO]", "PREÇO=€ 10,00", "MARCA=Š™", "CTRL=\x81\x8d")),
     [R("AÇÃO", "PREÇO"), R("AÇÃO", "MARCA"), R("AÇÃO", "CTRL"),
      W("AÇÃO", "SÍMBOLOS", "ÿ€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"), W("AÇÃO", "PREÇO", "R$ 9,99"),
      R("AÇÃO", "SÍMBOLOS")])

case("plain_cut_at_2047",
     ansi(lines("[L]", "EXATO=" + "a" * 2047, "MAIS=" + "b" * 2046 + "XYZ",
                "ASPAS=\"" + "c" * 2046 + "\"", "ASPAS_LONGAS=\"" + "d" * 2047 + "\"",
                "ASPAS_MAIS=\"" + "e" * 2050 + "\"")),
     [R("L", "EXATO"), R("L", "MAIS"), R("L", "ASPAS"), R("L", "ASPAS_LONGAS"), R("L", "ASPAS_MAIS"),
      W("L", "NOVO", "f" * 2047), R("L", "NOVO")])

case("plain_utf16le",
     utf16(lines("[DADOS]", "SERVIDOR=AB01", "[Ωμέγα]", "Ключ=значение")),
     [R("DADOS", "SERVIDOR"), R("Ωμέγα", "Ключ"),
      W("DADOS", "SERVIDOR", "Ж€😀"), W("Ωμέγα", "Новый", "ok"), W("日本", "キー", "値"),
      R("DADOS", "SERVIDOR"), R("日本", "キー")])

case("new_file_is_ansi", None,
     [W("A", "K", "ç€")])

case("utf16le_only_bom",
     b"\xff\xfe",
     [W("A", "K", "Ж")])

case("plain_nonascii_case_folding",
     utf16(lines("[AÇÃO]", "Chave=1", "ÉPOCA=2", "[ωμέγα]", "σ=3", "[Straße]", "K=4", "[ǅ]", "K=5",
                 "[KELVIN]", "K=6")),
     [R("ação", "CHAVE"), R("AÇÃO", "época"), R("ΩΜΈΓΑ", "Σ"), R("ωμέγα", "ς"),
      R("STRASSE", "K", "nao"), R("straße", "k"), R("ǆ", "K"), R("Ǆ", "K"), R("\u212aelvin", "K", "nao")],
     # Windows compares names through the Unicode upper-case mapping; Wine
     # only folds ASCII.
     windows={0: "1", 1: "2", 2: "3", 3: "3", 6: "5", 7: "5"})

# --- Files in free form: Wine rewrites every line, Windows only the written one ---

case("free_blank_lines",
     ansi(lines("", "[A]", "K=1", "", "", "[B]", "", "X=2", "", "; fim", "", "")),
     [W("A", "NOVA", "a"), W("B", "NOVA", "b"), W("C", "NOVA", "c"), R("A", "NOVA"), R("B", "X")])

case("free_blanks_around",
     ansi(lines("  [ A ]  ", "\t K \t=\t v1 \t", "  L=  ", "\x0bVT\x0c=\x0bff\x0c", "Z=\x1az\x1a",
                "NB=\xa0nb\xa0", "   ; comentário recuado")),
     [R("A", "K"), R("A", "L", "pad"), R("A", "VT"), R("A", "Z"), R("A", "NB"), R(" A ", " K "),
      W("A", "K", "novo"), W("A", "NOVA", "n"), R("A", "K")])

case("free_lf_line_ends",
     ansi(lines("[A]", "K=1", "; nota", "[B]", "X=2", eol="\n")),
     [W("A", "K", "9"), W("A", "NOVA", "n"), W("C", "Y", "3"), R("A", "K"), R("C", "Y")])

case("free_cr_line_ends",
     ansi(lines("[A]", "K=1", "[B]", "X=2", eol="\r")),
     [W("B", "X", "9"), W("B", "NOVA", "n"), R("A", "K"), R("B", "X")])

case("free_mixed_line_ends",
     ansi("[A]\r\nK=1\rL=2\nM=3\r\n[B]\nX=4"),
     [R("A", "K"), R("A", "L"), R("A", "M"), R("B", "X"), W("A", "L", "8"), W("B", "NOVA", "n"),
      R("A", "L"), R("B", "NOVA")])

case("free_no_final_line_end",
     ansi(lines("[A]", "K=1", final=False)),
     [W("A", "NOVA", "n"), W("B", "X", "1"), R("A", "K")])

case("free_header_only_no_line_end",
     ansi("[A]"),
     [W("A", "K", "1"), R("A", "K")])

case("free_odd_headers",
     ansi(lines("[A", "K=1", "[B]lixo]x", "K=2", "[C] ; comentário", "K=3", "[]", "K=4", "[D]=5", "K=6")),
     [R("", "K"), R("", "[A"), R("A", "K", "nao"), R("B]lixo", "K"), R("C", "K", "nao"), R("C] ; comentário", "K", "nao"),
      R("D", "K"), W("B]lixo", "K", "20"), W("D", "K", "60"), R("B]lixo", "K"), R("D", "K")])

case("free_nul_bytes",
     ansi(lines("[A]", "K=1\x00resto", "N\x00ome=2", "[S\x00C]", "K=3")),
     [R("A", "K"), R("A", "N"), R("S", "K"), W("A", "N", "9"), R("A", "N")])

case("free_utf16le_blank_lines",
     utf16(lines("", "[A]", "  K = 1  ", "", "[B]", "X=2", "", eol="\n")),
     [R("A", "K"), W("A", "K", "ç€😀"), W("A", "NOVA", "Ж"), W("C", "Y", "z"), R("A", "K"), R("C", "Y")])

case("free_no_change_keeps_form",
     ansi(lines("[A]", "  K  =  valor  ", "", "[B]")),
     [W("A", "K", "valor"), W("A", "K", "  valor"), R("A", "K")])

case("free_config_geral_among_foreign_lines",
     ansi(lines("; Configuração do PDV", "", "[SISTEMA]", "VERSAO = 4.2.1", "", "[DADOS]", "SERVIDOR=00",
                "  PORTA = 00", "", "[PDV]", "IMPMODELO = 0", "; modelo da impressora", "",
                "[ESTOQUE]", "ITENS=12000", "")),
     [W(s, k, v) for s, k, v in CONFIG_GERAL] + [R(s, k) for s, k, _ in CONFIG_GERAL]
     + [R("SISTEMA", "VERSAO"), R("ESTOQUE", "ITENS")])


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif code < 0x20 or code == 0x7F:
            out.append("\\u%04X" % code)
        else:
            out.append(ch)
    return "".join(out)


def script_text(commands):
    return "".join("\t".join(escape(field) for field in command) + "\n" for command in commands)


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def main():
    for tool in ("wine", "x86_64-w64-mingw32-gcc"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (apt-get install wine mingw-w64)")
    with tempfile.TemporaryDirectory(prefix="ini-goldens-") as tmp:
        tmp = Path(tmp)
        exe = tmp / "wine_profile.exe"
        subprocess.run(["x86_64-w64-mingw32-gcc", "-O2", "-Wall", "-Wextra", "-Werror", "-o", str(exe),
                        str(HARNESS)], check=True)
        env = dict(os.environ, WINEDEBUG="-all", LC_ALL="pt_BR.UTF-8")
        env.setdefault("WINEPREFIX", str(tmp / "prefix"))
        # A prefix of its own, then one lasting wineserver for every call.
        subprocess.run(["wine", "wineboot", "--init"], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, check=True)
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        try:
            generate(exe, env, tmp)
        finally:
            subprocess.run(["wineserver", "-k"], env=env)
    print(f"{len(CASES)} cases written to {GOLDENS.relative_to(ROOT)}")


def generate(exe, env, tmp):
    shutil.rmtree(GOLDENS, ignore_errors=True)
    for name, (start, commands, windows) in CASES.items():
        folder = GOLDENS / name
        folder.mkdir(parents=True)
        work = tmp / "work" / name
        work.mkdir(parents=True)
        ini = work / "file.ini"
        if start is not None:
            (folder / "start.ini").write_bytes(start)
            ini.write_bytes(start)
        (folder / "script.txt").write_text(script_text(commands), encoding="utf-8", newline="\n")
        shutil.copy(folder / "script.txt", work / "script.txt")
        # Wine's service processes inherit the output handles and outlive the
        # call, so the harness reports into a file rather than a pipe.
        log = work / "stderr.txt"
        with open(log, "wb") as err:
            run = subprocess.run(["wine", str(exe), windows_path(ini), windows_path(work / "script.txt"),
                                  windows_path(work / "results.txt")],
                                 env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        messages = log.read_text(errors="replace")
        if run.returncode != 0 or "ANSI code page 1252" not in messages:
            sys.exit(f"{name}: harness failed or Wine's code page is not 1252:\n{messages}")
        shutil.copy(work / "results.txt", folder / "results.txt")
        if ini.exists():
            (folder / "expected.ini").write_bytes(ini.read_bytes())
        if windows:
            results = (work / "results.txt").read_text(encoding="utf-8").splitlines()
            with open(folder / "windows.txt", "w", encoding="utf-8", newline="\n") as out:
                for index, value in sorted(windows.items()):
                    assert results[index].startswith("R\t"), (name, index)
                    out.write(f"{index}\t{escape(value)}\n")
        print(f"{name}: {len(commands)} calls", flush=True)


if __name__ == "__main__":
    main()
