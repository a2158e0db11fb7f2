#!/usr/bin/env python3
"""Fails on an include that runs up a floor.

game/ stands on floors: core/ at the bottom, ads/ above it, and the screens'
folders (learn/, quiz/, menus/) on top; a file may include its own floor and
the floors below it, never one above. A folder of game/ that has no floor
here fails too, so a new folder says where it stands. platform/ stands below
the whole game and includes none of it.

    check-floors.py [ROOT]      check the tree at ROOT (default: this repository)
    check-floors.py --self-test check the checker on a small made-up tree
"""
import os
import re
import sys
import tempfile

GAME_FLOORS = {"core": 1, "ads": 2, "learn": 3, "quiz": 3, "menus": 3}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def sources(top):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def game_folder(root, including_file, written, guess=True):
    """The game folder that an include names, or None when it names none."""
    game = os.path.join(root, "game")
    # As the compiler looks: beside the including file first, then from
    # game/ (the game's include folder).
    for base in (os.path.dirname(including_file), game):
        path = os.path.normpath(os.path.join(base, written))
        if os.path.isfile(path):
            rel = os.path.relpath(path, game)
            if rel.startswith(".."):
                return None
            return rel.split(os.sep)[0] if os.sep in rel else None
    if not guess:
        return None
    # A header that is not there (yet) still names its folder.
    first = os.path.normpath(written).split(os.sep)[0]
    return first if first in GAME_FLOORS else None


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check(root):
    """One line for every include that runs the wrong way."""
    faults = []
    game = os.path.join(root, "game")
    if os.path.isdir(game):
        for entry in sorted(os.listdir(game)):
            if os.path.isdir(os.path.join(game, entry)) and entry not in GAME_FLOORS:
                faults.append(f"game/{entry}/: a folder with no floor (give it one in {os.path.basename(__file__)})")
        for folder, floor in sorted(GAME_FLOORS.items()):
            for path in sources(os.path.join(game, folder)):
                for number, written in includes(path):
                    target = game_folder(root, path, written)
                    if target in GAME_FLOORS and GAME_FLOORS[target] > floor:
                        rel = os.path.relpath(path, root)
                        faults.append(f"{rel}:{number}: {folder}/ (floor {floor}) includes \"{written}\" "
                                      f"of {target}/ (floor {GAME_FLOORS[target]}), a floor above it")
    # platform/ has folders of its own names (src/core/ among them): only
    # a header of game/ that is really there counts.
    for path in sources(os.path.join(root, "platform")):
        for number, written in includes(path):
            target = game_folder(root, path, written, guess=False)
            if target is not None:
                rel = os.path.relpath(path, root)
                faults.append(f"{rel}:{number}: platform/ includes \"{written}\" of game/{target}/")
    return faults


def self_test():
    files = {
        "game/core/Low.h": '#include "core/Other.h"\n#include "eng/node.h"\n',
        "game/core/Other.h": "",
        "game/core/Up.cpp": '#include "core/Low.h"\n  #  include "ads/Ad.h"\n',
        "game/core/Relative.cpp": '#include "../menus/Menu.h"\n',
        "game/core/Comment.cpp": '// #include "menus/Menu.h" is only a comment\n',
        "game/ads/Ad.h": '#include "core/Low.h"\n',
        "game/ads/Ad.cpp": '#include <menus/Menu.h>\n',
        "game/menus/Menu.h": '#include "ads/Ad.h"\n#include "core/Low.h"\n#include "learn/Side.h"\n',
        "game/learn/Side.h": '#include "menus/Menu.h"\n',
        "game/extra/Stray.h": "",
        "platform/engine/src/node.cpp": '#include "eng/node.h"\n#include "core/Low.h"\n',
        "platform/engine/include/eng/node.h": "",
    }
    expected = [
        "game/extra/",
        "game/ads/Ad.cpp:1:",
        "game/core/Relative.cpp:1:",
        "game/core/Up.cpp:2:",
        "platform/engine/src/node.cpp:2:",
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        faults = check(root)
    found = [next((e for e in expected if f.startswith(e)), f) for f in faults]
    if found != expected:
        print("check-floors self-test: expected faults at", expected, file=sys.stderr)
        print("but the check reported:", *faults, sep="\n  ", file=sys.stderr)
        return 1
    print(f"check-floors self-test: the {len(expected)} wrong-way includes of the made-up tree were caught")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    if not os.path.isdir(os.path.join(root, "game")):
        print(f"check-floors: no game/ under {root}", file=sys.stderr)
        return 2
    faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-floors: {len(faults)} include(s) run the wrong way", file=sys.stderr)
        return 1
    print("check-floors: every include of game/ and platform/ runs one way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
