#!/usr/bin/env bash
# metainfo_valid.sh METAINFO: the AppStream metadata passes appstreamcli's strict validation. AppStream before 1.0
# (Debian 12's 0.16) does not know the <developer> element yet: that one issue, and only it, is let pass there.
set -uo pipefail
metainfo=$1
report="$(appstreamcli validate --strict --no-net "$metainfo" 2>&1)" && { echo "$report"; exit 0; }
version="$(appstreamcli --version | sed -n 's/^AppStream version: //p')"
issues="$(grep -E '^[EWI]: ' <<<"$report")"
if [[ $version == 0.* ]] && [ "$(grep -c . <<<"$issues")" -eq 1 ] && grep -qE ':[0-9]+: unknown-tag developer$' <<<"$issues"; then
    echo "valid but for <developer>, which AppStream $version does not know yet"
    exit 0
fi
echo "FAIL: appstreamcli validate --strict:"
echo "$report"
exit 1
