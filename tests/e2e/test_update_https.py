"""The updater itself over https: a forced update from a server with a
trusted certificate, and a refused certificate that the log explains."""
from support import update_screen as screen, wine
from support.update_tree import make_package
from support.update_windows import ENGLISH_TITLE, finish_forced_install, updater_window


def records_so_far(proc):
    return wine.debug_records(proc.log_path.read_bytes().decode("latin-1"))


def test_forced_update_over_https_installs(update_tree, update_www, nginx_factory, test_certificates):
    tree = update_tree
    md5 = make_package(update_www / "pkg.zip", filler=300_000)
    server = nginx_factory(update_www, tls=test_certificates.good)
    # 2 is forced without the notice.
    updater = tree.start_updater(server.url("pkg.zip"), md5, "page=5", 2)
    finish_forced_install(tree, updater, ENGLISH_TITLE)


def test_refused_certificate_is_logged_and_nothing_is_kept(update_tree, update_www, nginx_factory,
                                                          test_certificates):
    tree = update_tree
    md5 = make_package(update_www / "pkg.zip")
    server = nginx_factory(update_www, tls=test_certificates.wrong_name)
    updater = tree.start_updater(server.url("pkg.zip"), md5, "p", 0)
    window = updater_window(ENGLISH_TITLE)
    assert window
    expected = f"probe of {server.url('pkg.zip')} failed: certificate of localhost refused: wrong name (0x800b010f)"

    def logged():
        return any(r.endswith(expected) for r in records_so_far(updater))
    assert wine.wait_for(logged, timeout=30), records_so_far(updater)
    screen.key(window, "Escape")
    assert wine.exit_code(tree.finish_updater(updater, timeout=30)) == 0
    assert not (tree.temp / "update.zip").exists()
    assert not list(tree.temp.glob("update.td*"))
