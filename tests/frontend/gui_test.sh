#!/usr/bin/env bash
# Plays the demo in a real window on a virtual screen, and looks at what the keys do. Needs the release build.
set -uo pipefail
source "$(dirname "$0")/../support/checks.sh"

Xvfb -displayfd 3 -screen 0 960x672x24 -fbdir "$work" 3> "$work/display" 2> /dev/null &
screen=$!
eventually test -s "$work/display"
export DISPLAY=:$(< "$work/display") SDL_AUDIODRIVER=dummy

cp build/release/cartridges/demo.bin "$work"
timeout 120 build/release/bin/gui "$work/demo.bin" > "$work/output" &
gui=$!

# The window shows each of the console's pixels three times over, and the screen's file ends with its pixels.
red_at() { tail -c $((4 * (960 * (672 - 3 * $2) - 3 * $1) - 2)) "$work/Xvfb_screen0" 2> /dev/null | od -An -N1 -tu1; }
is_lit() { (($(red_at "$1" "$2") > 200)); }
is_dark() { ! is_lit "$@"; }
said() { grep -q "$1" "$work/output"; }
button_a=(96 214)

check "the demo's name appears" eventually is_lit 30 26
xdotool mousemove 480 300 search --name Durvane windowfocus
check "the keys are listed" said "Right Shift"
check "the bar's A is dark" is_dark "${button_a[@]}"
xdotool keydown z
check "Z lights it" eventually is_lit "${button_a[@]}"
xdotool keyup z
check "letting go darkens it" eventually is_dark "${button_a[@]}"

xdotool key F9 p F5 F9 p
check "a missing state is explained" eventually said "Cannot load"
check "a state is saved and loaded while paused" eventually said "Loaded $work/demo.bin.state"
xdotool key Escape
check "Escape quits" wait $gui
build/release/bin/gui "$work/missing" 2> "$work/output"
check "a missing cartridge is explained" said "cannot be opened"

kill $screen
wait
finish
