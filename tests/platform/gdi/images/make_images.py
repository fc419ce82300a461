#!/usr/bin/env python3
# Writes the small test pictures of the decoder tests. Bitmap files and the PNG
# with every filter type are built here byte by byte; the interlaced PNG, the JPEG
# and GIF files come from ImageMagick's convert.
import struct, subprocess, zlib, os

W, H = 6, 4
PAL = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]

def colour(x, y):  # the picture every four-colour file shows
    return PAL[(x + 2 * y) % 4]

def mono(x, y):
    return (x + y) % 2

def bmp(name, bpp, rows, palette=(), compression=0, masks=None, header=40, height_sign=1, image=None):
    table = b''.join(bytes((b, g, r, 0)) if header != 12 else bytes((b, g, r)) for r, g, b in palette)
    if header == 12:
        info = struct.pack('<IHHHH', 12, W, H, 1, bpp)
    else:
        info = struct.pack('<IiiHHIIiiII', header, W, H * height_sign, 1, bpp, compression, 0, 0, 0, len(palette), 0)
        if masks and header >= 52:
            info += struct.pack('<III', *masks)
            info += b'\0' * (header - len(info))
        elif masks:
            table = struct.pack('<III', *masks)
    data = image if image is not None else b''.join(rows)
    off = 14 + len(info) + len(table)
    with open(name, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', off + len(data), 0, 0, off) + info + table + data)

def pad(b):
    return b + b'\0' * ((4 - len(b) % 4) % 4)

def packed(bpp, values):
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << bpp) | v
        n += bpp
        if n == 8:
            out.append(acc); acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return pad(bytes(out))

def bottom_up(row):
    return [row(y) for y in reversed(range(H))]

def index(x, y):
    return (x + 2 * y) % 4

bmp('mono1.bmp', 1, bottom_up(lambda y: packed(1, [mono(x, y) for x in range(W)])), [(0, 0, 0), (255, 255, 255)])
bmp('pal2.bmp', 2, bottom_up(lambda y: packed(2, [index(x, y) for x in range(W)])), PAL)
bmp('pal4.bmp', 4, bottom_up(lambda y: packed(4, [index(x, y) for x in range(W)])), PAL)
bmp('pal8.bmp', 8, bottom_up(lambda y: packed(8, [index(x, y) for x in range(W)])), PAL)
bmp('core8.bmp', 8, bottom_up(lambda y: packed(8, [index(x, y) for x in range(W)])), PAL, header=12)
bmp('topdown8.bmp', 8, [packed(8, [index(x, y) for x in range(W)]) for y in range(H)], PAL, height_sign=-1)

def rgb555(c):
    r, g, b = c
    return struct.pack('<H', (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)

def rgb565(c):
    r, g, b = c
    return struct.pack('<H', (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)

bmp('rgb16.bmp', 16, bottom_up(lambda y: pad(b''.join(rgb555(colour(x, y)) for x in range(W)))))
bmp('bitfields16.bmp', 16, bottom_up(lambda y: pad(b''.join(rgb565(colour(x, y)) for x in range(W)))), compression=3,
    masks=(0xF800, 0x07E0, 0x001F))
bmp('v4bitfields16.bmp', 16, bottom_up(lambda y: pad(b''.join(rgb565(colour(x, y)) for x in range(W)))), compression=3,
    masks=(0xF800, 0x07E0, 0x001F), header=108)
bmp('rgb24.bmp', 24, bottom_up(lambda y: pad(b''.join(bytes((c[2], c[1], c[0])) for c in (colour(x, y) for x in range(W))))))
# Red in the low byte: the masks, not the usual order, say where each channel is.
bmp('bitfields32.bmp', 32, bottom_up(lambda y: b''.join(bytes((c[0], c[1], c[2], 0)) for c in (colour(x, y) for x in range(W)))),
    compression=3, masks=(0x0000FF, 0x00FF00, 0xFF0000))
bmp('rgb32.bmp', 32, bottom_up(lambda y: b''.join(bytes((c[2], c[1], c[0], 0)) for c in (colour(x, y) for x in range(W)))))

# RLE8: each row as runs of one index, an absolute run for the last three, end of line.
def rle8_row(y):
    vals = [index(x, y) for x in range(W)]
    out = bytes((1, vals[0], 1, vals[1], 1, vals[2]))
    out += bytes((0, 3)) + bytes(vals[3:]) + b'\0'  # absolute run of 3, padded to 16 bits
    return out + bytes((0, 0))
bmp('rle8.bmp', 8, [], PAL, compression=1, image=b''.join(rle8_row(y) for y in reversed(range(H))) + bytes((0, 1)))

def rle4_row(y):
    vals = [index(x, y) for x in range(W)]
    out = bytes((2, vals[0] << 4 | vals[1]))           # encoded run of two alternating
    out += bytes((0, 4, vals[2] << 4 | vals[3], vals[4] << 4 | vals[5]))  # absolute run of 4
    return out + bytes((0, 0))
bmp('rle4.bmp', 4, [], PAL, compression=2, image=b''.join(rle4_row(y) for y in reversed(range(H))) + bytes((0, 1)))

# PNG, 8-bit RGB, rows filtered with types 0 to 4 in turn.
def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)

def png_filtered(name, w, h, px):
    raw = [bytes(v for x in range(w) for v in px(x, y)) for y in range(h)]
    out = b''
    for y in range(h):
        t = y % 5
        cur, prev = raw[y], raw[y - 1] if y else bytes(len(raw[y]))
        f = bytearray()
        for i, v in enumerate(cur):
            a = cur[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][t]
            f.append((v - pred) & 0xFF)
        out += bytes((t,)) + bytes(f)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(name, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(out)) + chunk(b'IEND', b''))

# A gradient, so every filter has something to predict.
grad = lambda x, y: ((x * 40) % 256, (y * 50) % 256, (x * y * 7) % 256)
png_filtered('filters.png', 7, 10, grad)

def run(*args):
    subprocess.run(['convert', *args], check=True)

run('filters.png', '-interlace', 'PNG', 'interlaced.png')
# Half red, half blue, in 16-pixel blocks, so lossy formats keep clean centres.
run('-size', '16x16', 'xc:#ff0000', '-size', '16x16', 'xc:#0000ff', '+append', '-quality', '95', 'baseline.jpg')
run('-size', '16x16', 'xc:#ff0000', '-size', '16x16', 'xc:#0000ff', '+append', '-quality', '95',
    '-interlace', 'JPEG', 'progressive.jpg')
# Two frames: only the first (red, with a transparent corner) is read.
run('-size', '4x4', 'xc:red', '-fill', 'blue', '-draw', 'point 0,0', '-transparent', 'blue',
    '(', '-size', '4x4', 'xc:lime', ')', 'animated.gif')
# Interlaced, its rows in four passes: the gradient of filters.png in a GIF's colours.
run('filters.png', '-interlace', 'GIF', 'interlaced.gif')
run('-size', '4x4', 'xc:red', '-alpha', 'set', '-channel', 'A', '-fx', 'i==0&&j==0?0:1', '+channel', 'alpha.png')
