#!/bin/sh
# Every program of the Windows folder imports only DLLs that Windows itself ships: the C++ runtime
# is linked in, so no libstdc++, libgcc or winpthread DLL has to lie beside it.
#
#   check-imports.sh OBJDUMP PROGRAM.exe...
set -eu
objdump=$1
shift
system='^(kernel32|user32|gdi32|shell32|comctl32|comdlg32|advapi32|msvcrt|ole32|oleaut32|uxtheme|winmm|shlwapi|version|msimg32|imm32|dwmapi)\.dll$'
status=0
for program in "$@"; do
    imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$imports" ] || { echo "$program: no imports found"; status=1; }
    for dll in $imports; do
        if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
            echo "$program imports $dll, which Windows does not ship"
            status=1
        fi
    done
    echo "$(basename "$program"):" $imports
done
exit $status
