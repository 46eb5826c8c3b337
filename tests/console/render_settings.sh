#!/bin/sh
# render_settings.sh CONSOLE: `render` draws a window as the game shows it at scale 1, headless and through the
# widgets (--desktop) alike, whatever Qt's scale and font settings in the environment say: every picture is the
# same, byte for byte, as the one drawn without them.
set -u
console=$(realpath "${1:?usage: render_settings.sh CONSOLE}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# draw NAME MODE [VARIABLE=VALUE...]: the title, the battle window and the command window into $dir/NAME
draw() {
    drawn=$1 flag=$2
    shift 2
    mkdir "$dir/$drawn"
    printf 'seed 3\nstart\nrender frmBegin title.png\nclick frmBegin.lblBattle\nrender frmMain battle.png\nrender frmAttack attack.png\n' |
        (cd "$dir/$drawn" && env QT_QPA_PLATFORM=offscreen "$@" "$console" $flag >out.txt 2>err.txt)
    status=$?
    if [ $status -ne 0 ] || grep -q '^ERROR' "$dir/$drawn/out.txt"; then
        echo "FAIL: $drawn: status $status"; cat "$dir/$drawn/out.txt" "$dir/$drawn/err.txt"
        failures=$((failures + 1))
    fi
}

# same NAME BASE: NAME's pictures are BASE's
same() {
    for picture in title.png battle.png attack.png; do
        if ! cmp -s "$dir/$1/$picture" "$dir/$2/$picture"; then
            echo "FAIL: $1: $picture differs from $2's ($(file -b "$dir/$1/$picture" 2>/dev/null | cut -d, -f2))"
            failures=$((failures + 1))
        fi
    done
}

draw headless ""
draw desktop --desktop
case $(file -b "$dir/headless/battle.png") in
    *"477 x 518"*) ;;
    *) echo "FAIL: the battle window is not drawn at its size at scale 1: $(file -b "$dir/headless/battle.png")"
       failures=$((failures + 1)) ;;
esac
same desktop headless
for setting in QT_SCALE_FACTOR=2 QT_SCALE_FACTOR=1.5 QT_SCREEN_SCALE_FACTORS=3 QT_FONT_DPI=192; do
    for mode in headless desktop; do
        flag=""
        [ $mode = desktop ] && flag=--desktop
        draw "$mode-$setting" "$flag" "$setting"
        same "$mode-$setting" headless
    done
done

[ $failures -eq 0 ] && echo "every picture is the game's at scale 1"
[ $failures -eq 0 ]
