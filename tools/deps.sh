#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, when some are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev
      qt6-serialport-dev qt6-translations-l10n libxlsxwriter-dev mdbtools-dev libgl-dev
      fonts-liberation2 fonts-dejavu-core poppler-utils sqlite3 python3-openpyxl
      libcups2-dev cups printer-driver-cups-pdf xvfb openbox fluxbox icewm xdotool x11-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
