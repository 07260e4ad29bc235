#!/bin/sh
# Fuzzes web-file parsing: scripts/fuzz-web-file.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" web-file "$@"
