#!/usr/bin/env python3
"""Drives the real VelmoConfigurador through X as a technician would: the
executable is copied alone into a temporary folder next to its two INI files,
started under faketime on a fixed day, and operated with xdotool (windows are
waited for by name and for the focus, keys are typed into the focused window,
fields and tabs are clicked). Every wait is for a condition: a window, the
focus, the editor's end. The files on disk are checked at the end.

Runs:
  password    a wrong password, then the day's one; edit fields on the three
              pages, Ctrl+S, OK: both files hold the new values, nothing else
              changed
  cancel      "X" answered "NÃO" (nothing happens), then "Cancelar" answered
              "SIM": the editor ends and the files are untouched
  unwritable  ConfigGeral.ini is a folder: the load error, then a save that
              fails and leaves the window open; once the folder is gone a
              second save succeeds
  refused     the password dialog closed: the editor ends, nothing written

Every normal end must give exit status 0.

With --wine the Windows program runs under Wine (password and cancel runs):
the day's password comes from the real clock, as faketime does not reach a
program under Wine, and after the password run every key of both files is
read back through the platform's GetPrivateProfileStringW (--profile-tool,
the wine_profile program) and the enciphered ones deciphered.
"""
import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from cipher_vectors import decipher, encipher  # noqa: E402  the test-side model of the cipher

MAIN_TITLE = "Configurador do Sistema Velmo"
PASSWORD_TITLE = "^Seguran"  # "Segurança"; a prefix keeps the match byte-safe
ERROR_BOX_TITLE = "^VelmoConfigurador$"

# A Friday; faketime starts the editor's clock there, and the day's password
# is computed from the same date.
FIXED_DAY = datetime.datetime(2025, 2, 14, 10, 0, 0)

# Positions in the main window (750 x 531), from its layout: the page area
# starts at (137, 38), the tab column at (6, 38) with 35-pixel tabs.
TAB = {"PDV": (71, 55), "API": (71, 90), "Data Base": (71, 125)}
FIELD = {
    "edServer": (287, 98),
    "edPortaBD": (456, 98),
    "editServerDB": (287, 98),
    "edBD": (516, 147),
    "EditPortaAcbr": (280, 146),
    "chkImpLogo": (535, 128),
    "chkAtacado": (330, 217),
    "btnFechar": (727, 17),
    "SpeedButton18": (703, 494),
}
# The password dialog's "X".
PASSWORD_CLOSE = (364, 15)

# How long a condition may take before the run fails. Under Wine a start can
# take much longer on a busy machine (the program is loaded and its fonts
# found through Wine's own services), so main() allows more there.
WAIT = 15.0
WAIT_UNDER_WINE = 90.0


class Failure(Exception):
    pass


def daily_password(day):
    weekday = day.isoweekday() % 7 + 1  # Sunday 1 .. Saturday 7
    return f"{weekday}{day.month}{day.year}{day.day}"


def todays_password():
    """The password of the real day. The editor reads the date when it checks;
    close to midnight, wait for the new day so that both read the same date."""
    today = datetime.datetime.now()
    midnight = datetime.datetime.combine(today.date() + datetime.timedelta(days=1), datetime.time())
    if (midnight - today).total_seconds() < 60:
        while datetime.datetime.now().date() == today.date():
            time.sleep(0.2)
        today = datetime.datetime.now()
    return daily_password(today)


# --- X


def xdo(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return result.returncode, result.stdout


def child_of(process):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
                children = f.read().split()
        except OSError:
            children = []
        if children:
            return int(children[0])
        if process.poll() is not None:
            raise Failure(f"faketime ended with status {process.returncode}")
        time.sleep(0.05)
    raise Failure("faketime did not start the editor")


def windows(pid, name):
    # Under Wine the windows belong to Wine's processes; the display is the
    # run's own, so every window on it is the editor's.
    by_pid = ["--pid", str(pid)] if pid is not None else []
    code, out = xdo("search", "--all", "--onlyvisible", *by_pid, "--name", name)
    return out.split() if code == 0 else []


def poll_until(app, condition, what):
    """Polls `condition` until it holds; fails after WAIT seconds or when the
    editor ends first (unless `app` is None)."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        if app is not None and app.poll() is not None:
            raise Failure(f"the editor ended (status {app.returncode}) while waiting for {what}")
        time.sleep(0.05)
    raise Failure(f"no {what} within {WAIT} s")


def focused_window():
    # The X input focus: Xvfb runs no window manager that would track an
    # "active" window.
    code, out = xdo("getwindowfocus", "-f")
    return out.strip() if code == 0 else ""


def wait_window(app, name):
    return poll_until(app, lambda: windows(app.editor_pid, name), f"window {name!r}")[-1]


def wait_gone(app, window):
    def gone():
        if app.poll() is not None:
            return True
        return window not in windows(app.editor_pid, ".*")

    poll_until(None, gone, f"closing of window {window}")


def focus(window):
    if focused_window() != window:
        xdo("windowfocus", "--sync", window)
        poll_until(None, lambda: focused_window() == window, f"focus on window {window}")


# Keys, clicks and typed text go through the X server's one queue, so the
# editor handles them in the order they were sent; nothing needs to wait
# between them.
def key(window, *keys):
    focus(window)
    for k in keys:
        xdo("key", "--clearmodifiers", k)


def type_text(window, text):
    focus(window)
    xdo("type", "--delay", "30", text)


def click(window, position):
    x, y = position
    xdo("mousemove", "--sync", "--window", window, str(x), str(y), "click", "1")


def fill(window, field, text):
    click(window, FIELD[field])
    key(window, "ctrl+a")
    type_text(window, text)


def answer(app, title, *keys):
    message = wait_window(app, title)
    key(message, *keys)
    wait_gone(app, message)


def wait_exit(app):
    try:
        status = app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("the editor did not end")
    if status != 0:
        raise Failure(f"the editor ended with status {status}")


# --- Files

LF = "\r\n"


def ini(lines):
    return (LF.join(lines) + LF).encode("cp1252")


def check_file(path, expected, key_text):
    """expected: lines; a tuple (prefix, text) stands for prefix followed by
    `text` enciphered with whatever start byte the editor chose."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        raise Failure(f"{path}: does not end in CRLF")
    lines = data[:-2].decode("cp1252").split(LF)
    if len(lines) != len(expected):
        raise Failure(f"{path}: {len(lines)} lines, expected {len(expected)}:\n" + "\n".join(lines))
    for got, want in zip(lines, expected):
        if isinstance(want, tuple):
            prefix, text = want
            stored = got[len(prefix):]
            ok = got.startswith(prefix) and (
                stored == "" if text == "" else len(stored) >= 2 and encipher(text, int(stored[:2], 16), key_text) == stored
            )
            if not ok:
                raise Failure(f"{path}: {got!r} is not {prefix}<{text!r} enciphered>")
        elif got != want:
            raise Failure(f"{path}: {got!r}, expected {want!r}")


def geral_lines(key_text, servidor="api.velmo.local", impporta="COM3", implogo="N", atacado="N", enciphered=None):
    def enc(prefix, text):
        return (prefix, text) if enciphered is None else prefix + encipher(text, enciphered, key_text)

    return [
        "; arquivo do PDV",
        "[DADOS]",
        enc("SERVIDOR=", servidor),
        enc("PORTA=", "8080"),
        enc("API_U=", "caixa"),
        enc("API_S=", "s3nha"),
        "[PDV]",
        "IMPMODELO=1",
        "TIPOIMP=2",
        "IMPPORTA=" + impporta,
        "IMPMARGEM=0,6",
        "IMPESPLINHA=25",
        "IMPESPCUPOM=5",
        "IMPCORTAP=S",
        "IMPLOGO=" + implogo,
        "IMPGENERICA=N",
        "ENCABAST=N",
        "NAOFISCAL=N",
        "AUTOPOSTO=N",
        "ATACADO=" + atacado,
        "ENCTOTBRUTO=N",
        "[CORES]",
        "ESTRUTURA=$000000FF",
        "TEXTO=$00FFFFFF",
        "LOGO=C:\\Velmo\\logo padaria.png",
        "LOGOEST=",
        "[TERMINAL]",
        "NUMERO=3",
    ]


def config_lines(key_text, servidor="db.velmo.local", banco="VELMO", enciphered=None):
    def enc(prefix, text):
        return (prefix, text) if enciphered is None else prefix + encipher(text, enciphered, key_text)

    return [
        "[DADOS]",
        enc("SERVIDOR=", servidor),
        enc("BANCO=", banco),
        enc("PORTA=", "1433"),
        enc("USUARIO=", "sa"),
        enc("SENHA=", "Adm#2025"),
    ]


# --- The runs


class Editor:
    def __init__(self, exe, folder, use_faketime, wine=None, profile_tool=None):
        self.exe = os.path.join(folder, os.path.basename(exe))
        shutil.copy2(exe, self.exe)
        self.folder = folder
        self.use_faketime = use_faketime
        self.wine = wine  # [runner, default prefix]
        self.profile_tool = profile_tool
        self.app = None

    def start(self):
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = "xcb"
        command = [self.exe]
        if self.wine:
            self.app = subprocess.Popen([*self.wine, self.exe], cwd="/", env=env)
            self.app.editor_pid = None
            return self.app
        if self.use_faketime:
            env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
            command = ["faketime", "-f", "@" + FIXED_DAY.strftime("%Y-%m-%d %H:%M:%S"), self.exe]
        # Started from another folder: the editor must find its files next to itself.
        self.app = subprocess.Popen(command, cwd="/", env=env)
        self.app.editor_pid = self.app.pid
        if self.use_faketime:
            # faketime runs the editor as its child and passes its status on.
            self.app.editor_pid = child_of(self.app)
        return self.app

    def password(self):
        # Under faketime the editor's clock starts at FIXED_DAY 10:00 and
        # runs on from there: the same day for the whole run.
        return daily_password(FIXED_DAY) if self.use_faketime else todays_password()

    def stop(self):
        if self.app and self.app.poll() is None:
            if self.app.editor_pid not in (None, self.app.pid):
                try:
                    os.kill(self.app.editor_pid, 9)
                except ProcessLookupError:
                    pass
            self.app.kill()
            self.app.wait()


def enter_password(editor, app, wrong_first):
    dialog = wait_window(app, PASSWORD_TITLE)
    if wrong_first:
        type_text(dialog, "123")
        key(dialog, "Return")
        answer(app, "^Erro$", "Return")
        key(dialog, "ctrl+a")
    type_text(dialog, editor.password())
    key(dialog, "Return")
    wait_gone(app, dialog)


def write_files(folder, key_text):
    with open(os.path.join(folder, "ConfigGeral.ini"), "wb") as f:
        f.write(ini(geral_lines(key_text, enciphered=0x41)))
    with open(os.path.join(folder, "Config.ini"), "wb") as f:
        f.write(ini(config_lines(key_text, enciphered=0x9C)))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def unescape(text):
    out, i = "", 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            c = text[i + 1]
            if c == "u":
                out += chr(int(text[i + 2:i + 6], 16))
                i += 6
                continue
            out += {"t": "\t", "n": "\n", "r": "\r"}.get(c, c)
            i += 2
            continue
        out += text[i]
        i += 1
    return out


def read_back_as_the_terminal(editor, name, lines, key_text):
    """Reads every key of `lines` from the saved file through the platform's
    GetPrivateProfileStringW and compares it, deciphered where enciphered."""
    section, wanted = None, []
    for line in lines:
        if isinstance(line, tuple):
            prefix, text = line
            wanted.append((section, prefix[:-1], text, True))
        elif line.startswith("["):
            section = line[1:-1]
        elif "=" in line:
            k, v = line.split("=", 1)
            wanted.append((section, k, v, False))
    missing = "<ausente>"
    script = os.path.join(editor.folder, name + ".script")
    results = os.path.join(editor.folder, name + ".results")
    with open(script, "w", encoding="utf-8") as f:
        for section, k, _, _ in wanted:
            f.write(f"R\t{section}\t{k}\t{missing}\n")
    status = subprocess.run([*editor.wine, editor.profile_tool, windows_path(os.path.join(editor.folder, name)),
                             windows_path(script), windows_path(results)], cwd="/", capture_output=True).returncode
    if status != 0:
        raise Failure(f"wine_profile ended with status {status}")
    with open(results, encoding="utf-8") as f:
        rows = [row.split("\t") for row in f.read().split("\n") if row]
    if len(rows) != len(wanted):
        raise Failure(f"{name}: {len(rows)} results for {len(wanted)} keys")
    for (section, k, text, enciphered), row in zip(wanted, rows):
        read = unescape(row[2]) if len(row) > 2 else ""
        got = decipher(read, key_text) if enciphered and read != missing else read
        if got != text:
            raise Failure(f"{name}: the terminal reads [{section}] {k} as {read!r} ({got!r}), expected {text!r}")


def run_password(editor, key_text):
    write_files(editor.folder, key_text)
    app = editor.start()
    main = wait_window(app, f"^{MAIN_TITLE}$")
    enter_password(editor, app, wrong_first=True)

    fill(main, "EditPortaAcbr", "COM7")
    click(main, FIELD["chkImpLogo"])
    click(main, FIELD["chkAtacado"])
    click(main, TAB["API"])
    fill(main, "edServer", "api.e2e.local")
    click(main, TAB["Data Base"])
    fill(main, "editServerDB", "db.e2e.local")
    fill(main, "edBD", "VELMO_E2E")
    key(main, "ctrl+s")
    answer(app, "^Aviso$", "Return")
    wait_exit(app)

    check_file(
        os.path.join(editor.folder, "ConfigGeral.ini"),
        geral_lines(key_text, servidor="api.e2e.local", impporta="COM7", implogo="S", atacado="S"),
        key_text,
    )
    check_file(
        os.path.join(editor.folder, "Config.ini"),
        config_lines(key_text, servidor="db.e2e.local", banco="VELMO_E2E"),
        key_text,
    )
    if editor.profile_tool:
        read_back_as_the_terminal(
            editor,
            "ConfigGeral.ini",
            geral_lines(key_text, servidor="api.e2e.local", impporta="COM7", implogo="S", atacado="S"),
            key_text,
        )
        read_back_as_the_terminal(
            editor, "Config.ini", config_lines(key_text, servidor="db.e2e.local", banco="VELMO_E2E"), key_text
        )


def run_cancel(editor, key_text):
    write_files(editor.folder, key_text)
    before = {name: read(os.path.join(editor.folder, name)) for name in ("ConfigGeral.ini", "Config.ini")}
    app = editor.start()
    main = wait_window(app, f"^{MAIN_TITLE}$")
    enter_password(editor, app, wrong_first=False)

    fill(main, "EditPortaAcbr", "COM9")
    click(main, FIELD["btnFechar"])
    answer(app, "^Pergunta$", "Tab", "Return")  # "NÃO"
    if app.poll() is not None:
        raise Failure("\"NÃO\" ended the editor")
    click(main, FIELD["SpeedButton18"])
    answer(app, "^Pergunta$", "Return")  # "SIM", the first button
    wait_exit(app)
    for name, data in before.items():
        if read(os.path.join(editor.folder, name)) != data:
            raise Failure(f"{name} changed after a cancel")


def run_unwritable(editor, key_text):
    write_files(editor.folder, key_text)
    geral = os.path.join(editor.folder, "ConfigGeral.ini")
    config = os.path.join(editor.folder, "Config.ini")
    os.remove(geral)
    os.mkdir(geral)
    config_before = read(config)

    app = editor.start()
    main = wait_window(app, f"^{MAIN_TITLE}$")
    # No ConfigGeral.ini to read: its colours are empty, which the error box
    # reports before the password is asked.
    answer(app, ERROR_BOX_TITLE, "Return")
    enter_password(editor, app, wrong_first=False)

    key(main, "ctrl+s")
    answer(app, "^Aviso$", "Return")
    # The message is gone and the main window is still there.
    poll_until(app, lambda: main in windows(app.editor_pid, ".*"), "the main window after the message")
    if app.poll() is not None:
        raise Failure("a failed save ended the editor")
    if read(config) != config_before:
        raise Failure("Config.ini written although ConfigGeral.ini failed")
    if not os.path.isdir(geral):
        raise Failure("the folder in ConfigGeral.ini's place was touched")

    os.rmdir(geral)
    key(main, "ctrl+s")
    answer(app, "^Aviso$", "Return")
    wait_exit(app)
    # Loaded from nothing, so the window's design contents were saved, and
    # Config.ini got what it held.
    with open(geral, "rb") as f:
        data = f.read()
    if b"[DADOS]\r\nSERVIDOR=\r\n" not in data or b"[CORES]\r\n" not in data:
        raise Failure("ConfigGeral.ini was not written: " + repr(data[:200]))
    check_file(config, config_lines(key_text), key_text)


def run_refused(editor, key_text):
    write_files(editor.folder, key_text)
    before = {name: read(os.path.join(editor.folder, name)) for name in ("ConfigGeral.ini", "Config.ini")}
    app = editor.start()
    wait_window(app, f"^{MAIN_TITLE}$")
    dialog = wait_window(app, PASSWORD_TITLE)
    type_text(dialog, editor.password())  # typed but never confirmed
    click(dialog, PASSWORD_CLOSE)
    wait_exit(app)
    for name, data in before.items():
        if read(os.path.join(editor.folder, name)) != data:
            raise Failure(f"{name} changed although the password was refused")


RUNS = {"password": run_password, "cancel": run_cancel, "unwritable": run_unwritable, "refused": run_refused}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--key", required=True, help="the value cipher's key")
    parser.add_argument("--run", required=True, choices=sorted(RUNS))
    parser.add_argument("--wine", nargs=2, metavar=("RUNNER", "PREFIX"),
                        help="run the Windows program with RUNNER (cmake/wine-run) and this default prefix")
    parser.add_argument("--profile-tool", help="wine_profile.exe, to read the saved files as the terminal does")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        if os.environ.get("VELMO_E2E_UNDER_XVFB"):
            print("no X display", file=sys.stderr)
            return 1
        os.environ["VELMO_E2E_UNDER_XVFB"] = "1"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -dpi 96", sys.executable, *sys.argv]
        return subprocess.call(command)

    if not args.wine and shutil.which("faketime") is None:
        print("faketime is missing: the day's password needs a fixed date", file=sys.stderr)
        return 1
    use_faketime = not args.wine
    if args.wine:
        global WAIT
        WAIT = WAIT_UNDER_WINE
    with tempfile.TemporaryDirectory(prefix="velmo-e2e-") as folder:
        editor = Editor(args.exe, folder, use_faketime, args.wine, args.profile_tool)
        try:
            RUNS[args.run](editor, args.key)
        except Failure as failure:
            shot = os.path.abspath(f"e2e_editor_{args.run}_failure.png")
            if shutil.which("import"):
                subprocess.run(["import", "-window", "root", shot], capture_output=True)
                print(f"screen at the failure: {shot}", file=sys.stderr)
            print(f"FAIL ({args.run}): {failure}", file=sys.stderr)
            return 1
        finally:
            editor.stop()
    print(f"PASS ({args.run})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
