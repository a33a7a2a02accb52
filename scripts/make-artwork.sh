#!/usr/bin/env bash
# Draws the product's artwork into res/artwork/ and res/setup.ico with ImageMagick: the
# compass-star mark of NORVIK (logos and the program icon), the welcome page's background
# texture and the pictures of the three setup actions. Every picture is drawn at eight times
# its size and scaled down, so edges are smooth; bitmaps are written as 32-bit BMP with an
# alpha channel (the texture as 24-bit), the icon as a Windows icon with 16, 32 and 48 pixel
# images. Run it again after changing a drawing; the output is the same on every run.
set -euo pipefail

RES="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/res"
OUT="$RES/artwork"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

# The brand's colours.
NAVY='#0A246A'
BLUE='#1F4593'
MID_BLUE='#3E6CC0'
LIGHT_BLUE='#6F97DA'
STEEL_BLUE='#4D79C7'
SKY='#8FB0E6'
TEAL='#1BA6A6'
TEAL_LIGHT='#3FC6C1'
TEAL_DARK='#12868C'

SUPERSAMPLE=8

# Scales a drawing made at eight times the size down to width x height.
scale_down() {  # source width height target
  convert "$1" -filter Lanczos -resize "$2x$3!" "$4"
}

# 32-bit BMP with the alpha channel in the fourth byte of each pixel, as LoadImage reads it.
write_bmp_alpha() {  # source target
  convert "$1" -define bmp3:alpha=true "BMP3:$2"
}

# The MVG drawing of the compass star on a square canvas of the given side: four main rays
# (north longer), four short diagonal rays, a ring and a pivot; "simple" leaves out the ring
# and the diagonal rays. Each ray is split along its axis into a lit and a shaded half. The
# palette lists the colours of the ring, the main rays (lit, shaded), the diagonal rays and
# the north ray.
PALETTE_ON_LIGHT="$NAVY $MID_BLUE $NAVY $SKY $LIGHT_BLUE $TEAL_LIGHT $TEAL_DARK"
PALETTE_ON_NAVY="#C9D8F2 #FFFFFF #B8CBEA $LIGHT_BLUE $STEEL_BLUE $TEAL_LIGHT $TEAL"

star_mvg() {  # side palette [simple]
  awk -v S="$1" -v palette="$2" -v simple="${3:-}" '
    function px(a, d) { return c + d * sin(a * pi / 180) }
    function py(a, d) { return c - d * cos(a * pi / 180) }
    function ray(a, len, half, lit, shaded) {
      printf "fill \"%s\" polygon %.2f,%.2f %.2f,%.2f %.2f,%.2f\n", lit, c, c, px(a, len), py(a, len), px(a - 90, half), py(a - 90, half)
      printf "fill \"%s\" polygon %.2f,%.2f %.2f,%.2f %.2f,%.2f\n", shaded, c, c, px(a, len), py(a, len), px(a + 90, half), py(a + 90, half)
    }
    BEGIN {
      split(palette, k, " ")
      pi = atan2(0, -1); c = S / 2
      if (!simple) {
        printf "fill none stroke \"%s\" stroke-width %.2f circle %.2f,%.2f %.2f,%.2f\nstroke none\n", k[1], S * 0.04, c, c, c + S * 0.31, c
        for (a = 45; a < 360; a += 90) ray(a, S * 0.31, S * 0.07, k[4], k[5])
      }
      for (a = 90; a < 360; a += 90) ray(a, S * 0.42, S * 0.12, k[2], k[3])
      ray(0, S * 0.5, S * 0.12, k[6], k[7])
      if (!simple) printf "fill \"#FFFFFF\" circle %.2f,%.2f %.2f,%.2f\n", c, c, c + S * 0.03, c
    }'
}

draw_star() {  # side target [palette [simple]]
  convert -size "$1x$1" xc:none -draw "$(star_mvg "$1" "${3:-$PALETTE_ON_LIGHT}" "${4:-}")" "$2"
}

# ---- Logos: the welcome page's (mark over the word mark) and the page header's (mark alone)

welcome_logo() {
  local w=$((150 * SUPERSAMPLE)) h=$((147 * SUPERSAMPLE)) mark=$((104 * SUPERSAMPLE))
  draw_star "$mark" "$WORK/mark.png"
  convert -size "${w}x${h}" xc:none \
    "$WORK/mark.png" -gravity north -geometry +0+0 -composite \
    -font DejaVu-Sans-Bold -pointsize $((27 * SUPERSAMPLE)) -kerning $((3 * SUPERSAMPLE)) \
    -fill "$NAVY" -gravity south -annotate +0+$((3 * SUPERSAMPLE)) 'NORVIK' \
    "$WORK/welcome-logo.png"
  scale_down "$WORK/welcome-logo.png" 150 147 "$WORK/welcome-logo-small.png"
  write_bmp_alpha "$WORK/welcome-logo-small.png" "$OUT/welcome-logo.bmp"
}

header_logo() {
  draw_star $((47 * SUPERSAMPLE)) "$WORK/header-mark.png"
  convert -size $((48 * SUPERSAMPLE))x$((47 * SUPERSAMPLE)) xc:none "$WORK/header-mark.png" -gravity center -composite \
    "$WORK/header-logo.png"
  scale_down "$WORK/header-logo.png" 48 47 "$WORK/header-logo-small.png"
  write_bmp_alpha "$WORK/header-logo-small.png" "$OUT/header-logo.bmp"
}

# ---- The welcome page's background: a pale frost texture that tiles without seams

welcome_texture() {
  convert -size 1x2 gradient:'#E6EDF6-#F8FAFD' "$WORK/shades.png"
  convert -size 128x128 xc:gray50 -seed 7 +noise Gaussian -virtual-pixel tile -blur 0x2.5 -auto-level \
    -colorspace gray "$WORK/shades.png" -clut -depth 8 -type TrueColor "BMP3:$OUT/welcome-texture.bmp"
}

# ---- The actions' pictures, 48 x 48, drawn on a 384 x 384 canvas

action_install() {  # an open box and an arrow going into it
  convert -size 384x384 xc:none \
    -fill "$NAVY" -draw "polygon 192,140 326,188 192,236 58,188" \
    -fill "$MID_BLUE" -draw "polygon 58,188 192,236 192,356 58,300" \
    -fill "$BLUE" -draw "polygon 192,236 326,188 326,300 192,356" \
    -fill "$LIGHT_BLUE" -draw "polygon 58,188 192,236 150,282 16,232" \
    -fill "$STEEL_BLUE" -draw "polygon 326,188 192,236 234,282 368,232" \
    -stroke white -strokewidth 14 -fill "$TEAL" \
    -draw "polygon 150,24 234,24 234,118 286,118 192,214 98,118 150,118" \
    "$WORK/install.png"
}

action_repair() {  # a spanner laid diagonally, steel blue with a dark rim
  convert -size 544x544 xc:black -fill white \
    -draw "circle 272,170 272,66" -draw "roundrectangle 230,220 314,496 42,42" \
    -fill black -draw "rectangle 242,0 302,160" -draw "circle 272,160 272,190" \
    -draw "circle 272,452 272,470" "$WORK/spanner-shape.png"
  convert -size 544x544 gradient:"$SKY-$BLUE" -rotate 90 "$WORK/spanner-shape.png" \
    -alpha off -compose CopyOpacity -composite -background none -distort SRT 45 \
    -compose over -gravity center -extent 384x384 "$WORK/spanner.png"
  convert "$WORK/spanner.png" \
    \( +clone -alpha extract -morphology EdgeIn Disk:5 -background "$NAVY" -alpha shape \) \
    -compose over -composite "$WORK/repair.png"
}

action_uninstall() {  # a waste bin
  convert -size 384x384 xc:none \
    -fill "$BLUE" -draw "polygon 84,120 300,120 276,360 108,360" \
    -fill "$MID_BLUE" -draw "polygon 84,120 192,120 192,360 108,360" \
    -stroke "$SKY" -strokewidth 12 \
    -draw "line 140,160 150,325" -draw "line 192,160 192,325" -draw "line 244,160 234,325" -stroke none \
    -fill "$NAVY" -draw "roundrectangle 60,78 324,124 14,14" -draw "roundrectangle 150,44 234,92 14,14" \
    "$WORK/uninstall.png"
}

actions() {
  action_install
  action_repair
  action_uninstall
  for name in install repair uninstall; do
    scale_down "$WORK/$name.png" 48 48 "$WORK/$name-small.png"
    write_bmp_alpha "$WORK/$name-small.png" "$OUT/action-$name.bmp"
  done
}

# ---- The state glyphs of lists and checks, 16 x 16 each, side by side in one strip: a tick,
# a cross, an arrow, a speech box and two empty places (the states of disabled items)

GREEN='#1E8C2E'
RED='#D42020'

state_glyphs() {
  convert -size 128x128 xc:none -fill none -stroke "$GREEN" -strokewidth 22 \
    -draw "stroke-linecap round stroke-linejoin round polyline 22,68 52,98 106,32" "$WORK/glyph-tick.png"
  convert -size 128x128 xc:none -fill none -stroke "$RED" -strokewidth 22 \
    -draw "stroke-linecap round line 28,28 100,100 line 100,28 28,100" "$WORK/glyph-cross.png"
  convert -size 128x128 xc:none -fill "$GREEN" \
    -draw "polygon 14,46 66,46 66,14 118,64 66,114 66,82 14,82" "$WORK/glyph-arrow.png"
  convert -size 128x128 xc:none -fill "$GREEN" -draw "roundrectangle 8,12 120,88 18,18" \
    -draw "polygon 30,84 58,84 26,118" -fill white \
    -draw "rectangle 28,34 100,42" -draw "rectangle 28,56 84,64" "$WORK/glyph-speech.png"
  convert -size 128x128 xc:none "$WORK/glyph-empty.png"
  local name
  for name in tick cross arrow speech empty; do
    scale_down "$WORK/glyph-$name.png" 16 16 "$WORK/glyph-$name-small.png"
  done
  convert "$WORK/glyph-tick-small.png" "$WORK/glyph-cross-small.png" "$WORK/glyph-arrow-small.png" \
    "$WORK/glyph-speech-small.png" "$WORK/glyph-empty-small.png" "$WORK/glyph-empty-small.png" +append \
    "$WORK/state-glyphs.png"
  write_bmp_alpha "$WORK/state-glyphs.png" "$OUT/state-glyphs.bmp"
}

# ---- The program icon: the star in light colours on a navy tile; at 16 pixels without the
# ring and the diagonal rays, which would only blur there

program_icon() {
  local size side simple
  for size in 16 32 48; do
    side=$((size * SUPERSAMPLE))
    simple=''
    if [ "$size" -eq 16 ]; then simple=simple; fi
    draw_star $((side * 15 / 16)) "$WORK/icon-star.png" "$PALETTE_ON_NAVY" "$simple"
    convert -size "${side}x${side}" xc:none -fill "$NAVY" \
      -draw "roundrectangle 0,0 $((side - 1)),$((side - 1)) $((side / 6)),$((side / 6))" \
      "$WORK/icon-star.png" -gravity center -composite "$WORK/icon-$size.png"
    scale_down "$WORK/icon-$size.png" "$size" "$size" "$WORK/icon-$size-small.png"
  done
  convert "$WORK/icon-16-small.png" "$WORK/icon-32-small.png" "$WORK/icon-48-small.png" "$RES/setup.ico"
}

welcome_logo
header_logo
welcome_texture
actions
state_glyphs
program_icon
