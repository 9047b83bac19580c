"""What an interrupted apply leaves is untrusted input: the launcher runs as
administrator in a folder that others can write. Journals naming files
outside the folder, and links planted in it (made on the Unix side, which
Wine shows as links), never lead the launcher's renames and deletions out of
it."""
import pytest

from support import wine
from support.launcher_fixtures import site  # noqa: F401 (fixtures)

JOURNAL_HEAD = "tavren apply journal 1\n"


def records(result):
    return [record.split("] ", 1)[1] for record in result.debug]


@pytest.fixture
def outside(tmp_path):
    """A folder beside the installation that the launcher must never touch."""
    folder = tmp_path / "outside"
    folder.mkdir()
    return folder


def test_finishing_a_commit_never_renames_through_a_linked_folder(site, outside):
    (outside / "victim.txt").write_text("ORIGINAL")
    (outside / "victim.txt.~stage").write_text("ATTACKER")
    (site.folder / "plugins").symlink_to(outside, target_is_directory=True)
    (site.folder / "update.~journal").write_text(JOURNAL_HEAD + "committing\nf plugins/victim.txt\nend 0 1\n")

    result = site.run(debugstr=True)

    assert wine.exit_code(result) == 0
    assert (outside / "victim.txt").read_text() == "ORIGINAL"
    assert (outside / "victim.txt.~stage").read_text() == "ATTACKER"
    assert "update journal line refused: update.~journal: f plugins/victim.txt" in records(result)
    assert not (site.folder / "update.~journal").exists()


def test_clearing_a_staging_never_deletes_through_a_linked_folder(site, outside):
    (outside / "victim.txt.~stage").write_text("not the launcher's")
    (site.folder / "plugins").symlink_to(outside, target_is_directory=True)
    (site.folder / "update.~journal").write_text(JOURNAL_HEAD + "staging\nf plugins/victim.txt\nend 0 1\n")

    result = site.run(debugstr=True)

    assert (outside / "victim.txt.~stage").read_text() == "not the launcher's"
    assert "update journal line refused: update.~journal: f plugins/victim.txt" in records(result)
    assert "update: staging files of an interrupted apply removed" in records(result)


def test_set_aside_list_naming_a_file_outside_is_refused(site, outside):
    backup = outside / "backup.~aside"
    backup.write_text("not the launcher's")
    backup.chmod(0o444)
    line = wine.windows_path(site.folder) + "\\..\\outside\\backup.~aside"
    (site.folder / "setaside.~journal").write_text(line + "\n")

    result = site.run(debugstr=True)

    assert backup.read_text() == "not the launcher's"
    assert f"update journal line refused: setaside.~journal: {line}" in records(result)
    assert not (site.folder / "setaside.~journal").exists()
