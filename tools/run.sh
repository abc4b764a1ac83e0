#!/usr/bin/env bash
# Installs what is missing, builds the five programs and their shipped files (not the tests nor
# the benchmarks: tools/test.sh builds those), and starts Contact.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target programmes
exec build/bin/Contact "$@"
