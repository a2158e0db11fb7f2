#!/usr/bin/env python3
"""Reads the traces of a tour (scripts/tour.sh) and prints one line per run
and a one-line verdict; exit status 0 when the tour passed.

The checks are those of tests/e2e/game_tour_test.cpp that need no server:
every run ended by itself through the good-bye long before its script, no
log line tells of missing content (the marks of tests/support/runner_trace.h)
or of a screen not built yet, no Java method was missing, every sound played
exists, and the runs together showed every scene and every dialog.
"""
import argparse
import json
import os
import sys

MISSING_MARKS = [
    "HILANG", "path/format SALAH!", "texture: missing", "texture: unreadable", "frames: missing",
    "frames: unreadable", "frames: no sprite frame", "fonts: cannot read font", "not cached",
    "created without preload", "unpacking failed", "JNI: no",
]
# The good-bye's skeleton is read from its files: one line per run tells so.
EXPECTED_LINE = "spine/bye created without preload"

SCENES = {"SceneSplash", "SceneOpening", "SceneMenu", "ScenePilihBelajar", "ScenePilihBermain", "SceneBelajar",
          "SceneBelajarMode2", "SceneBermainTebakCepat", "SceneKhususOrangTua", "SceneInfo", "SceneMore",
          "SceneTokoKovra", "SceneBye", "KovraCrossAdsInterstitial"}
DIALOGS = {"DialogExit", "DialogExitAds", "DialogKonfirmasiLihatVideo", "DialogResultBintang", "DialogMiniResult",
           "DialogVideoGagal", "DialogVideoSukses", "DialogBelajarDetail"}


def scripted_seconds(path):
    total = 0.0
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) == 2 and words[0] == "wait":
                total += float(words[1])
            elif len(words) == 2 and words[0] == "frames":
                total += int(words[1]) / 60.0
    return total


def check_run(name, trace_path, script_path, status, assets, scenes, dialogs):
    problems = []
    if status != 0:
        problems.append("the runner ended with status %d" % status)
    try:
        with open(trace_path) as f:
            lines = [json.loads(l) for l in f if l.strip()]
    except (OSError, ValueError) as e:
        return ["no readable trace: %s" % e], 0.0
    if not lines:
        return problems + ["an empty trace"], 0.0
    bye = None
    ends = 0
    expected_lines = 0
    for l in lines:
        ev = l.get("ev")
        if ev == "scene" and l.get("op") in ("run", "replace"):
            scenes.add(l.get("layer", ""))
            if l.get("layer") == "SceneBye" and bye is None:
                bye = l["t"]
        elif ev == "scene" and l.get("op") == "push":
            scenes.add(l.get("scene", ""))
        elif ev == "dialog" and l.get("op") == "open":
            dialogs.add(l.get("class", ""))
        elif ev == "audio" and l.get("op") == "end":
            ends += 1
        elif ev == "log":
            text = l.get("text", "")
            if EXPECTED_LINE in text:
                expected_lines += 1
            elif any(m in text for m in MISSING_MARKS):
                problems.append("missing content: " + text)
            if "not built yet" in text:
                problems.append("a screen not built yet: " + text)
        elif ev == "java" and l.get("missing"):
            problems.append("a missing Java method: %s.%s" % (l.get("class"), l.get("method")))
        elif ev == "effect" and l.get("op") in ("play", "preload"):
            p = l.get("path", "")
            if not os.path.isfile(p if p.startswith("/") else os.path.join(assets, p)):
                problems.append("a sound that is not there: " + p)
    end = lines[-1].get("t", 0.0)
    if bye is None:
        problems.append("no good-bye")
    elif ends != 1 or end > bye + 2.1:
        problems.append("the run did not end 2 s into the good-bye")
    if end > scripted_seconds(script_path) - 20:
        problems.append("the run did not end by itself before its script")
    if expected_lines > 1:
        problems.append("the good-bye's skeleton was read %d times" % expected_lines)
    return problems, end


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tour", required=True, help="the folder of runs.txt and the scripts")
    p.add_argument("--traces", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--status", action="append", default=[], help="NAME=STATUS of each run")
    a = p.parse_args()
    status = dict(s.split("=", 1) for s in a.status)
    runs = []
    with open(os.path.join(a.tour, "runs.txt")) as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                runs.append((words[0], words[1]))
    scenes, dialogs, failed, game_time = set(), set(), [], 0.0
    for name, script in runs:
        problems, end = check_run(name, os.path.join(a.traces, name + ".jsonl"), os.path.join(a.tour, script),
                                  int(status.get(name, "1")), a.assets, scenes, dialogs)
        game_time += end
        print("  %-9s %s" % (name, "ok, %.0f s of game time" % end if not problems else "FAILED"))
        for pr in problems[:10]:
            print("            " + pr)
        if problems:
            failed.append(name)
    for what, missing in (("scenes", SCENES - scenes), ("dialogs", DIALOGS - dialogs)):
        if missing:
            failed.append(what)
            print("  never seen %s: %s" % (what, ", ".join(sorted(missing))))
    if failed:
        print("tour: FAILED (%s)" % ", ".join(failed))
        return 1
    print("tour: passed: %d runs, %.0f s of game time, %d screens and %d dialogs seen, nothing missing" %
          (len(runs), game_time, len(scenes), len(dialogs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
