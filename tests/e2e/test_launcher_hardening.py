"""The launcher's hand-offs: a client pipe that never reads, and URLs that
could reach the client as several arguments."""
import time

import pytest

from support import wine
from support.launcher_roads import answer_prompt, register_site
from support.launcher_fixtures import clients, site  # noqa: F401 (fixtures)


def records(result):
    return [record.split("] ", 1)[1] for record in result.debug]


def test_client_pipe_that_never_reads_does_not_hang_the_launcher(site, tools_dir, tmp_path):
    hung = tmp_path / "hung"
    hung.mkdir()
    client = hung / "tavren.exe"  # the name the launcher looks for
    client.write_bytes((tools_dir / "silent_pipe.exe").read_bytes())
    server = wine.start(client, 60000)
    try:
        assert server.stdout.readline().strip() == "serving"
        run = site.start("tavren://" + "x" * 5000, debugstr=True)
        answer_prompt("Escape")  # keep the running client
        started = time.monotonic()
        result = run.finish(timeout=30)
        waited = time.monotonic() - started
    finally:
        wine.stop(server)
    assert wine.exit_code(result) == 1
    assert waited < 15
    assert "url not sent to the running client: its pipe did not take it within 5000 ms" in records(result)


@pytest.mark.parametrize("argument,received", [
    ("tavren://room?id=1&t=2", "room?id=1&t=2"),
    ("TAVREN://room?id=1", "room?id=1"),          # schemes match in any letter case
    ("-课堂", "-课堂"),                              # no scheme: the whole tail, as before
])
def test_remainders_of_one_argument_pass_as_before(site, clients, argument, received):
    clients.place(site.folder)
    result = site.run(argument, env=clients.env)
    assert wine.exit_code(result) == 0
    assert wine.wait_for(lambda: clients.of_kind("cmdline"), timeout=10)
    assert clients.of_kind("cmdline")[0].endswith(" " + received)


def test_browser_url_with_its_closing_quote_starts_the_client(site, clients):
    clients.place(site.folder)
    register_site(site)
    proc = wine.start("start", "tavren://room?id=1", env=clients.env)
    try:
        assert wine.wait_for(lambda: clients.of_kind("cmdline"), timeout=20)
    finally:
        wine.stop(proc)
    assert clients.of_kind("cmdline")[0].endswith(' room?id=1"')


@pytest.mark.parametrize("argument", [
    "tavren://room?id=1 --evil-flag C:\\x",      # Wine quotes an argument with a blank
    'TAVREN://room" --evil-flag "x',
    "tavren://a b",
    'tavren://room" --evil "x',
    'tavren://room""',
    'tavren://"room',
    "tavren://room\t--evil",
    "tavren://room\x7f",
])
def test_remainders_that_could_split_are_refused(site, clients, argument):
    clients.place(site.folder)
    result = site.run(argument, env=clients.env, debugstr=True)
    assert wine.exit_code(result) == 1
    assert "url refused: a blank, a control character or a double quote before its end" in records(result)
    time.sleep(1)
    assert clients.of_kind("start") == [], "no client was started"
