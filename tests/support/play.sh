# What the tests that play the game's real windows on an X server share (the Linux game, and
# poramina.exe under Wine): waiting for its windows, finding its play area in a screenshot,
# selecting a game and clicking tiles, as a player does.
# Sourced by a bash script that defines fail MESSAGE (which ends the script) and out, the folder
# of its screenshots.

wait_window() { # NAME_REGEX: the first window of that name
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || fail "no window named $1"
    echo "$id"
}

wait_caption() { # WINDOW REGEX
    local caption=""
    for _ in $(seq 100); do
        caption=$(xdotool getwindowname "$1" 2>/dev/null || true)
        [[ $caption =~ $2 ]] && return 0
        sleep 0.1
    done
    fail "caption \"$caption\" does not match $2"
}

wait_gone() { # NAME_REGEX
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window $1 is still there"
}

# The windows named so now, one a line; the application window, which carries the title
# "poramina" and the taskbar button, is one from the start.
windows_named() { # NAME_REGEX
    xdotool search --onlyvisible --name "$1" 2>/dev/null | sort || true
}

wait_new_window() { # NAME_REGEX IDS_BEFORE: the first window of that name not among those
    local id
    for _ in $(seq 300); do
        id=$(comm -13 <(echo "$2") <(windows_named "$1") | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    fail "no new window named $1"
}

wait_closed() { # WINDOW
    for _ in $(seq 100); do
        windows_named . | grep -qx "$1" || return 0
        sleep 0.1
    done
    fail "window $1 is still there"
}

shot() { # NAME
    sleep 0.5
    import -window root "$out/$1.png"
}

# The play area in a screenshot: the bounding box of the table green, which must be the whole
# 612 x 510 area. Stray pixels of that green elsewhere (in a title bar's icon) are worn away first:
# the box of what is left after eroding by 3 pixels is the area less 3 pixels on every side.
# Prints "X Y".
area_origin() { # SHOT
    local box
    box=$(convert "$out/$1.png" -fill black +opaque 'rgb(0,128,0)' -fill white \
        -opaque 'rgb(0,128,0)' -morphology Erode Square:3 -format '%@' info:)
    [[ $box =~ ^606x504\+([0-9]+)\+([0-9]+)$ ]] || fail "play area in $1.png is not 612 x 510 ($box)"
    echo "$((BASH_REMATCH[1] - 3)) $((BASH_REMATCH[2] - 3))"
}

crop_area() { # SHOT X Y OUT
    convert "$out/$1.png" -crop "612x510+$2+$3" +repage "$out/$4.png"
}

# F3, the number typed over the offered one, then Tab to OK and Space: the keys a player uses,
# since Enter does nothing in the dialog.
select_game() { # MAIN_WINDOW NUMBER
    xdotool key F3
    wait_window '^ゲーム番号入力$' >/dev/null
    sleep 0.3
    xdotool type --delay 50 "$2"
    xdotool key Tab space
    wait_caption "$1" "^ポラミナ #$2\$"
}

pointer_at() { # ORIGIN_X ORIGIN_Y X Y
    xdotool mousemove "$(($1 + $3))" "$(($2 + $4))"
    sleep 0.5
}

click_at() { # ORIGIN_X ORIGIN_Y X Y
    pointer_at "$@"
    xdotool click 1
    sleep 0.3
}

