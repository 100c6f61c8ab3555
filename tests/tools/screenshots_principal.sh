#!/usr/bin/env bash
# Screenshots of the main window's three pages (and the first page at twice
# the scale) as the X server shows them, for docs/screenshots/.
#   tests/tools/screenshots_principal.sh build/default/app/VelmoConfigurador docs/screenshots
# The editor runs from a temporary folder holding a sample configuration; the
# day's password is typed as a technician would. Needs Xvfb, xdotool and
# ImageMagick; starts its own X server.
#   VELMO_SHOT_WINE=cmake/wine-run tests/tools/screenshots_principal.sh build/windows/app/VelmoConfigurador.exe docs/screenshots
# takes the Windows program's pages under Wine (a prefix of its own, with
# Wine's Tahoma), named windows_principal_*.png.
set -euo pipefail

if [ -z "${VELMO_SHOT_INNER:-}" ]; then
    mkdir -p "$2"
    exe=$(readlink -f "$1"); out=$(readlink -f "$2")
    export VELMO_SHOT_INNER=1
    [ -z "${VELMO_SHOT_WINE:-}" ] || VELMO_SHOT_WINE=$(readlink -f "$VELMO_SHOT_WINE")
    exec xvfb-run -a -s "-screen 0 1920x1280x24 -dpi 96 -noreset" "$0" "$exe" "$out"
fi

exe=$1; out=$2
tools=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
program=$work/$(basename "$exe")
names=""
run=("$program")
if [ -n "${VELMO_SHOT_WINE:-}" ]; then
    export WINEPREFIX=$work/wineprefix
    run=("$VELMO_SHOT_WINE" "$WINEPREFIX" "$program")
    names=windows_
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
else
    trap 'rm -rf "$work"' EXIT
fi
cp "$exe" "$work/"
python3 - "$work" "$tools" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from cipher_vectors import encipher
folder = sys.argv[1]
def enc(text):
    return encipher(text, 0x2A)
geral = [
    "[DADOS]", f"SERVIDOR={enc('http://192.168.0.10')}", f"PORTA={enc('8080')}",
    f"API_U={enc('pdv')}", f"API_S={enc('segredo12')}",
    "[PDV]", "IMPMODELO=1", "TIPOIMP=0", "IMPPORTA=COM1", "IMPMARGEM=0,6",
    "IMPESPLINHA=25", "IMPESPCUPOM=5", "IMPCORTAP=S", "IMPLOGO=N", "IMPGENERICA=N",
    "ENCABAST=S", "NAOFISCAL=N", "AUTOPOSTO=N", "ATACADO=S", "ENCTOTBRUTO=N",
    "[CORES]", "ESTRUTURA=$00804020", "TEXTO=$00FFFFFF",
    r"LOGO=C:\Velmo\logo.png", r"LOGOEST=C:\Velmo\loja.png",
]
base = [
    "[DADOS]", f"SERVIDOR={enc('localhost')}", f"BANCO={enc('velmo')}",
    f"PORTA={enc('1433')}", f"USUARIO={enc('sa')}", f"SENHA={enc('segredo12')}",
]
for name, lines in (("ConfigGeral.ini", geral), ("Config.ini", base)):
    with open(f"{folder}/{name}", "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
PY

# The day's password: day of the week (Sunday = 1), month, year, day.
password() { echo "$(( $(date +%u) % 7 + 1 ))$(date +%-m)$(date +%Y)$(date +%-d)"; }

# Under Wine a start takes longer.
tries=150
if [ -n "$names" ]; then
    tries=900
    "$VELMO_SHOT_WINE" "$WINEPREFIX" wineboot --init >/dev/null 2>&1
fi

wait_window() { # wait_window <name regex>
    local wid=""
    for _ in $(seq "$tries"); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.1
    done
    echo "window '$1' did not appear" >&2
    return 1
}

wait_gone() { # wait_gone <window id>
    for _ in $(seq "$tries"); do
        xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    echo "window $1 did not close" >&2
    return 1
}

shoot() { # shoot <file> <scale> [tab x,y]: the tab to click, in window pixels at scale 1
    local file=$1 scale=$2; shift 2
    QT_SCALE_FACTOR=$scale WINEQT_SCALE_FACTOR=$scale "${run[@]}" &
    local pid=$! wid senha
    senha=$(wait_window '^Seguran')
    xdotool windowfocus --sync "$senha"
    xdotool type --delay 30 "$(password)"
    xdotool key Return
    wait_gone "$senha"
    wid=$(wait_window '^Configurador do Sistema Velmo$')
    sleep 1
    xdotool windowfocus --sync "$wid"
    if [ $# -gt 0 ]; then
        xdotool mousemove --sync --window "$wid" "${1%,*}" "${1#*,}" click 1
        sleep 0.5
    fi
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$names$file"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

shoot principal_pdv.png 1
# The tab column: "API" and "Data Base" below "PDV", 35 px apart.
shoot principal_api.png 1 71,90
shoot principal_database.png 1 71,125
# Under Wine only the designed scale.
if [ -z "$names" ]; then
    shoot principal_pdv_2x.png 2
fi
