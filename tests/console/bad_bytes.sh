#!/bin/sh
# Bad input that a text script cannot hold: bytes that never end a line, and a NUL inside a file name.
# usage: bad_bytes.sh CONSOLE
console=$1
fail() { echo "$1"; exit 1; }

# /dev/zero is one endless line: refused once it passes the cap, with reading stopped, in bounded memory.
out=$("$console" /dev/zero 2>/dev/null); status=$?
[ "$status" -eq 1 ] || fail "/dev/zero: exit status $status, expected 1"
[ "$out" = "ERROR line 1: line longer than 1048576 bytes; reading stops
0 passed, 1 failed" ] || fail "/dev/zero: got: $out"

# A NUL inside a render's file name: refused with the byte escaped, and no file is written.
dir=$(mktemp -d) || exit 1
out=$(cd "$dir" && printf 'start\nrender frmBegin a\000b.png\n' | "$console" 2>/dev/null); status=$?
left=$(ls -A "$dir"); rm -rf "$dir"
[ "$status" -eq 1 ] || fail "NUL name: exit status $status, expected 1"
[ "$out" = 'ERROR line 2: the file name a\x00b.png holds a NUL byte
0 passed, 1 failed' ] || fail "NUL name: got: $out"
[ -z "$left" ] || fail "NUL name: a file was written: $left"
echo ok
