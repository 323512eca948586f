#!/usr/bin/env python3
"""Compares two folders of PNG screenshots, file by file.

For each PNG in either folder it prints the largest difference of any channel
(0-255) and how many pixels differ at all. A file only in one folder, or of
another size, is reported as such. Exit status 1 when a file is missing, has
another size or differs by more than --tolerance on some channel.

    scripts/compare_screenshots.py before/ after/ [--tolerance 2] [--no-masks]

Some screenshots show data each test run makes anew; the rectangles in MASKS
below are left out of the comparison of those files (--no-masks compares every
pixel). Everything else must come out the same between two runs of unchanged
code: the screenshot helpers wait for finished animations before grabbing, and
tests wait for what they show to be loaded. Compare runs made the same way and
with the same labels: tests share the demo business, so another suite beside
them (or another order) changes what the demo shows, and on a loaded machine
the point-of-sale screens are steadiest with `ctest -j1`, e.g.

    scripts/test.sh -L 'pos_phone|pos_wide' -j1   # before, copy build/screenshots
    scripts/test.sh -L 'pos_phone|pos_wide' -j1   # after, then compare the two

Reads PNG with zlib only (8-bit greyscale, RGB, palette, grey+alpha, RGBA;
not interlaced), so it needs nothing beyond python3.
"""
import argparse
import os
import struct
import sys
import zlib


# File name -> rectangles (x0, y0, x1, y1, inclusive) that hold run data.
# Keep each one as small as the data it covers, and say why.
_THUMBS_LIST = [(20, 240, 80, 600)]     # product thumbnails: colour drawn from the product's new id
_THUMBS_CATEGORIES = [(20, 110, 72, 230)]  # category thumbnails: colour drawn from the category's new id
MASKS = {
    "catalogo_lista_390x844.png": _THUMBS_LIST,
    "catalogo_lista_1280x800.png": _THUMBS_LIST,
    "catalogo_lista_sin_conexion_390x844.png": _THUMBS_LIST,
    "catalogo_ruta_lista_390.png": _THUMBS_LIST,
    "catalogo_imagenes_lista_390.png": _THUMBS_LIST,
    "catalogo_imagenes_lista_1280.png": _THUMBS_LIST,
    "catalogo_categorias_1280x800.png": _THUMBS_CATEGORIES,
    "catalogo_imagenes_categorias_390.png": _THUMBS_CATEGORIES,
    "catalogo_imagenes_categorias_1280.png": _THUMBS_CATEGORIES,
    # the reservation's name ends in six letters of a new id
    "agenda_390.png": [(100, 464, 260, 484)],
    "agenda_1280.png": [(515, 204, 680, 224)],
    # the stand-in network printer listens on a port the system picks
    "impresoras_dispositivos_390.png": [(148, 646, 230, 662)],
    "impresoras_dispositivos_1280.png": [(148, 405, 230, 421)],
    "impresora_form_red_390.png": [(262, 717, 330, 734)],
    "impresora_form_red_1280.png": [(745, 633, 810, 650)],
    # the saved report's path is under a new temporary folder
    "informe_stock_guardado.png": [(200, 570, 519, 608)],
}


def _masked(name, width):
    """Set of pixel indexes left out for this file (empty when none)."""
    out = set()
    for x0, y0, x1, y1 in MASKS.get(os.path.basename(name), []):
        for y in range(y0, y1 + 1):
            out.update(range(y * width + x0, y * width + x1 + 1))
    return out


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        ftype = raw[pos]
        pos += 1
        line = bytearray(raw[pos:pos + stride])
        pos += stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif ftype != 0:
            raise ValueError("unknown filter %d" % ftype)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = bytearray()
    palette = b""
    trns = b""
    width = height = depth = ctype = interlace = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or interlace:
        raise ValueError("only 8-bit non-interlaced PNG (depth %s, interlace %s)" % (depth, interlace))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    px = _unfilter(zlib.decompress(bytes(idat)), width, height, channels)
    if ctype == 6:
        return width, height, bytes(px)
    rgba = bytearray(width * height * 4)
    n = width * height
    for i in range(n):
        if ctype == 2:
            r, g, b = px[3 * i:3 * i + 3]
            a = 255
        elif ctype == 0:
            r = g = b = px[i]
            a = 255
        elif ctype == 4:
            r = g = b = px[2 * i]
            a = px[2 * i + 1]
        else:
            k = px[i]
            r, g, b = palette[3 * k:3 * k + 3]
            a = trns[k] if k < len(trns) else 255
        rgba[4 * i:4 * i + 4] = bytes((r, g, b, a))
    return width, height, bytes(rgba)


def compare(a_path, b_path, masks=True):
    """(max channel difference, differing pixels) or a text saying why not."""
    with open(a_path, "rb") as fa, open(b_path, "rb") as fb:
        if fa.read() == fb.read():
            return 0, 0
    wa, ha, pa = read_png(a_path)
    wb, hb, pb = read_png(b_path)
    if (wa, ha) != (wb, hb):
        return "size %dx%d -> %dx%d" % (wa, ha, wb, hb)
    if pa == pb:
        return 0, 0
    worst = 0
    differing = 0
    skip = _masked(a_path, wa) if masks else set()
    for i in range(0, len(pa), 4):
        if pa[i:i + 4] != pb[i:i + 4] and (i // 4) not in skip:
            differing += 1
            d = max(abs(pa[i + k] - pb[i + k]) for k in range(4))
            if d > worst:
                worst = d
    return worst, differing


def pngs(folder):
    out = set()
    for root, _, files in os.walk(folder):
        for f in files:
            if f.lower().endswith(".png"):
                out.add(os.path.relpath(os.path.join(root, f), folder))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--tolerance", type=int, default=2, help="largest channel difference accepted (default 2)")
    ap.add_argument("--all", action="store_true", help="also list identical files")
    ap.add_argument("--no-masks", action="store_true", help="compare the run-data rectangles too")
    args = ap.parse_args()
    a, b = pngs(args.before), pngs(args.after)
    failed = 0
    identical = within = 0
    for name in sorted(a | b):
        if name not in b:
            print("%-70s only in %s" % (name, args.before))
            failed += 1
            continue
        if name not in a:
            print("%-70s only in %s" % (name, args.after))
            failed += 1
            continue
        try:
            r = compare(os.path.join(args.before, name), os.path.join(args.after, name), not args.no_masks)
        except ValueError as e:
            print("%-70s unreadable: %s" % (name, e))
            failed += 1
            continue
        if isinstance(r, str):
            print("%-70s %s" % (name, r))
            failed += 1
            continue
        worst, differing = r
        if worst == 0:
            identical += 1
            if args.all:
                print("%-70s identical" % name)
            continue
        over = worst > args.tolerance
        failed += over
        within += not over
        print("%-70s max %3d, %7d pixels differ%s" % (name, worst, differing, "  OVER" if over else ""))
    print("%d files: %d identical, %d within %d, %d failing" % (len(a | b), identical, within, args.tolerance, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
