#!/usr/bin/python3
"""What the built zunda's renders hold, read back by other programs: the tags of each format
(ffprobe, python3-mutagen, metaflac, soxi), as a table; and what --info says of the songs of the
corpus, as text and as JSON parsed back, against their renders.

    render_files_e2e.py ZUNDA SONG.669 CORPUS      (exit 77: skipped; ZUNDA_CORPUS_DIR wins)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import mutagen

ZUNDA, SONG = sys.argv[1], Path(sys.argv[2])
CORPUS = Path(os.environ.get("ZUNDA_CORPUS_DIR") or sys.argv[3])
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


def test_info(work):
    songs = sorted(CORPUS.glob("*.669")) if CORPUS.is_dir() else []
    if not songs:
        print("skipped: no corpus at", CORPUS, "(--info on the demo song only)")
    quoted = song_with_text(work, "quoted.669", [b'say "hi" \\ there', b"", b"x"])
    songs.append(quoted)
    not_a_song = work / "notes.669"
    not_a_song.write_text("not a module\n")
    run = zunda("--info", "--json", *songs[:1], not_a_song, *songs[1:])
    check(run.returncode == 1, f"info: status {run.returncode} with a file that is not a song")
    refused = {line.split(" is not a 669 module")[0].removeprefix("zunda: ")
               for line in run.stderr.decode().splitlines()}
    check(str(not_a_song) in refused, f"info: {refused}")
    objects = [json.loads(line) for line in run.stdout.decode().splitlines()]
    listed = [o["file"] for o in objects]
    # Every song is listed, in order, or refused in one line; the others go on.
    check(listed == [str(s) for s in songs if str(s) not in refused], f"info: listed {listed}")
    check(len(refused) + len(listed) == len(songs) + 1, f"info: {refused} and {listed}")
    songs = [s for s in songs if str(s) in listed]
    for song, facts in zip(songs, objects):
        check(facts["kind"] in ("if", "JN"), f"{song.name}: kind {facts['kind']!r}")
        check(len(facts["text"]) == 3, f"{song.name}: text")
        check(len(facts["tempos"]) == facts["patterns"] == len(facts["breaks"]),
              f"{song.name}: a tempo and a break a pattern")
        check(all(0 <= o < facts["patterns"] for o in facts["orders"]), f"{song.name}: orders")
        check(facts["file_bytes"] == song.stat().st_size, f"{song.name}: size")
        for sample in facts["samples"]:
            check(sample["looped"] == (sample["loop_end"] != 0xFFFFF), f"{song.name}: loop")
        # The length once through is the render's, with REMOVE DERUVEZERO on and off.
        for anticlick in ("on", "off"):
            out = work / "length.wav"
            zunda("--render", song, "-o", out, "--anticlick", anticlick)
            frames = (out.stat().st_size - header_bytes(out)) // 4
            seconds = frames * 1000 // 44100 / 1000
            check(abs(facts["seconds"]["anticlick_" + anticlick] - seconds) < 0.0015,
                  f"{song.name}: {facts['seconds']} against {seconds} with anticlick {anticlick}")
    check(objects[-1]["text"][0] == 'say "hi" \\ there', f"info: text {objects[-1]['text']}")
    # As text: the same facts, a block a song.
    text = zunda("--info", quoted).stdout.decode()
    check(text.startswith(str(quoted) + "\n  kind: \"if\"\n  text: \"say \\\"hi\\\" "),
          f"info text: {text!r}")


def header_bytes(wav):
    """Where a WAV file's frames begin."""
    data = wav.read_bytes()[:65536]
    return data.index(b"data") + 8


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
        test_info(Path(folder))
    print(f"{2 - min(2, len(FAILURES))} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
