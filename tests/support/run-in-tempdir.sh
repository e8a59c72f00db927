#!/bin/sh
# Runs a test program in a fresh temporary directory and removes it afterwards.
dir=$(mktemp -d "${TMPDIR:-/tmp}/orvex-test.XXXXXX") || exit 1
cd "$dir" || exit 1
"$@"
status=$?
cd / && rm -rf "$dir"
exit $status
