#!/bin/sh
# Proof that the soak sees: a copy of the game built with planted faults (valdoria-soak-planted and
# valdoria-console-planted, the fault picked by VALDORIA_PLANTED_FAULT) must be reported by the soak within one
# virtual hour, with a script that fails at its closing line when valdoria-console plays it over the same faulty
# copy, and passes over the sound game (the same copy with no fault picked).
# usage: planted_faults.sh SOAK CONSOLE WORKDIR [desktop]   (with `desktop`, the fault seen through the widgets too)
set -u
soak=$1
console=$2
work=$3
widgets=${4:-}
mkdir -p "$work"
status=0

# fault, seed, mode
while read -r fault seed mode; do
    [ -n "$fault" ] || continue
    flags=
    if [ "$mode" = desktop ]; then
        [ "$widgets" = desktop ] || continue
        flags=--desktop
    fi
    out="$work/$fault"
    rm -rf "$out" && mkdir -p "$out"
    VALDORIA_PLANTED_FAULT=$fault "$soak" $flags --hours 1 --seed "$seed" --out "$out" >"$out/soak.log" 2>&1
    rc=$?
    script="$out/soak-seed-$seed.txt"
    if [ $rc -ne 1 ] || [ ! -f "$script" ]; then
        echo "FAIL $fault: the soak did not report it within a virtual hour (status $rc)"
        cat "$out/soak.log"
        status=1
        continue
    fi
    echo "$fault: $(sed -n 2p "$out/soak.log" | sed 's/^ *//')"
    if ! grep -q "replays to the same failure" "$out/soak.log"; then
        echo "FAIL $fault: the soak's script does not replay the failure"
        status=1
    fi
    VALDORIA_PLANTED_FAULT=$fault "$console" $flags "$script" >"$out/replay.log" 2>&1
    rc=$?
    last=$(grep -c '' "$script")
    if [ $rc -eq 0 ] || ! grep -q "^FAIL line $last:" "$out/replay.log"; then
        echo "FAIL $fault: valdoria-console does not fail the script at its closing line $last (status $rc)"
        tail -n 3 "$out/replay.log"
        status=1
    fi
    env -u VALDORIA_PLANTED_FAULT "$console" $flags "$script" >"$out/sound.log" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
        echo "FAIL $fault: the script fails over the sound game too, so it does not point at the fault"
        tail -n 3 "$out/sound.log"
        status=1
    fi
done <<'FAULTS'
spell-cost 1 headless
victory-gold 1 headless
party-gauge-110 1 headless
mendrel-cap 1 headless
dropped-pick 1 desktop
FAULTS
exit $status
