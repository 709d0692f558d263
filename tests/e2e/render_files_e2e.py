#!/usr/bin/python3
"""What the built zunda's renders hold, read back by other programs: the tags of each format
(ffprobe, python3-mutagen, metaflac, soxi), as a table.

    render_files_e2e.py ZUNDA SONG.669      (exit 77: skipped)
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import mutagen

ZUNDA, SONG = sys.argv[1], Path(sys.argv[2])
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def zunda(*args, **kwargs):
    return subprocess.run([ZUNDA, *map(str, args)], capture_output=True, check=False, **kwargs)


def song_with_text(folder, name, lines):
    """The song with its three lines of text replaced by `lines` (code page 437 bytes)."""
    data = bytearray(SONG.read_bytes())
    for i, line in enumerate(lines):
        data[2 + 36 * i:2 + 36 * (i + 1)] = line.ljust(36, b" ")[:36]
    path = folder / name
    path.write_bytes(bytes(data))
    return path


def ffprobe_tags(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags",
                          "-of", "json", str(path)], capture_output=True, text=True).stdout
    found = {}
    parsed = json.loads(out)
    for part in [parsed.get("format", {})] + parsed.get("streams", []):
        for key, value in part.get("tags", {}).items():
            found.setdefault(key.lower(), value)
    return found


def mutagen_tags(path):
    tags = mutagen.File(path).tags
    if hasattr(tags, "getall"):  # ID3
        return {"title": str(tags["TIT2"]), "comment": str(tags.getall("COMM")[0]),
                "encoder": str(tags["TSSE"])}
    return {key.lower(): value[0] for key, value in tags.items()}


def test_tags(work):
    # 81h is u with diaeresis, C4h a box line, 0Eh the glyph of two quavers.
    song = song_with_text(work, "text.669", [b"  Z\x81rich \xc4 \x0e  ", b"second line", b""])
    title = "Z\u00fcrich \u2500 \u266b"
    comment = "  Z\u00fcrich \u2500 \u266b\nsecond line"
    version = zunda("--version").stdout.decode().split()[-1]
    software = "ZUNDA Norkel " + version
    formats = ["wav", "flac", "ogg", "opus", "mp3"]
    for suffix in formats:
        out = work / ("text." + suffix)
        run = zunda("--render", song, "-o", out, "--seconds", "1")
        if run.returncode != 0 and b"does not write" in run.stderr:
            print("skipped:", suffix, "is not written by this libsndfile")
            continue
        check(run.returncode == 0, f"{suffix}: render: {run.stderr.decode()}")
        probed = ffprobe_tags(out)
        check(probed.get("title") == title, f"{suffix}: ffprobe title {probed.get('title')!r}")
        check(probed.get("comment") == comment,
              f"{suffix}: ffprobe comment {probed.get('comment')!r}")
        check(probed.get("encoder") == software,
              f"{suffix}: ffprobe encoder {probed.get('encoder')!r}")
        read = mutagen_tags(out)
        check(read.get("title") == title, f"{suffix}: mutagen title {read.get('title')!r}")
        check(read.get("comment") == comment, f"{suffix}: mutagen comment {read.get('comment')!r}")
        check(read.get("encoder") == software, f"{suffix}: mutagen encoder {read.get('encoder')!r}")
        if suffix == "flac" and shutil.which("metaflac"):
            exported = subprocess.run(["metaflac", "--export-tags-to=-", str(out)],
                                      capture_output=True, text=True).stdout
            check(f"TITLE={title}\n" in exported, f"metaflac: {exported!r}")
        if suffix in ("flac", "ogg") and shutil.which("soxi"):
            shown = subprocess.run(["soxi", "-a", str(out)], capture_output=True, text=True).stdout
            check(f"TITLE={title}" in shown, f"{suffix}: soxi: {shown!r}")
    # A song without text is named after its file.
    blank = song_with_text(work, "blank.669", [b"", b"", b""])
    check(zunda("--render", blank, "-o", work / "blank.wav", "--seconds", "1").returncode == 0,
          "blank: render")
    check(ffprobe_tags(work / "blank.wav").get("title") == "blank.669", "blank: title")


def main():
    if not SONG.is_file():
        print("skipped: no song to render at", SONG)
        return 77
    missing = [tool for tool in ("ffprobe",) if not shutil.which(tool)]
    if missing:
        print("skipped: not installed:", " ".join(missing))
        return 77
    with tempfile.TemporaryDirectory() as folder:
        test_tags(Path(folder))
    print(f"{0 if FAILURES else 1} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
