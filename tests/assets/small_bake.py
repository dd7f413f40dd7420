#!/usr/bin/env python3
"""A small bake: a few entries of every kind from the real manifest, baked
into a scratch folder by the baker of this build, so the baker's drawing,
sound, font and packing code runs under every build's compiler and
sanitizers (only the release build bakes the whole pack).

    small_bake.py BAKER MANIFEST WORK_DIR

Fails when the baker fails or a file the small manifest names is missing
or empty. The manifest is cut from the real one each run, so it never
drifts from it.
"""
import json
import pathlib
import shutil
import subprocess
import sys

CATS = 5  # a base form, its evolved form, ... and one limited cat (index 4)


def small_manifest(full):
    pictures = full["pictures"][:5]
    # Pictures the kept fonts and particles draw from must come along.
    needed = {f["path"] for f in full["fonts"] if f["kind"] == "charmap"}
    needed |= {p["texture"] for p in full["particles"]}
    pictures += [p for p in full["pictures"] if p["path"] in needed and p not in pictures]
    cats = dict(full["cats"])
    cats["names"] = cats["names"][:CATS]
    cats["limited"] = [i for i in cats["limited"] if i < CATS]
    small = dict(full)
    small.update(
        pictures=pictures,
        sheets=[s for s in full["sheets"] if s["plist"] in ("item.plist", cats["collectionSheet"])],
        armatures=full["armatures"][:2],
        sounds=[next(s for s in full["sounds"] if s["path"].endswith(ending)) for ending in (".wav", ".mp3")],
        cats=cats,
    )
    return small


def expected_files(small):
    files = [p["path"] for p in small["pictures"]]
    files += [f["path"] for f in small["fonts"]]
    files += [name for s in small["sheets"] for name in (s["plist"], s["png"])]
    files += [a["export"] for a in small["armatures"]]
    files += [name for a in small["armatures"] for s in a["sheets"] for name in (s["plist"], s["png"])]
    files += [s["path"] for s in small["sounds"]]
    files += [name for p in small["particles"] for name in (p["path"], p["texture"])]
    cats = small["cats"]
    for n in range(1, len(cats["names"]) + 1):
        for pattern in ("export", "sheet", "sheetPng"):
            files.append(cats[pattern].replace("{N}", f"{n:03d}"))
    return files


def main():
    baker, manifest, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    (work / "texts").mkdir(parents=True)
    small = small_manifest(json.loads(manifest.read_text(encoding="utf-8")))
    small_path = work / "manifest.json"
    small_path.write_text(json.dumps(small, ensure_ascii=False), encoding="utf-8")
    # The bitmap font covers the texts of these sources: one line is enough.
    (work / "texts" / "texts.cpp").write_text('const char* kText = "ねこ 1,234W";\n', encoding="utf-8")
    pack = work / "pack"
    base = [baker, "--manifest", str(small_path), "--out", str(pack)]
    for extra in (["--without-font"], ["--only-font", "--text-root", str(work / "texts")]):
        run = subprocess.run(base + extra, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stdout + run.stderr)
            print(f"FAIL: the baker exited with {run.returncode} for {' '.join(extra)}")
            return 1
    missing = [f for f in expected_files(small) if not (pack / f).is_file() or (pack / f).stat().st_size == 0]
    if missing:
        print("FAIL: not baked or empty: " + ", ".join(missing))
        return 1
    print(f"small bake: {sum(1 for p in pack.rglob('*') if p.is_file())} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
