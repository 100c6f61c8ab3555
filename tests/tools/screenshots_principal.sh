#!/usr/bin/env bash
# Screenshots of the main window's three pages (and the first page at twice
# the scale) as the X server shows them, for docs/screenshots/.
#   tests/tools/screenshots_principal.sh build/default/app/VelmoConfigurador docs/screenshots
# Needs Xvfb, xdotool and ImageMagick; starts its own X server.
set -euo pipefail

if [ -z "${VELMO_SHOT_INNER:-}" ]; then
    mkdir -p "$2"
    exe=$(readlink -f "$1"); out=$(readlink -f "$2")
    export VELMO_SHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1920x1280x24 -dpi 96 -noreset" "$0" "$exe" "$out"
fi

exe=$1; out=$2
shoot() { # shoot <file> <scale> <keys...>
    local file=$1 scale=$2; shift 2
    QT_SCALE_FACTOR=$scale "$exe" &
    local pid=$! wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name '^Configurador do Sistema Velmo$' 2>/dev/null | head -1) || true
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { echo "the main window did not appear" >&2; kill "$pid"; return 1; }
    sleep 1
    xdotool windowfocus --sync "$wid"
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.5
    done
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$file"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

shoot principal_pdv.png 1
shoot principal_api.png 1 ctrl+Tab
shoot principal_database.png 1 ctrl+Tab ctrl+Tab
shoot principal_pdv_2x.png 2
