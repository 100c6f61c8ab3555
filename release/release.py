#!/usr/bin/env python3
"""Makes the Windows release of the editor: ./velmo release [--dist DIR] [--work DIR]

1. The source of the release is the last commit (git archive, with
   cmake/source-commit.txt filled in by git) or, in a tree without .git such
   as the release's own fonte/, the tree itself. Uncommitted changes stay out.
2. That source is packed into fonte/<name>-fonte.tar.gz with fixed order,
   owners and times, and built from a copy of it in the work folder with the
   `windows` preset and the Qt named by VELMO_QT_WINDOWS.
3. With VELMO_ASSINATURA_PFX both programs are signed (Authenticode, SHA-256)
   with osslsigncode; the password comes from VELMO_ASSINATURA_SENHA through a
   pipe, never on a command line. VELMO_ASSINATURA_CARIMBO names an RFC 3161
   time-stamp server.
4. dist/<name>-win64.zip holds the programs, LEIA-ME.txt, LICENCAS/, fonte/
   and SHA256SUMS; the same SHA256SUMS and the zip's own digest lie beside it.

Every time written into the programs and the archives is the commit's time,
so the same commit gives the same bytes anywhere.
"""
import argparse
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = {
    "VelmoConfigurador.exe": "Configurador do Sistema Velmo",
    "velmo-config.exe": "velmo-config",
}
QT_TARBALL = "qt-6.4.2-mingw-static.tar.xz"
# Left out of a source tree without .git: what builds and releases write.
GENERATED = ("build", "dist")


class ReleaseError(Exception):
    pass


def say(text):
    print(f"\033[1m==> {text}\033[0m", file=sys.stderr, flush=True)


def run(command, **kwargs):
    result = subprocess.run(command, **kwargs)
    if result.returncode != 0:
        raise ReleaseError(f"{command[0]} {command[1]} falhou (código {result.returncode})")
    return result


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def project_version(source):
    found = re.search(r"project\(\s*VelmoConfigurador\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)",
                      source.text("CMakeLists.txt"))
    if not found:
        raise ReleaseError("CMakeLists.txt não diz a versão do projeto")
    return found.group(1)


# --- The source


class Source:
    """The release's files, {path: (bytes, executable) or (None, symlink target)},
    and the commit they come from."""

    def __init__(self, files, commit, commit_time):
        self.files = files
        self.commit = commit
        self.time = commit_time

    def text(self, path):
        return self.files[path][0].decode("utf-8")


def commit_of(files):
    data = files.get("cmake/source-commit.txt", (b"", False))[0] or b""
    found = re.match(rb"([0-9a-f]{40}) ([0-9]+)\n", data)
    if not found:
        raise ReleaseError("cmake/source-commit.txt não traz o commit: esta árvore não veio de ./velmo release")
    return found.group(1).decode(), int(found.group(2))


def source_from_git():
    def git(*args, **kwargs):
        return run(["git", "-C", ROOT, *args], capture_output=True, **kwargs).stdout

    left_out = git("status", "--porcelain", text=True).strip()
    if left_out:
        say("Alterações sem commit ficam fora da versão:\n" + left_out)
    files = {}
    with tarfile.open(fileobj=io.BytesIO(git("archive", "--format=tar", "HEAD"))) as tar:
        for member in tar:
            if member.isfile():
                files[member.name] = (tar.extractfile(member).read(), bool(member.mode & 0o111))
            elif member.issym():
                files[member.name] = (None, member.linkname)
    commit, commit_time = commit_of(files)
    head = git("rev-parse", "HEAD", text=True).strip()
    if commit != head:
        raise ReleaseError(f"git archive deu o commit {commit}, não {head}: veja export-subst em .gitattributes")
    return Source(files, commit, commit_time)


def source_from_tree():
    files = {}
    for folder, subfolders, names in os.walk(ROOT):
        relative = os.path.relpath(folder, ROOT)
        subfolders[:] = sorted(
            s for s in subfolders
            if s not in ("__pycache__", ".git") and not (relative == "." and s in GENERATED)
        )
        for name in names:
            path = os.path.join(folder, name)
            key = os.path.normpath(os.path.join(relative, name))
            if os.path.islink(path):
                files[key] = (None, os.readlink(path))
            else:
                with open(path, "rb") as f:
                    files[key] = (f.read(), os.access(path, os.X_OK))
    commit, commit_time = commit_of(files)
    return Source(files, commit, commit_time)


def read_source():
    if os.path.exists(os.path.join(ROOT, ".git")) and shutil.which("git"):
        return source_from_git()
    return source_from_tree()


def source_archive(source, folder):
    """A .tar.gz of the source under `folder`/: sorted, owned by root, every
    time the commit's, so that it is the same wherever it is made."""
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for path in sorted(source.files):
            data, kind = source.files[path]
            info = tarfile.TarInfo(f"{folder}/{path}")
            info.mtime = source.time
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if data is None:
                info.type = tarfile.SYMTYPE
                info.linkname = kind
                info.mode = 0o777
                tar.addfile(info)
            else:
                info.size = len(data)
                info.mode = 0o755 if kind else 0o644
                tar.addfile(info, io.BytesIO(data))
    packed = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=packed, mtime=0, compresslevel=9) as gz:
        gz.write(raw.getvalue())
    return packed.getvalue()


def lay_out(source, folder):
    """Makes `folder` hold exactly the source (its build/ folder kept), writing
    only what differs, so that a second release of one commit builds nothing."""
    os.makedirs(folder, exist_ok=True)
    for current, subfolders, names in os.walk(folder, topdown=True):
        relative = os.path.relpath(current, folder)
        if relative == ".":
            subfolders[:] = [s for s in subfolders if s not in GENERATED]
        for name in names:
            key = os.path.normpath(os.path.join(relative, name))
            if key not in source.files:
                os.remove(os.path.join(current, name))
    for path, (data, kind) in source.files.items():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if data is None:
            if not os.path.islink(target) or os.readlink(target) != kind:
                if os.path.lexists(target):
                    os.remove(target)
                os.symlink(kind, target)
            continue
        if os.path.islink(target):
            os.remove(target)
        if not os.path.exists(target) or open(target, "rb").read() != data:
            with open(target, "wb") as f:
                f.write(data)
        os.chmod(target, 0o755 if kind else 0o644)


# --- Building


def check_qt(qt, source):
    """Warns when the Qt is not the one the release's licence files describe."""
    if os.path.isdir(qt):
        say(f"AVISO: VELMO_QT_WINDOWS é uma pasta; não há como conferir se é o Qt de LICENCAS/qt-mingw ({qt})")
        return
    sums = dict(
        reversed(line.split(None, 1))
        for line in source.text("release/qt-mingw/SHA256SUMS").splitlines()
        if line.strip()
    )
    with open(qt, "rb") as f:
        digest = sha256(f.read())
    if sums.get(QT_TARBALL) != digest:
        say(f"AVISO: {qt} não é o Qt de LICENCAS/qt-mingw/SHA256SUMS: os avisos de licença descrevem aquele")
    beside = os.path.dirname(qt)
    for name in ("build-qt-mingw.sh", "README.md", "mingw-w64-x86_64.cmake"):
        there = os.path.join(beside, name)
        if os.path.exists(there) and open(there, "rb").read() != source.files[f"release/qt-mingw/{name}"][0]:
            say(f"AVISO: release/qt-mingw/{name} difere de {there}: copie a receita do Qt de novo")


def build(folder, qt, source):
    # The build takes the commit's time from the source itself, as every
    # build of this tree does (cmake/SourceVersion.cmake): a SOURCE_DATE_EPOCH
    # from outside would mask a time the build itself lets in.
    env = dict(os.environ, VELMO_QT_WINDOWS=qt)
    env.pop("SOURCE_DATE_EPOCH", None)
    env.pop("VELMO_ASSINATURA_SENHA", None)
    jobs = str(os.cpu_count() or 2)
    say(f"Compilando em {folder}")
    run(["cmake", "--preset", "windows", "-DVELMO_BUILD_TESTS=OFF"], cwd=folder, env=env, stdout=subprocess.DEVNULL)
    run(["cmake", "--build", "--preset", "windows", "-j", jobs, "--target", *[p[:-4] for p in PROGRAMS]],
        cwd=folder, env=env)
    programs = {}
    for name in PROGRAMS:
        with open(os.path.join(folder, "build", "windows", "app", name), "rb") as f:
            programs[name] = f.read()
    return programs


# --- Signing


class Signing:
    def __init__(self, certificate, password, time_stamp_server):
        self.certificate = certificate
        self.password = password
        self.time_stamp_server = time_stamp_server


def signing_from_environment():
    certificate = os.environ.get("VELMO_ASSINATURA_PFX", "")
    password = os.environ.pop("VELMO_ASSINATURA_SENHA", None)
    if not certificate:
        return None
    if not os.path.isfile(certificate):
        raise ReleaseError(f"VELMO_ASSINATURA_PFX: o certificado {certificate} não existe")
    if password is None:
        raise ReleaseError("VELMO_ASSINATURA_PFX sem VELMO_ASSINATURA_SENHA: dê a senha do certificado")
    if not shutil.which("osslsigncode"):
        raise ReleaseError("osslsigncode não está instalado")
    return Signing(certificate, password, os.environ.get("VELMO_ASSINATURA_CARIMBO") or None)


def sign(name, data, signing, folder):
    """Signs one program; the password reaches osslsigncode through a pipe."""
    unsigned = os.path.join(folder, f"sem-assinatura-{name}")
    signed = os.path.join(folder, f"assinado-{name}")
    with open(unsigned, "wb") as f:
        f.write(data)
    if os.path.exists(signed):
        os.remove(signed)
    reader, writer = os.pipe()
    try:
        os.write(writer, signing.password.encode("utf-8"))
        os.close(writer)
        command = ["osslsigncode", "sign", "-pkcs12", signing.certificate, "-readpass", f"/dev/fd/{reader}",
                   "-h", "sha256", "-n", PROGRAMS[name], "-in", unsigned, "-out", signed]
        if signing.time_stamp_server:
            command += ["-ts", signing.time_stamp_server]
        result = subprocess.run(command, pass_fds=(reader,), stdin=subprocess.DEVNULL, capture_output=True,
                                text=True)
    finally:
        os.close(reader)
    if result.returncode != 0:
        raise ReleaseError(f"osslsigncode não assinou {name}:\n{result.stdout}{result.stderr}")
    with open(signed, "rb") as f:
        return f.read()


# --- The package


def windows_text(text):
    """Notepad's form of a text: a byte-order mark and CR LF line ends."""
    return ("\ufeff" + text.replace("\r\n", "\n").replace("\n", "\r\n")).encode("utf-8")


def signature_note(signing):
    if signing is None:
        return ("  Os programas desta versão NÃO têm assinatura digital: o Windows pode\n"
                "  avisar que o editor é desconhecido. Confira-os pelas somas de SHA256SUMS.")
    stamp = ", com carimbo de tempo" if signing.time_stamp_server else ""
    return (f"  Os dois programas têm assinatura digital Authenticode (SHA-256{stamp}):\n"
            "  no Windows, Propriedades do .exe, Assinaturas Digitais.")


def package(source, version, programs, signing):
    base = f"velmo-configurador-{version}"
    fields = {
        "versao": version,
        "commit": source.commit[:12],
        "assinatura": signature_note(signing),
        "fonte": f"{base}-fonte.tar.gz",
        "pasta": base,
        "zip": f"{base}-win64.zip",
    }
    entries = dict(programs)
    entries["LEIA-ME.txt"] = windows_text(source.text("release/LEIA-ME.txt").format(**fields))
    entries["LICENCAS/LICENSE.txt"] = source.files["LICENSE"][0]
    for path, (data, _) in source.files.items():
        for folder, into in (("release/licencas/", "LICENCAS/"), ("release/qt-mingw/", "LICENCAS/qt-mingw/")):
            if path.startswith(folder) and "/" not in path[len(folder):]:
                entries[into + path[len(folder):]] = data
    entries[f"fonte/{fields['fonte']}"] = source_archive(source, base)
    entries["fonte/RECOMPILAR.txt"] = windows_text(source.text("release/RECOMPILAR.txt").format(**fields))
    entries["SHA256SUMS"] = "".join(f"{sha256(entries[n])}  {n}\n" for n in sorted(entries)).encode()
    return fields["zip"], entries


def zip_bytes(entries, commit_time):
    """The zip: names sorted, every entry with the commit's time and the same
    attributes, so that it is the same wherever it is made."""
    date_time = time.gmtime(max(commit_time, 315532800))[:6]  # zip times start in 1980
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3
            info.external_attr = (0o755 if name.endswith(".exe") else 0o644) << 16
            archive.writestr(info, entries[name], compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    return out.getvalue()


def write_dist(dist, zip_name, data, sums):
    os.makedirs(dist, exist_ok=True)
    for name in os.listdir(dist):
        if re.fullmatch(r"velmo-configurador-.*-win64\.zip(\.sha256)?|SHA256SUMS", name):
            os.remove(os.path.join(dist, name))
    files = {zip_name: data, "SHA256SUMS": sums, f"{zip_name}.sha256": f"{sha256(data)}  {zip_name}\n".encode()}
    for name, content in files.items():
        with open(os.path.join(dist, name), "wb") as f:
            f.write(content)
    return os.path.join(dist, zip_name)


def main():
    parser = argparse.ArgumentParser(description="Makes the Windows release in dist/.")
    parser.add_argument("--dist", default=os.path.join(ROOT, "dist"), help="where the release goes (dist/)")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "release"),
                        help="where it is built (build/release/)")
    args = parser.parse_args()
    started = time.monotonic()
    try:
        signing = signing_from_environment()
        qt = os.environ.get("VELMO_QT_WINDOWS", "")
        if not qt or not os.path.exists(qt):
            raise ReleaseError("VELMO_QT_WINDOWS deve nomear o Qt estático para Windows (pasta ou .tar.xz)")
        qt = os.path.abspath(qt)
        source = read_source()
        version = project_version(source)
        say(f"Versão {version}, commit {source.commit[:12]}")
        check_qt(qt, source)
        folder = os.path.join(os.path.abspath(args.work), f"velmo-configurador-{version}")
        lay_out(source, folder)
        programs = build(folder, qt, source)
        if signing:
            say("Assinando os programas" + (f" (carimbo de tempo: {signing.time_stamp_server})"
                                            if signing.time_stamp_server else ""))
            programs = {name: sign(name, data, signing, os.path.abspath(args.work))
                        for name, data in programs.items()}
        zip_name, entries = package(source, version, programs, signing)
        data = zip_bytes(entries, source.time)
        path = write_dist(os.path.abspath(args.dist), zip_name, data, entries["SHA256SUMS"])
    except ReleaseError as error:
        print(f"release: {error}", file=sys.stderr)
        return 1
    say(f"{path} ({len(data) // 1024} KiB, sha256 {sha256(data)}) em {time.monotonic() - started:.0f} s")
    if signing:
        say("Programas assinados" + (" com carimbo de tempo" if signing.time_stamp_server else " SEM carimbo de tempo"))
    else:
        say("Programas SEM assinatura digital (para assinar: VELMO_ASSINATURA_PFX e VELMO_ASSINATURA_SENHA)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
