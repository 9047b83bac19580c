"""An installation whose folder names lie outside the ANSI code page: the
download stays in the updater's folder and the forced install installs."""
from support.update_tree import UpdateTree, make_package
from support.update_windows import CHINESE_TITLE, finish_forced_install

# Vietnamese and Arabic letters: neither is in code page 936.
FOLDER = "Ti\u1ebfng Vi\u1ec7t \u0639\u0631\u0628\u064a"


def test_forced_update_of_an_installation_named_outside_the_code_page(tmp_path, bin_dir, tools_dir, update_www,
                                                                       nginx_factory):
    tree = UpdateTree(tmp_path / FOLDER / "install", bin_dir, tools_dir)
    try:
        md5 = make_package(update_www / "pkg.zip", filler=300_000)
        server = nginx_factory(update_www)
        # The client starts the updater from a folder of the user's, where a
        # file of the package's name must survive.
        user = tmp_path / "user"
        user.mkdir()
        (user / "update.zip").write_bytes(b"the user's own file")

        # 2 is forced without the notice.
        updater = tree.start_updater(server.url("pkg.zip"), md5, "page=3", 2, lang="zh_CN.UTF-8", cwd=user)
        finish_forced_install(tree, updater, CHINESE_TITLE)
        assert (user / "update.zip").read_bytes() == b"the user's own file"
        assert sorted(p.name for p in user.iterdir()) == ["update.zip"]
    finally:
        tree.stop_all()
