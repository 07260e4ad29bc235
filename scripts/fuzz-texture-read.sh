#!/bin/sh
# Fuzzes the stored-texture readers: scripts/fuzz-texture-read.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" texture-read "$@"
