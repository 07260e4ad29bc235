#!/bin/sh
# Fuzzes sound-file decoding: scripts/fuzz-sound-file.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" sound-file "$@"
