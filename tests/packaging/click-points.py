#!/usr/bin/env python3
"""Reads a deal as poramina-deal prints it and prints where a player clicks to take its pairs
away in order: two points of the play area a line, "X1 Y1 X2 Y2".

    click-points.py < DEAL

A tile is clicked on a point of its top surface where it is the tile the pointer finds, the
highest layer first and within a layer the tile anchored at the point's own cell before its
left, upper and upper-left neighbours; a tile of a higher layer drawn over part of it is missed.
"""
import sys

STEP_X, STEP_Y, LAYER_RISE, LAYERS, OFFSET = 17, 22, 12, 6, -50
SURFACE_WIDTH, SURFACE_HEIGHT = 34, 44


def truncated(a, b):
    return int(a / b)


def tile_under(board, x, y):
    u = x // STEP_X
    for layer in range(LAYERS - 1, -1, -1):
        v = truncated(y + LAYER_RISE * layer - STEP_Y, STEP_Y)
        for tile in ((u, v, layer), (u - 1, v, layer), (u, v - 1, layer), (u - 1, v - 1, layer)):
            if tile in board:
                return tile
    return None


def click_point(board, tile):
    x, y, z = tile
    left = STEP_X * x
    top = STEP_Y * y + LAYER_RISE * (LAYERS - z) + OFFSET
    # The middle first, then points nearer its corners.
    points = [(17, 22)] + [(dx, dy) for dy in range(4, SURFACE_HEIGHT, 6)
                           for dx in range(4, SURFACE_WIDTH, 6)]
    for dx, dy in points:
        if tile_under(board, left + dx, top + dy) == tile:
            return left + dx, top + dy
    raise ValueError(f"tile {x} {y} {z} is nowhere the one the pointer finds")


def main():
    lines = sys.stdin.read().split("\n")
    pairs = [tuple(map(int, line.split()[:6])) for line in lines[1:] if line.strip()]
    board = {pair[i:i + 3] for pair in pairs for i in (0, 3)}
    try:
        for pair in pairs:
            first, second = pair[0:3], pair[3:6]
            points = click_point(board, first) + click_point(board, second)
            print(*points)
            board -= {first, second}
    except ValueError as error:
        sys.exit(f"click-points.py: {error}")


if __name__ == "__main__":
    main()
