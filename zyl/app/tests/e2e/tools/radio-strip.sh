#!/usr/bin/env bash
# The choice indicators at the left of a picture of a radio button or of a
# menu, as they are drawn: in the picture's first WIDTH columns (default
# 22), without its outer two pixels (a menu's frame), each run of rows holding indicator pixels (darker than grey 51, the
# unchosen one's disc, or lighter than grey 199, the chosen one's dot) is
# one indicator; a line for each, top to bottom:
#   TOP BOTTOM DARK LIGHT FILL
# with the number of dark and light pixels and FILL the percentage of the
# indicator's box they cover (a disc covers about 80, a square box all).
#   radio-strip.sh FILE [WIDTH]
set -euo pipefail
file=$1
width=${2:-22}
convert "$file" -shave 2x2 -colorspace gray -crop "${width}x100000+0+0" +repage -depth 8 txt:- |
  awk -F'[ ,:()]+' 'NR > 1 {
      x = $1; y = $2; g = $4
      if (g < 51 || g > 199) {
        n[y]++; if (g > 199) l[y]++
        if (!(y in lo) || x < lo[y]) lo[y] = x
        if (!(y in hi) || x > hi[y]) hi[y] = x
      }
      if (y > last) last = y
    }
    END {
      top = -1
      for (y = 0; y <= last + 1; y++) {
        if (y in n) {
          if (top < 0) { top = y; dark = 0; light = 0; left = 100000; right = -1 }
          dark += n[y] - l[y]; light += l[y]
          if (lo[y] < left) left = lo[y]; if (hi[y] > right) right = hi[y]
        } else if (top >= 0) {
          area = (y - top) * (right - left + 1)
          printf "%d %d %d %d %d\n", top, y - 1, dark, light, 100 * (dark + light) / area
          top = -1
        }
      }
    }'
