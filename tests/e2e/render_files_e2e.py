#!/usr/bin/python3
"""What the built zunda's renders hold, read back by other programs: the tags of each format
(ffprobe, python3-mutagen, metaflac, soxi), as a table; what --info says of the songs of the
corpus, as text and as JSON parsed back, against their renders; and the ReplayGain tags and
--normalize against ffmpeg's own EBU R128 measurement; and -o - through a pipe.

    render_files_e2e.py ZUNDA SONG.669 CORPUS      (exit 77: skipped; ZUNDA_CORPUS_DIR wins)
"""
import json
import math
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
    blocks = zunda("--info", *songs).stdout.decode().split("\n  samples:")
    for song, facts in zip(songs, objects):
        block = next((b for b in blocks if f"{song}\n  kind:" in b), "")
        on, off = (facts["seconds"][k] for k in ("anticlick_on", "anticlick_off"))
        shown = f"  once through: {int(on // 60)}:{on % 60:06.3f} (REMOVE DERUVEZERO on), " \
                f"{int(off // 60)}:{off % 60:06.3f} (off)"
        check(shown in block, f"{song.name}: text {shown!r} not in {block!r}")
        check(f"  orders: {' '.join(map(str, facts['orders']))}\n" in block, f"{song.name}: orders")
    # A play list among the songs: its songs in its place, as --render and the player read it.
    listed_songs = work / "listed.m3u"
    listed_songs.write_text(f"#EXTM3U\n{quoted.name}\nmissing.669\n")
    run = zunda("--info", "--json", listed_songs)
    check(run.returncode == 1, f"info of a list: status {run.returncode} with a missing entry")
    check([json.loads(line)["file"] for line in run.stdout.decode().splitlines()] == [str(quoted)],
          f"info of a list: {run.stdout!r}, {run.stderr!r}")
    check(b"missing.669: no such file" in run.stderr, f"info of a list: {run.stderr!r}")
    (work / "empty.m3u").write_text("#EXTM3U\n")
    run = zunda("--info", work / "empty.m3u")
    check(run.returncode == 1 and b"no song to describe" in run.stderr,
          f"info of an empty list: {run.returncode}, {run.stderr!r}")
    text = zunda("--info", quoted).stdout.decode()
    check(text.startswith(str(quoted) + "\n  kind: \"if\"\n  text: \"say \\\"hi\\\" "),
          f"info text: {text!r}")


def measured(paths):
    """ffmpeg's EBU R128 measurement of the files played one after the other: integrated
    loudness (LUFS) and true peak (dBTP)."""
    listing = paths[0].parent / "list.txt"
    listing.write_text("".join(f"file '{p}'\n" for p in paths))
    out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-f", "concat", "-safe", "0",
                          "-i", str(listing), "-af", "loudnorm=print_format=json", "-f", "null",
                          "-"], capture_output=True, text=True).stderr
    report = json.loads(out[out.rindex("{"):])
    return float(report["input_i"]), float(report["input_tp"])


def test_loudness(work):
    corpus = [s for s in sorted(CORPUS.glob("*.669")) if "truncated" not in s.name] \
        if CORPUS.is_dir() else []
    songs = corpus[:3] or [SONG]
    out = work / "gained"
    run = zunda("--render", *songs, "--output-dir", out, "--format", "flac", "--replaygain")
    check(run.returncode == 0, f"replaygain: {run.stderr.decode()}")
    files = [out / (s.stem + ".flac") for s in songs]
    for path in files:
        tags = mutagen.File(path).tags
        lufs, peak_db = measured([path])
        gain = float(tags["REPLAYGAIN_TRACK_GAIN"][0].split()[0])
        check(abs(gain - (-18 - lufs)) <= 0.1, f"{path.name}: track gain {gain} for {lufs} LUFS")
        peak = 20 * math.log10(float(tags["REPLAYGAIN_TRACK_PEAK"][0]))
        check(abs(peak - peak_db) <= 0.2, f"{path.name}: track peak {peak:.2f} dB for {peak_db}")
    album_lufs, album_peak_db = measured(files)
    for path in files:
        tags = mutagen.File(path).tags
        gain = float(tags["REPLAYGAIN_ALBUM_GAIN"][0].split()[0])
        check(abs(gain - (-18 - album_lufs)) <= 0.1, f"{path.name}: album gain {gain} for {album_lufs}")
        peak = 20 * math.log10(float(tags["REPLAYGAIN_ALBUM_PEAK"][0]))
        check(abs(peak - album_peak_db) <= 0.2, f"{path.name}: album peak {peak:.2f} for {album_peak_db}")
    # Scaled to a loudness: there, unless the true peak holds it back, which the summary says.
    for target in (-16, -30):
        path = work / f"normal{-target}.flac"
        run = zunda("--render", songs[-1], "-o", path, "--normalize", target)
        check(run.returncode == 0, f"normalize: {run.stderr.decode()}")
        lufs, peak_db = measured([path])
        if "as far as its true peak allows" in run.stderr.decode():
            check(lufs < target and peak_db <= 0.1, f"normalize {target}: {lufs}, {peak_db} dBTP")
        else:
            check(abs(lufs - target) <= 0.5, f"normalize {target}: {lufs} LUFS")


def test_pipe(work):
    """-o - sends the render down a pipe, messages on standard error: the same frames a file
    gets, read by sox as they come; a format that must go back to its start is refused."""
    zunda("--render", SONG, "-o", work / "file.wav", "--seconds", "2")
    for suffix in ("wav", "ogg"):
        render = subprocess.Popen([ZUNDA, "--render", str(SONG), "-o", "-", "--format", suffix,
                                   "--seconds", "2"], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        decoded = subprocess.run(["sox", "-t", suffix, "-", "-t", "raw", "-"], stdin=render.stdout,
                                 capture_output=True)
        render.stdout.close()
        said = render.stderr.read().decode()
        check(render.wait() == 0 and decoded.returncode == 0, f"pipe {suffix}: {said}")
        check("to standard output: 0:02.000" in said, f"pipe {suffix}: {said!r}")
        check(len(decoded.stdout) == 2 * 44100 * 4, f"pipe {suffix}: {len(decoded.stdout)} bytes")
        if suffix == "wav":
            whole = subprocess.run(["sox", str(work / "file.wav"), "-t", "raw", "-"],
                                   capture_output=True).stdout
            check(decoded.stdout == whole, "pipe: not the file's frames")
    refused = subprocess.run(f"'{ZUNDA}' --render '{SONG}' -o - --format flac | cat", shell=True,
                             capture_output=True)
    check(b"cannot go down a pipe" in refused.stderr and refused.stdout == b"",
          f"pipe flac: {refused.stderr!r}")


def header_bytes(wav):
    """Where a WAV file's frames begin."""
    data = wav.read_bytes()[:65536]
    return data.index(b"data") + 8


def main():
    if not SONG.is_file():
        print("skipped: no song to render at", SONG)
        return 77
    missing = [tool for tool in ("ffprobe", "ffmpeg") if not shutil.which(tool)]
    if missing:
        print("skipped: not installed:", " ".join(missing))
        return 77
    with tempfile.TemporaryDirectory() as folder:
        test_tags(Path(folder))
        test_info(Path(folder))
        test_loudness(Path(folder))
        test_pipe(Path(folder))
    print(f"{4 - min(4, len(FAILURES))} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
