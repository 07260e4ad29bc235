#!/bin/sh
# Fuzzes scenes of 3D and 2D physics objects through the player's loading path:
# scripts/fuzz-physics-data.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" physics-data "$@"
