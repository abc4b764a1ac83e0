#!/usr/bin/env bash
# With every package of tools/deps.sh installed (tools/test.sh installs them before the tests),
# deps.sh must find them all: neither apt-get nor sudo may be called, so that a user who is not
# root is asked for no password. A package name that only another package provides would never
# be found as installed, and every run would install again.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
faux="$(mktemp -d)"
trap 'rm -rf "$faux"' EXIT
for outil in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/appels"\nexit 1\n' "$outil" "$faux" > "$faux/$outil"
  chmod +x "$faux/$outil"
done
PATH="$faux:$PATH" bash "$racine/tools/deps.sh" || true
if [ -s "$faux/appels" ]; then
  echo "tools/deps.sh called, with everything installed:" >&2
  cat "$faux/appels" >&2
  exit 1
fi
