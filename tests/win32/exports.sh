#!/bin/sh
# The names poramina.exe exports, read from its export table: genrand and sgenrand, and no other.
#   exports.sh OBJDUMP PROGRAM
set -e
names=$("$1" -p "$2" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | sort | tr '\n' ' ')
echo "$2 exports: $names"
[ "$names" = "genrand sgenrand " ]
