#!/bin/sh
# Draws the start screen's title picture (585 x 545, 256-colour palette PNG) with ImageMagick.
# Run it from anywhere; it rewrites src/start/title_picture.png. Needs imagemagick, fonts-dejavu-core.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT="$HERE/../src/start/title_picture.png"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
TITLE="Jagd nach der Profitrate"
POINTS=38
W=585
H=545
# KEEP_WORK=folder keeps the intermediate pictures there.
WORK=${KEEP_WORK:-$(mktemp -d)}
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"' EXIT

# Sky: dark wine red at the top, glowing red towards the horizon.
convert -size ${W}x${H} gradient:'#4a0010'-'#ff5528' "$WORK/sky.png"

# Clouds: a seeded fractal, stretched wide so the clouds lie in bands, faded out towards the
# horizon and kept faint in the top-right corner where the buttons sit.
convert -size 110x210 -seed 1917 plasma:fractal -colorspace gray -resize ${W}x${H}! -blur 0x7 \
    -auto-level -level 50%,100% "$WORK/clouds.png"
convert -size ${W}x${H} gradient:white-black -level 0%,80% \
    \( -size ${W}x${H} xc:white -fill gray35 -draw "rectangle 350,0 ${W},150" -blur 0x25 \) \
    -compose multiply -composite "$WORK/fade.png"
convert "$WORK/clouds.png" "$WORK/fade.png" -compose multiply -composite "$WORK/mask.png"
convert -size ${W}x${H} gradient:'#ffc2a8'-'#c83040' "$WORK/mask.png" -alpha off \
    -compose copy_opacity -composite "$WORK/cloudlayer.png"
convert "$WORK/sky.png" "$WORK/cloudlayer.png" -compose over -composite "$WORK/sky2.png"

# Skyline: kind (B back, C cyan, W white), left, width, top. Ground from y 505.
cat > "$WORK/towers.txt" <<'EOF'
B 0 48 338
B 44 42 306
B 88 56 292
B 146 46 276
B 198 58 258
B 258 42 246
B 298 56 252
B 356 46 268
B 404 60 280
B 466 42 294
B 506 50 304
B 552 33 326
C 6 46 356
W 54 38 324
C 96 52 306
W 152 34 340
C 190 46 276
W 240 50 244
C 294 46 262
W 344 40 290
C 388 56 308
W 448 38 336
C 490 50 318
W 542 43 350
C 0 60 440
W 64 54 460
C 122 70 452
W 200 48 470
C 252 66 444
W 322 58 466
C 384 52 456
W 440 64 448
C 508 77 462
EOF

awk -v W=$W -v H=$H '
function rect(c, x0, y0, x1, y1) { printf "fill %s rectangle %d,%d %d,%d\n", c, x0, y0, x1, y1 }
{
    kind = $1; x = $2; w = $3; top = $4; bottom = 505
    if (kind == "B") { face = "#3f8fa6"; side = "#2d6a80"; win = "#24506a"; lit = "#e9c960" }
    if (kind == "C") { face = "#1fd6e8"; side = "#12a0b2"; win = "#0a5e70"; lit = "#ffe35a" }
    if (kind == "W") { face = "#f3fbff"; side = "#bcd8e4"; win = "#7ea8bd"; lit = "#ffe35a" }
    # Stepped crown on the taller towers, an antenna on the tallest ones.
    if (top < 300 && w > 40) {
        rect(face, x + 6, top - 12, x + w - 7, top)
        rect(side, x + w - 12, top - 12, x + w - 7, top)
    }
    if (top < 270) {
        mid = int(x + w / 2)
        rect(side, mid - 1, top - 34, mid + 1, top - 12)
    }
    rect(face, x, top, x + w - 1, bottom)
    sidew = int(w * 0.28)
    rect(side, x + w - sidew, top, x + w - 1, bottom)
    # Window grid: lit windows in a fixed scattered pattern.
    row = 0
    for (y = top + 8; y < bottom - 8; y += 11) {
        col = 0
        for (xx = x + 5; xx + 4 < x + w - sidew - 2; xx += 8) {
            c = ((row * 7 + col * 3 + x) % 13 == 0) ? lit : win
            rect(c, xx, y, xx + 3, y + 5)
            col++
        }
        row++
    }
}
END {
    rect("#21141c", 0, 505, W, H)
    rect("#4a3a44", 0, 512, W, 513)
}' "$WORK/towers.txt" > "$WORK/skyline.mvg"
convert "$WORK/sky2.png" -draw "$(cat "$WORK/skyline.mvg")" "$WORK/city.png"

# Title: one letter at a time along an arc of a circle, each turned to follow the curve.
: > "$WORK/widths.txt"
i=0
while [ $i -le ${#TITLE} ]; do
    if [ $i -eq 0 ]; then
        echo 0 >> "$WORK/widths.txt"
    else
        prefix=$(printf '%s' "$TITLE" | cut -c1-$i)
        convert -debug annotate xc: -font "$FONT" -pointsize $POINTS -annotate 0 "$prefix" null: 2>&1 |
            grep -o 'width: [0-9.]*' | head -1 | cut -d' ' -f2 >> "$WORK/widths.txt"
    fi
    i=$((i + 1))
done
printf '%s\n' "$TITLE" | awk -v widths="$WORK/widths.txt" -v cx=292.5 -v cy=860 -v r=688 '
BEGIN { n = 0; while ((getline line < widths) > 0) adv[n++] = line }
{
    total = adv[length($0)]
    for (i = 1; i <= length($0); i++) {
        ch = substr($0, i, 1)
        if (ch == " ") continue
        centre = (adv[i - 1] + adv[i]) / 2 - total / 2   # along the arc, from its middle
        a = centre / r
        x = cx + r * sin(a); y = cy - r * cos(a)
        deg = a * 180 / 3.14159265
        half = (adv[i] - adv[i - 1]) / 2
        printf "push graphic-context\ntranslate %.2f,%.2f\nrotate %.2f\ntext %.2f,0 \"%s\"\npop graphic-context\n", x, y, deg, -half, ch
    }
}' > "$WORK/title.mvg"
convert "$WORK/city.png" \
    \( -size ${W}x${H} xc:none -font "$FONT" -pointsize $POINTS -fill '#3a0008' -stroke '#3a0008' \
       -strokewidth 5 -draw "$(cat "$WORK/title.mvg")" -blur 0x1.5 \) -compose over -composite \
    -font "$FONT" -pointsize $POINTS -fill '#ffe000' -stroke '#8a3a00' -strokewidth 1 \
    -draw "$(cat "$WORK/title.mvg")" "$WORK/full.png"

# 256 colours with a palette. The quantizer often settles below the number asked for, so look
# for the smallest request that yields a full palette of 256 entries.
colours() { convert "$WORK/full.png" -dither FloydSteinberg -colors "$1" -format '%k' info:; }
low=256
high=1024
while [ $low -lt $high ]; do
    mid=$(((low + high) / 2))
    if [ "$(colours $mid)" -ge 256 ]; then high=$mid; else low=$((mid + 1)); fi
done
[ "$(colours $low)" -gt 256 ] && low=$((low - 1))
convert "$WORK/full.png" -dither FloydSteinberg -colors $low -type Palette PNG8:"$OUT"
identify -format '%f: %wx%h %[type] %k colours\n' "$OUT"
