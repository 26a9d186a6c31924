#!/bin/sh
# Builds a realistic page mix for bench_scanner in the directory $1: the HTML
# documentation under /usr/share/doc, plus generated link-heavy index pages.
set -eu
out=${1:?usage: make_scanner_mix.sh OUTPUT_DIR}
mkdir -p "$out"
rm -f "$out"/*

# The Rust documentation (580 MB, crawled whole by bench/crawl_wget2.sh)
# would make the mix too large to scan a few times per run.
n=0
find /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) -size +1k -not -path '/usr/share/doc/rust-doc/*' \
    2>/dev/null | sort | while read -r f; do
    n=$((n + 1))
    cp "$f" "$out/doc$(printf %04d "$n").html"
done

# Link-heavy pages: site indexes with relative, absolute, image and mail links.
i=0
while [ "$i" -lt 60 ]; do
    {
        printf '<html><head><title>Index %d</title>\n' "$i"
        printf '<meta http-equiv="PICS-Label" content='"'"'(PICS-1.1 "http://r.example/v1" l r (n 0 s 0 v 0 l 0))'"'"'>\n'
        printf '</head><body background="bg.gif"><table>\n'
        j=0
        while [ "$j" -lt $((100 + i * 10)) ]; do
            printf '<tr><td><a href="dir%d/page%d.html">Page %d of section %d</a></td>' $((j % 13)) "$j" "$j" "$i"
            printf '<td><a href="../up/doc%d.htm#s%d"><img src="icons/i%d.png" alt="icon"></a></td>' "$j" "$j" $((j % 7))
            printf '<td><a href="http://www.example.org/files/f%d.pdf">PDF &amp; notes</a></td>' "$j"
            printf '<td><a href="mailto:person%d@example.org">mail</a></td></tr>\n' "$j"
            j=$((j + 1))
        done
        printf '</table><map name="nav"><area href="a.html"><area href="b.html"></map>\n'
        printf '<iframe src="ads/frame.html"></iframe></body></html>\n'
    } > "$out/gen$(printf %03d "$i").html"
    i=$((i + 1))
done
echo "$(ls "$out" | wc -l) pages, $(du -sh "$out" | cut -f1)"
