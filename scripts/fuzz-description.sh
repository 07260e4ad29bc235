#!/bin/sh
# Fuzzes the data-folder builder's description reader: scripts/fuzz-description.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" description "$@"
