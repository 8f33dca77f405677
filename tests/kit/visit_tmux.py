"""An issue built by the kit, visited in tmux as a reader would: the banner,
the launcher's rows, then each section by its digit, each of its menus, one
item of every kind it has (an article paged and left, a piece and its
prompt, a picture in the viewer), back to the launcher, and out through the
closing screen to the farewell. What to expect comes from the build's
contents.json, written from the issue's manifest.
   python3 tests/kit/visit_tmux.py CONTENTS_JSON ISSUE_DIR"""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

contents = json.load(open(sys.argv[1], encoding="utf-8"))
issue_dir = sys.argv[2]
if not shutil.which("tmux"):
    print("tmux is not installed")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="qm-kit-visit-")
socket = os.path.join(work, "tmux")
conf = os.path.join(work, "tmux.conf")
with open(conf, "w") as f:
    f.write("set -g status off\nset -g default-terminal tmux-256color\n")


def tmux(*args):
    return subprocess.run(["tmux", "-S", socket, "-f", conf] + list(args), capture_output=True,
                          text=True).stdout


def screen():
    return tmux("capture-pane", "-p", "-t", "t")


def wait_for(text, present=True, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if (text in screen()) == present:
            return
        time.sleep(0.05)
    raise AssertionError("%s %r on the screen:\n%s" % ("never saw" if present else "still see",
                                                        text, screen()))


def press(key, shows=None):
    tmux("send-keys", "-t", "t", key)
    if shows:
        wait_for(shows)


def visit():
    exit_file = os.path.join(work, "exit")
    cmd = "cd %s && LANG=C.UTF-8 ./opener; echo $? > %s; sleep 600" % (
        shlex.quote(issue_dir), shlex.quote(exit_file))
    tmux("new-session", "-d", "-s", "t", "-x", "80", "-y", "50", cmd)
    wait_for("Choice:")
    for line in contents["banner"]:
        wait_for(line)
    press("n")
    rows = [s["row"].rstrip() for s in contents["sections"]]
    for row in rows:
        wait_for(row)

    for section in contents["sections"]:
        menus = section["menus"]
        press(section["digit"], menus[0]["heading"])
        for m in menus:
            wait_for(m["heading"])
        seen = set()
        for n, menu in enumerate(menus):
            wait_for(menu["items"][0]["text"])  # the box of the menu now open
            for i, item in enumerate(menu["items"]):
                if item["kind"] in seen:
                    continue
                seen.add(item["kind"])
                for _ in range(i):
                    press("Down")
                time.sleep(0.3)
                press("Enter")
                if item["kind"] == "article":
                    wait_for("Read:")
                    wait_for(item["title"])
                    press("PageDown")
                    press("Escape")
                elif item["kind"] == "ansi":
                    wait_for("PRESS A KEY")
                    press("x")
                else:
                    wait_for(menu["heading"], present=False)  # the viewer's own screen
                    time.sleep(0.5)
                    press("x")
                wait_for(menu["heading"])
                wait_for(item["text"])
                for _ in range(i):
                    press("Up")
            if n + 1 < len(menus):
                press("Right")
        press("Escape", rows[0])

    press("Escape")
    wait_for(rows[0], present=False)
    time.sleep(0.3)
    press("x")
    wait_for(contents["farewell"])
    end = time.monotonic() + 10
    while not os.path.exists(exit_file) and time.monotonic() < end:
        time.sleep(0.05)
    code = open(exit_file).read().strip()
    assert code == "0", "the opener ended with %s" % code
    first = screen().split("\n")[0].rstrip()
    assert first == contents["farewell"], "row 1 is %r" % first


try:
    visit()
    print("the visit went through every section")
finally:
    tmux("kill-server")
    shutil.rmtree(work, ignore_errors=True)
