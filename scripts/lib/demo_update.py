"""One real update as the client starts it, under the session's Wine and Xvfb:
an install tree with the stand-in client and the shipped programs, a
generated package served by nginx on 127.0.0.1, a screenshot of each window
as it appears, and a short account at the end.

    demo_update.py forced|normal <output folder>
"""
import os
import shutil
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from support import update_screen as screen, wine  # noqa: E402
from support.nginx import Nginx  # noqa: E402
from support.screen import grab  # noqa: E402
from support.update_tree import UpdateTree, make_package  # noqa: E402
from support.update_windows import (CLOSE_BUTTON, ENGLISH_TITLE, TIPS_TITLE, launch_window,  # noqa: E402
                                    skinned_shot, updater_window)

PACKAGE_FILLER = 4_000_000
PAGE_PARAMETERS = "tavren://class/open?room=1024"


def progress_line_shown(window):
    """Whether the updater window has drawn its progress line (once a second)."""
    x, y, _, _ = screen.geometry(window)
    shot = grab()
    return any(max(shot.pixel(x + dx, y + 45)) < 160 for dx in range(10, 230, 2))


class Demo:
    def __init__(self, mode, out):
        self.mode = mode
        self.out = Path(out)
        self.shots = []
        self.t0 = None

    def shot(self, name, window, body_y):
        """A screenshot once the named window shows its paint where it stands."""
        path = skinned_shot(f"demo-{self.mode}-{len(self.shots) + 1}-{name}", window, body_y=body_y)
        target = self.out / path.name
        shutil.move(path, target)
        self.shots.append(target)
        print(f"  screenshot: {target}")

    def since(self):
        return time.monotonic() - self.t0

    def run(self):
        work = self.out / "work"
        shutil.rmtree(work, ignore_errors=True)
        www = work / "www"
        www.mkdir(parents=True)
        md5 = make_package(www / "update-2.0.0.zip", filler=PACKAGE_FILLER)
        size = (www / "update-2.0.0.zip").stat().st_size
        server = Nginx(work / "nginx", www)
        build = ROOT / "build" / os.environ.get("WIN_TREE", "win32")
        tree = UpdateTree(work / "install", build / "bin", build / "tools")
        forced = 1 if self.mode == "forced" else 0
        try:
            print(f"package: {size} bytes, md5 {md5}, served at {server.url('update-2.0.0.zip')}")
            client = tree.start_watched_client("tavrenclient.exe", window=True)
            print("client running (stand-in, main window \"fenlo\")")
            self.t0 = time.monotonic()
            updater = tree.start_updater(server.url("update-2.0.0.zip"), md5, PAGE_PARAMETERS, forced)
            if forced:
                notice = screen.find_window(TIPS_TITLE)
                self.shot("notice", notice, body_y=45)
                screen.key(notice, "Return")
                print(f"client ended with exit code {tree.exit_code_of(client)}")
            # The download proper: from its first part file to the verified
            # package, whatever the windows do meanwhile.
            first_part = tree.temp / "update.td0"
            package = tree.temp / "update.zip"
            wine.wait_for(lambda: first_part.exists() or package.exists(), timeout=60, interval=0.005)
            began = time.monotonic()
            window = updater_window(ENGLISH_TITLE)
            wine.wait_for(package.exists, timeout=120, interval=0.005)
            took = time.monotonic() - began
            wine.wait_for(lambda: progress_line_shown(window), timeout=5, interval=0.1)
            self.shot("progress", window, body_y=95)
            print(f"downloaded and verified {size} bytes in {took:.2f} s, from the first part file to update.zip "
                  f"({size / took / 1e6:.1f} MB/s, four ranges from nginx on 127.0.0.1)")
            waited = ", the notice answered meanwhile" if forced else ""
            print(f"{self.since():.2f} s from the updater's start to a verified update.zip{waited}")
            if forced:
                launch = launch_window(ENGLISH_TITLE)
                self.shot("launch", launch, body_y=150)
                installed = tree.files(tree.root)
                print("unpacked into clientDic by the updater: " +
                      ", ".join(f for f in installed if not f.startswith("Client/")))
                screen.key(launch, "Return")
            else:
                wine.wait_for(lambda: False, timeout=1.5)
                self.shot("downloaded", window, body_y=95)
                screen.click(window, *CLOSE_BUTTON)
                print("install later: update.zip waits in temp")
            tree.finish_updater(updater, timeout=60)
            if not forced:
                print("next launcher start:")
                wine.start(tree.client / "TAVRENLaunch.exe", PAGE_PARAMETERS, cwd=tree.client,
                           env={"STANDIN_CLIENT_LIFETIME_MS": "30000"})
            started = tree.started_client
            wine.wait_for(lambda: started.field("cmdline"), timeout=60)
            print(f"installed by the launcher into the installation folder: version.txt = "
                  f"{(tree.client / 'version.txt').read_text().strip()}")
            print(f"client started with: {started.field('cmdline')}")
            print(f"whole {self.mode} update: {self.since():.2f} s from the updater's start to the client's")
        finally:
            tree.stop_all()
            server.stop()
        print(f"screenshots in {self.out}")


if __name__ == "__main__":
    mode, out = sys.argv[1], sys.argv[2]
    Path(out).mkdir(parents=True, exist_ok=True)
    Demo(mode, out).run()
