#!/usr/bin/env python3
# Writes a PNG of one colour (#4080c0), SIDE x SIDE pixels (or WIDTH x
# HEIGHT), row by row: a picture of 20000 x 20000 pixels is a file of about
# 1 MB that decodes to 1.6 GB, made without holding it.
#   flat-png.py FILE SIDE [HEIGHT]
import struct
import sys
import zlib

path, width = sys.argv[1], int(sys.argv[2])
height = int(sys.argv[3]) if len(sys.argv) > 3 else width
with open(path, 'wb') as out:
    def chunk(kind, data):
        out.write(struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    out.write(b'\x89PNG\r\n\x1a\n')
    chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    packer = zlib.compressobj(9)
    row = b'\x00' + b'\x40\x80\xc0' * width
    chunk(b'IDAT', b''.join(packer.compress(row) for _ in range(height)) + packer.flush())
    chunk(b'IEND', b'')
