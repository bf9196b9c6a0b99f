#!/usr/bin/env python3
"""Builds the Debian package into a temporary folder, unpacks it as a root file system and checks
what an office machine would get: the files, the control fields, Depends covering every library
the binaries link, and that the unpacked programs and extension really run.

    csomag.py BUILD_DIR SOURCE_DIR VERSION
Exit 77 (skipped) when a packaging tool is missing."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
ID = "hu.quorvel.Velmora"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Loaded at run time without a link, so dpkg-shlibdeps cannot see them.
RUNTIME = ("qt6-translations-l10n", "breeze-icon-theme", "libqt6svg6", "fonts-dejavu-core")

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def depends_names(field):
    """Package names of a Depends field, each alternative group as a set."""
    groups = []
    for group in field.split(","):
        names = {re.sub(r"[\s(:].*", "", alt.strip()) for alt in group.split("|") if alt.strip()}
        if names:
            groups.append(names)
    return groups


def owners(paths):
    """The Debian package holding each library file, in one dpkg-query call (usrmerge: /lib and
    /usr/lib are the same folder, but dpkg knows each file under one of them)."""
    cands = {}
    for path in paths:
        real = os.path.realpath(path)
        alts = []
        for p in (path, real):
            alts += [p, p[4:] if p.startswith("/usr/") else "/usr" + p]
        cands[path] = alts
    found = {}
    every = sorted({a for alts in cands.values() for a in alts})
    for line in run("dpkg-query", "-S", *every).stdout.splitlines():
        pkgs, _, where = line.partition(": ")
        found[where.strip()] = pkgs.split(",")[0].split(":")[0].strip()
    return {path: next((found[a] for a in alts if a in found), None) for path, alts in cands.items()}


def linked_libraries(binary):
    """Paths of the libraries `binary` names directly (NEEDED), as ldd resolves them."""
    needed = re.findall(r"\(NEEDED\).*\[(.+?)\]", run("readelf", "-d", binary).stdout)
    where = {}
    for line in run("ldd", binary).stdout.splitlines():
        m = re.match(r"\s*(\S+) => (/\S+)", line) or re.match(r"\s*((/\S+))\s+\(", line)
        if m:
            where[os.path.basename(m.group(1))] = m.group(2)
    result = {}
    for lib in needed:
        if lib in where:
            result[lib] = where[lib]
        else:
            fail(f"{os.path.basename(binary)}: ldd does not find {lib}")
    return result


def main():
    build, source, version = sys.argv[1:4]
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "file", "dpkg-query", "readelf", "ldd"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (Debian packages cmake, dpkg-dev, file, binutils)")
            return SKIP

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        r = run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
        if r.returncode != 0 or len(debs) != 1:
            print(r.stdout, r.stderr)
            fail("cpack did not build exactly one .deb")
            return 1
        arch = run("dpkg", "--print-architecture").stdout.strip()
        if debs[0] != f"velmora_{version}_{arch}.deb":
            fail(f"package file name {debs[0]}")
        deb = os.path.join(out, debs[0])

        fields = {}
        for name in ("Package", "Version", "Architecture", "Maintainer", "Section", "Depends", "Description"):
            fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
        for name, want in (("Package", "velmora"), ("Version", version), ("Architecture", arch)):
            if fields[name] != want:
                fail(f"{name} is {fields[name]!r}, expected {want!r}")
        for name in ("Maintainer", "Section", "Description"):
            if not fields[name]:
                fail(f"{name} is empty")

        root = os.path.join(tmp, "root")
        if run("dpkg-deb", "-x", deb, root).returncode != 0:
            fail("dpkg-deb -x failed")
            return 1
        usr = os.path.join(root, "usr")
        files = {os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs}

        expected = ["usr/bin/Velmora", "usr/bin/Velmora_Upd",
                    f"usr/share/applications/{ID}.desktop", f"usr/share/applications/{ID}_Upd.desktop",
                    f"usr/share/metainfo/{ID}.metainfo.xml",
                    f"usr/share/icons/hicolor/scalable/apps/{ID}.svg"]
        expected += [f"usr/share/icons/hicolor/{s}x{s}/apps/{ID}.png" for s in ICON_SIZES]
        if os.path.isfile(os.path.join(source, "resources", "Help", "index.htm")):
            expected.append("usr/share/velmora/Help/index.htm")
        for f in expected:
            if f not in files:
                fail(f"missing from the package: {f}")
        ext = sorted(f for f in files if f.startswith("usr/lib") and f.endswith("/velmora/velmora_hu.so"))
        if len(ext) != 1:
            fail(f"the extension velmora_hu.so under usr/lib: {ext}")
        stray = sorted(f for f in files if not f.startswith("usr/"))
        if stray:
            fail(f"files outside /usr: {stray}")

        # Depends: every library linked directly by a binary of the package, and the run-time extras.
        groups = depends_names(fields["Depends"])
        declared = set().union(*groups) if groups else set()
        binaries = ["usr/bin/Velmora", "usr/bin/Velmora_Upd"] + ext
        linked = {b: linked_libraries(os.path.join(root, b)) for b in binaries
                  if os.path.isfile(os.path.join(root, b))}
        pkg_of = owners({p for libs in linked.values() for p in libs.values()})
        for b, libs in linked.items():
            for lib, path in libs.items():
                pkg = pkg_of[path]
                if pkg is None:
                    fail(f"{b}: no Debian package holds {path}")
                elif pkg not in declared:
                    fail(f"{b} links {lib} of {pkg}, which Depends does not name")
        for pkg in RUNTIME:
            if pkg not in declared:
                fail(f"Depends does not name {pkg}")
        # Every dependency exists in this Debian release (the build machine has them installed).
        for group in groups:
            if not any(run("dpkg-query", "-W", n).returncode == 0 for n in group):
                fail(f"no package of {sorted(group)} is known here")

        # The unpacked programs start with the system's libraries: the tool's command line
        # answers wrong arguments with exit code 2 without needing a display.
        r = run(os.path.join(usr, "bin", "Velmora_Upd"), "--karbantartas")
        if r.returncode != 2:
            fail(f"Velmora_Upd --karbantartas without a folder: exit {r.returncode} {r.stderr.strip()}")
        # The installed extension orders in the Hungarian alphabet: cs is a letter after c.
        if ext and shutil.which("sqlite3"):
            so = os.path.join(root, ext[0])[: -len(".so")]
            r = run("sqlite3", ":memory:", f".load {so}",
                    "SELECT group_concat(x, ' ') FROM (SELECT x FROM (SELECT 'd' x UNION ALL SELECT 'cs' "
                    "UNION ALL SELECT 'cz' UNION ALL SELECT 'C') ORDER BY x COLLATE HU)")
            if r.returncode != 0 or r.stdout.strip() != "C cz cs d":
                fail(f"installed extension: {r.stdout.strip()!r} {r.stderr.strip()}")

        # The installed metadata as the software centre reads it: the metainfo, its launchable
        # desktop file and the icons together.
        if shutil.which("appstreamcli"):
            r = run("appstreamcli", "validate-tree", "--no-net", root)
            if r.returncode != 0:
                fail("appstreamcli validate-tree:\n" + r.stdout + r.stderr)

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
