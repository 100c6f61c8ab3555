#!/usr/bin/env python3
"""Start-up of the Windows program under Wine, against a one-label window
built with the same static Qt (bench_startup_label.cpp).

Both run in one Wine prefix with a warm wineserver, alternately, after one
warm-up run each; the time runs from just before the program is started to
the moment the X server maps its main window (a window of at least 600 x 400
pixels), as seen by xev watching the root window. The editor runs from a
terminal folder of its own holding a valid ConfigGeral.ini and Config.ini.

    bench_startup_windows.py EDITOR.exe LABEL.exe PREFIX [RUNS]

Run it under an X server (./velmo bench-windows starts Xvfb). PREFIX is made
with wineboot when it does not exist yet.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

GOAL = 1.10
MIN_WIDTH, MIN_HEIGHT = 600, 400


class MapWatcher:
    """Follows the root window's children through xev: their sizes, and the
    moment each is mapped."""

    def __init__(self):
        self._xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self._sizes = {}
        self._maps = []  # (time, window)
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        event = None
        for line in self._xev.stdout:
            now = time.monotonic()
            head = re.match(r"(\w+) event,", line)
            if head:
                event = head.group(1)
                continue
            window = re.search(r"window (0x[0-9a-f]+)", line)
            size = re.search(r"width (\d+), height (\d+)", line)
            with self._lock:
                if event in ("CreateNotify", "ConfigureNotify") and window and size:
                    self._sizes[window.group(1)] = (int(size.group(1)), int(size.group(2)))
                elif event == "MapNotify" and window:
                    self._maps.append((now, window.group(1)))
                    self._lock.notify_all()

    def wait_for_main_window(self, since, timeout):
        """The time the first window of the main window's size was mapped
        after `since`, or None."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for when, window in self._maps:
                    width, height = self._sizes.get(window, (0, 0))
                    if when >= since and width >= MIN_WIDTH and height >= MIN_HEIGHT:
                        return when
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)

    def stop(self):
        self._xev.kill()
        self._xev.wait()


def terminal_folder(editor, folder):
    """The editor beside two configuration files that load without a fault."""
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools")
    sys.path.insert(0, tools)
    from cipher_vectors import encipher  # noqa: E402 (the tests' own model of the cipher)

    def enc(text):
        return encipher(text, 0x2A)

    geral = ["[DADOS]", f"SERVIDOR={enc('http://192.168.0.10')}", f"PORTA={enc('8080')}",
             f"API_U={enc('pdv')}", f"API_S={enc('segredo12')}",
             "[PDV]", "IMPMODELO=1", "TIPOIMP=0", "IMPPORTA=COM1", "IMPMARGEM=0,6", "IMPESPLINHA=25",
             "IMPESPCUPOM=5", "IMPCORTAP=S", "IMPLOGO=N", "IMPGENERICA=N", "ENCABAST=S", "NAOFISCAL=N",
             "AUTOPOSTO=N", "ATACADO=S", "ENCTOTBRUTO=N",
             "[CORES]", "ESTRUTURA=$00804020", "TEXTO=$00FFFFFF", r"LOGO=C:\Velmo\logo.png",
             r"LOGOEST=C:\Velmo\loja.png"]
    base = ["[DADOS]", f"SERVIDOR={enc('localhost')}", f"BANCO={enc('velmo')}", f"PORTA={enc('1433')}",
            f"USUARIO={enc('sa')}", f"SENHA={enc('segredo12')}"]
    for name, lines in (("ConfigGeral.ini", geral), ("Config.ini", base)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    copy = os.path.join(folder, os.path.basename(editor))
    shutil.copy2(editor, copy)
    return copy


def run_once(program, watcher, env):
    start = time.monotonic()
    process = subprocess.Popen(["wine", program], cwd=os.path.dirname(program), env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = watcher.wait_for_main_window(start, 60)
    process.kill()
    process.wait()
    if mapped is None:
        sys.exit(f"{os.path.basename(program)} mapped no main window within 60 s")
    return (mapped - start) * 1000


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    editor, label, prefix = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) == 5 else 10
    if not os.environ.get("DISPLAY"):
        sys.exit("bench_startup_windows.py needs an X server: run it through ./velmo bench-windows")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    if not os.path.isdir(prefix):
        subprocess.run(["wineboot", "--init"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    # A warm wineserver: started once (after any other of this prefix has
    # ended), kept for every run.
    subprocess.run(["wineserver", "-w"], env=env)
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    watcher = MapWatcher()
    try:
        with tempfile.TemporaryDirectory() as folder:
            programs = [("one-label window", label), ("editor: main window", terminal_folder(editor, folder))]
            samples = {name: [] for name, _ in programs}
            for run in range(-1, runs):
                for name, program in programs:
                    ms = run_once(program, watcher, env)
                    if run >= 0:
                        samples[name].append(ms)
    finally:
        watcher.stop()
        subprocess.run(["wineserver", "-k"], env=env)

    print(f"Windows program under Wine, start to main window mapped, {runs} runs each, alternating "
          "(after one warm-up run each)")
    print(f"{'':24} {'median ms':>10} {'mean ms':>10} {'min ms':>10} {'max ms':>10}")
    for name, values in samples.items():
        print(f"{name:24} {statistics.median(values):10.1f} {statistics.mean(values):10.1f} "
              f"{min(values):10.1f} {max(values):10.1f}")
    ratio = statistics.median(samples["editor: main window"]) / statistics.median(samples["one-label window"])
    print(f"  main window against the one-label window: {ratio:.2f}x  (goal <= {GOAL:.2f}x: "
          f"{'met' if ratio <= GOAL else 'MISSED'})")


if __name__ == "__main__":
    main()
