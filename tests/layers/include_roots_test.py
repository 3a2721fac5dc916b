#!/usr/bin/env python3
"""Probes the include roots the build gives each layer. For every case it borrows the compile
command of one of the layer's own sources from compile_commands.json and compiles, in its place,
a file holding just the one include line: what the layer may include must compile, what it may
not must fail because the header is not found. So a target that gets the source root (or a
library's include path) back on its include path turns this test red.

Usage: include_roots_test.py COMPILE_COMMANDS_JSON
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# (target whose sources lend their compile command, the include, whether it must compile)
CASES = (
    ("engine", '"engine/base/geometry.h"', True),
    ("engine", "<pixman.h>", True),
    ("engine", '"game/common/game_state.h"', False),
    ("engine", '"platform/common/app_options.h"', False),
    ("engine", "<SDL.h>", False),
    ("engine", "<cairo.h>", False),
    ("engine", "<jni.h>", False),
    ("game", '"game/common/game_state.h"', True),
    ("game", '"engine/base/geometry.h"', True),
    ("game", '"platform/common/app_options.h"', False),
    ("game", "<SDL.h>", False),
    ("game", "<pixman.h>", False),
    ("game", "<cairo.h>", False),
    ("game", "<jni.h>", False),
    ("game", '"game/spa/game_layer2.h"', True),
    ("game", '"game/app/asset_catalog.h"', True),
    ("game_bridge", "<jni.h>", True),
    ("game_bridge", '"game/bridge/interface_jni.h"', True),
    ("game_bridge", '"game/common/game_state.h"', False),
    ("game_bridge", "<SDL.h>", False),
    ("game_common", '"game/common/game_state.h"', True),
    ("game_common", '"game/bridge/interface_jni.h"', True),
    ("game_common", '"engine/base/geometry.h"', True),
    ("game_common", '"game/spa/game_layer2.h"', False),
    ("game_common", '"game/certificate/certificate_pictures.h"', False),
    ("game_common", '"game/app/game_app.h"', False),
    ("game_common", "<jni.h>", False),
    ("game_spa", '"game/spa/game_layer2.h"', True),
    ("game_spa", '"game/common/screen.h"', True),
    ("game_spa", '"game/bridge/interface_jni.h"', True),
    ("game_spa", '"game/title/main_menu.h"', False),
    ("game_spa", '"game/certificate/certificate.h"', False),
    ("game_spa", '"game/app/asset_catalog.h"', False),
    ("game_spa", "<jni.h>", False),
    ("game_certificate", '"game/certificate/certificate.h"', True),
    ("game_certificate", '"game/makeup/makeover.h"', False),
    ("game_title", '"game/dressup/dressup.h"', False),
    ("platform", '"platform/common/app_options.h"', True),
    ("platform", '"engine/base/geometry.h"', True),
    ("platform", '"game/common/game_state.h"', False),
    ("platform", "<SDL.h>", False),
    ("platform", "<cairo.h>", False),
    ("platform", "<jni.h>", False),
    ("platform_desktop", "<SDL.h>", True),
    ("platform_desktop", "<cairo.h>", True),
    ("platform_desktop", '"game/common/game_state.h"', False),
    ("glowparlour", '"game/app/app_init.h"', True),
    ("glowparlour", '"platform/desktop/desktop_frontend.h"', True),
    ("glowparlour", "<SDL.h>", False),
)

# Flags that name the object or dependency files of the borrowed command.
FLAGS_WITH_A_VALUE = {"-o", "-MF", "-MT", "-MQ"}
FLAGS_ALONE = {"-c", "-MD", "-MMD"}


def object_of(arguments):
    return arguments[arguments.index("-o") + 1] if "-o" in arguments else ""


def commands_by_target(entries):
    """The first compile command of each target, keyed by target name (from CMakeFiles/T.dir/)."""
    commands = {}
    for entry in entries:
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        parts = object_of(arguments).split("/")
        if "CMakeFiles" in parts[:-1]:
            directory = parts[parts.index("CMakeFiles") + 1]
            if directory.endswith(".dir"):
                commands.setdefault(directory[:-len(".dir")], (entry, arguments))
    return commands


def probe_command(arguments, source, probe):
    command = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in FLAGS_WITH_A_VALUE:
            skip = True
        elif argument not in FLAGS_ALONE and argument != source:
            command.append(argument)
    return command + ["-fsyntax-only", probe]


def probe(commands, scratch, number, case):
    """Returns what is wrong with one case, or None."""
    target, include, compiles = case
    if target not in commands:
        return f"{target}: no compile command to borrow"
    entry, arguments = commands[target]
    path = os.path.join(scratch, f"probe_{number}.cpp")
    with open(path, "w", encoding="utf-8") as source:
        source.write(f"#include {include}\n")
    run = subprocess.run(probe_command(arguments, entry["file"], path), cwd=entry["directory"],
                         capture_output=True, text=True)
    header = include[1:-1]
    if compiles and run.returncode != 0:
        return f"{target} cannot include {include}, but may:\n{run.stderr}"
    if not compiles and run.returncode == 0:
        return f"{target} can include {include}, but may not"
    if not compiles and not (header in run.stderr and "No such file or directory" in run.stderr):
        return f"{target} including {include} failed for another reason:\n{run.stderr}"
    return None


def main(compile_commands):
    with open(compile_commands, encoding="utf-8") as listing:
        commands = commands_by_target(json.load(listing))
    with tempfile.TemporaryDirectory() as scratch, ThreadPoolExecutor(max_workers=3) as pool:
        results = pool.map(lambda numbered: probe(commands, scratch, *numbered), enumerate(CASES))
        failures = [failure for failure in results if failure]
    if failures:
        return "\n".join(failures)
    print(f"{len(CASES)} include probes behaved as the layers say")
    return None


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1]))
