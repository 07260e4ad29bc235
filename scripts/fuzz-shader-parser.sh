#!/bin/sh
# Fuzzes the shader-language parser: scripts/fuzz-shader-parser.sh [seconds]
exec sh "$(dirname "$0")/fuzz.sh" shader-parser "$@"
