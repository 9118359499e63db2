#!/usr/bin/env python3
"""The number boxes of the 剪切工具 frame in a screenshot of the whole screen, found by their shape.

  box_pixels.py locate <shot.png>            prints x y: the screen position of 编辑框3
  box_pixels.py ink <shot.png> x y w h       prints how many pixels inside the box's frame are dark
  box_pixels.py changed <a.png> <b.png> x y w h   prints how many pixels inside it differ

编辑框3 (40x24) and 编辑框4 below it, 32 pixels lower, are empty at the first start: the only
two white 40x24 boxes on the screen so placed. 编辑框2 and 编辑框5 lie 136 pixels right of them.
Screenshots are read through ImageMagick's `convert` as binary PPM.
"""
import subprocess
import sys

FRAME = 3  # the box's frame and the pixels next to it, left out of every count


def read(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]) if fields or data[pos:end] != b"P6" else data[pos:end])
        pos = end
    _, width, height, _ = fields
    return width, height, data[pos + 1:]


def pixel(image, x, y):
    width, _, rgb = image
    i = 3 * (y * width + x)
    return rgb[i], rgb[i + 1], rgb[i + 2]


def locate(image):
    width, height, rgb = image
    white = b"\xff\xff\xff"
    # For each row, how many white pixels run rightwards from each x.
    runs = []
    for y in range(height):
        row = [0] * (width + 1)
        base = 3 * y * width
        for x in range(width - 1, -1, -1):
            if rgb[base + 3 * x:base + 3 * x + 3] == white:
                row[x] = row[x + 1] + 1
        runs.append(row)

    def box(x, y, w, h):
        # White inside from the frame on, ending at the box's right frame, with a frame above
        # and below: a larger white area (a list) has longer runs or no frame there.
        inside = all(w - 2 * FRAME <= runs[y + r][x + FRAME] <= w - FRAME for r in range(FRAME, h - FRAME))
        return inside and pixel(image, x + w // 2, y) != (255, 255, 255) \
            and pixel(image, x + w // 2, y + h - 1) != (255, 255, 255) and pixel(image, x, y + h // 2) != (255, 255, 255)

    found = []
    for y in range(height - 56):
        for x in range(width - 40):
            if 34 <= runs[y + FRAME][x + FRAME] <= 37 and box(x, y, 40, 24) and box(x, y + 32, 40, 24):
                found.append((x, y))
    return found


def ink(image, x, y, w, h):
    return sum(1 for yy in range(y + FRAME, y + h - FRAME) for xx in range(x + FRAME, x + w - FRAME)
               if sum(pixel(image, xx, yy)) < 3 * 128)


def changed(a, b, x, y, w, h):
    return sum(1 for yy in range(y + FRAME, y + h - FRAME) for xx in range(x + FRAME, x + w - FRAME)
               if pixel(a, xx, yy) != pixel(b, xx, yy))


def main(argv):
    if argv[1] == "locate":
        places = locate(read(argv[2]))
        # A frame of two shades matches a pixel apart; anything farther is another place.
        if places and all(abs(x - places[0][0]) <= 2 and abs(y - places[0][1]) <= 2 for x, y in places):
            places = [min(places)]
        if len(places) != 1:
            sys.exit(f"the number boxes are not found once in {argv[2]}: {places[:5]}")
        print(*places[0])
    elif argv[1] == "ink":
        print(ink(read(argv[2]), *map(int, argv[3:7])))
    elif argv[1] == "changed":
        print(changed(read(argv[2]), read(argv[3]), *map(int, argv[4:8])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
