#!/usr/bin/env bash
# Runs the Windows build under Wine and the ARM build under QEMU, and holds both against the release build.
set -uo pipefail
source "$(dirname "$0")/../support/checks.sh"

root=$PWD
cartridges=$root/build/release/cartridges
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;mshtml=' LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY # so that a message box returns at once
cd "$work" || exit
wine wineboot --init > /dev/null 2>&1
wineserver --persistent

same() { [[ -n $1 && $1 == "$2" ]] || ! printf '%s\nis not\n%s\n' "$1" "$2"; }
fails() { ! "$@"; }

# ---- The machine

linux() { "$root/build/release/bin/$1" "${@:2}"; }
windows() { wine "$root/build/windows/bin/$1.exe" "${@:2}" < /dev/null; }
arm() { qemu-arm "$root/build/arm/bin/$1" "${@:2}"; }
hashes() { "$1" durvane-headless "$cartridges/$2.bin" "${@:3}" | tr -d '\r' | grep hash; }

for cartridge in demo mcd-demo svp-demo; do
    play=(--frames 90 --press '30:right,a')
    go_on=(--frames 20 --load-state)
    from_reset=$(hashes linux $cartridge "${play[@]}" --save-state linux.state)
    from_state=$(hashes linux $cartridge "${go_on[@]}" linux.state)
    for system in windows arm; do
        check "$cartridge looks and sounds the same on $system" \
            same "$(hashes $system $cartridge "${play[@]}" --save-state $system.state)" "$from_reset"
        check "and saves the same state" cmp linux.state $system.state
        check "and goes on from Linux's" same "$(hashes $system $cartridge "${go_on[@]}" linux.state)" "$from_state"
    done
done

if [[ -d $root/../shared/vectors ]]; then
    check "the processors match their vectors on ARM" arm cpu-vectors "$root/../shared/vectors"
else
    echo "skipped: there are no processor vectors"
fi

# ---- The three deliverables, in a folder with an awkward name

mkdir "$work/Мои игры" && cd "$_" || exit
here="Z:${PWD//\//\\}"
cp "$root"/build/windows/bin/{brisko.exe,mallek.exe,vantrel.dll} "$root"/build/windows/tests/platform/embedder.exe .

embed() { wine embedder.exe "$1" 2> /dev/null; } # ALSA complains of having no device
check "a program that loads vantrel.dll gets frames" embed "$cartridges/demo.bin"

check "the launcher fails without a front-end" fails wine brisko.exe
cp "$root"/build/windows/tests/platform/recorder.exe gui.exe
check "the launcher registers" wine brisko.exe
registered() { grep -qE -- "$2" <<< "$(wine reg query "HKCR\\$1" "${@:3}")"; }
check ".smd is a Pelmora" registered .smd 'REG_SZ +Pelmora' /ve
check "a Pelmora is an smd" registered Pelmora 'REG_SZ +smd' /ve
check "that is safe to open" registered Pelmora 'REG_DWORD +0x10000' /v EditFlags

# What reg prints is in the console's code page; what it exports keeps the Cyrillic letters.
wine reg export 'HKCR\Pelmora' keys.reg > /dev/null
iconv -f UTF-16 -t UTF-8 keys.reg | sed 's/\\\(["\\]\)/\1/g' > keys.txt
exported() { grep -qF -- "$1" keys.txt; }
check "its icon is the launcher's" exported "@=\"$here\\brisko.exe,-102\""
check "its command is the launcher" exported "@=\"\"$here\\brisko.exe\" \"%1\"\""
resources() { x86_64-w64-mingw32-windres -i "$1" -O rc; }
for program in brisko.exe mallek.exe; do
    check "$program has an icon numbered 102" grep -q '^102 .*ICON' <(resources $program)
    check "and asks for no elevation" grep -qa 'level="asInvoker"' $program
done

for path in "$here\\Моя игра.smd" 'a "b" c\'; do
    rm -f arguments
    wine brisko.exe "$path" second
    eventually test -s arguments
    check "the front-end gets exactly $path" same "$(< arguments)" "[$path]"
done

cp "$root"/build/release/bin/mallek "$root"/skinbuilder/example/*.png .
cp pressed.png a.png
cp area.png b.png
for profile in skinbuilder/example/skin.ini tests/skinbuilder/awkward.ini; do
    cp "$root/$profile" skin.ini
    ./mallek < /dev/null > /dev/null
    mv skin.vrx linux.vrx
    wine mallek.exe < /dev/null > /dev/null
    check "mallek.exe compiles $profile to the same bytes" cmp skin.vrx linux.vrx
done

wineserver --kill
wineserver --wait
finish
