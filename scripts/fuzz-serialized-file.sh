#!/bin/sh
# Fuzzes the serialized-file reader and loader: scripts/fuzz-serialized-file.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" serialized-file "$@"
