#!/usr/bin/env python3
"""Builds the Windows release twice and checks it, as a support team would
rely on it:

1. `velmo release` from the source tree (A), unsigned.
2. The zip: exactly the expected files; SHA256SUMS inside, beside it and
   against every file; LEIA-ME and RECOMPILAR name this version and commit
   and say the programs are unsigned; the fonte/ archive holds the commit's
   files and no .git; both programs carry the version resource of the
   project's version and commit, and no PE time stamp.
3. `velmo release` again from the zip's own fonte/, unpacked in another,
   longer folder, minutes later (B): the zip and both programs must be
   byte-identical to A's.
4. Signing with a throw-away self-signed certificate and a time stamp from a
   local RFC 3161 responder (openssl ts behind an HTTP handler on
   127.0.0.1): osslsigncode verifies both programs and their time stamps,
   removing the signature gives A's bytes back, the password reaches
   osslsigncode on no command line and in no output, the signed
   velmo-config.exe runs under Wine; a wrong password fails the release.

    check_release.py --source DIR --work DIR --wine-run cmake/wine-run
VELMO_QT_WINDOWS names the Qt, as for ./velmo release.
"""
import argparse
import hashlib
import http.server
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from pe_version import pe_time_stamp, version_info  # noqa: E402

PROGRAMS = ("VelmoConfigurador.exe", "velmo-config.exe")
PASSWORD = "s3nha do certificado"
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print(f"FAIL: {what}", flush=True)
    return condition


def step(text):
    print(f"--- {text}", flush=True)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def project_version(source):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\s*VelmoConfigurador\s+VERSION\s+([0-9.]+)", f.read()).group(1)


def release(tree, dist, work, env, log):
    """Runs the tree's own `velmo release`; returns its status and output."""
    started = time.monotonic()
    result = subprocess.run([os.path.join(tree, "velmo"), "release", "--dist", dist, "--work", work],
                            cwd=tree, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    with open(log, "w") as f:
        f.write(result.stdout)
    print(f"    velmo release in {tree}: status {result.returncode}, {time.monotonic() - started:.0f} s "
          f"(log: {log})", flush=True)
    return result.returncode, result.stdout


def read_zip(path):
    with zipfile.ZipFile(path) as z:
        return [i.filename for i in z.infolist()], {i.filename: z.read(i) for i in z.infolist()}, z.infolist()


def expected_names(version, source):
    names = {
        *PROGRAMS,
        "LEIA-ME.txt",
        "SHA256SUMS",
        "LICENCAS/LICENSE.txt",
        f"fonte/velmo-configurador-{version}-fonte.tar.gz",
        "fonte/RECOMPILAR.txt",
    }
    for folder, into in (("release/licencas", "LICENCAS"), ("release/qt-mingw", "LICENCAS/qt-mingw")):
        names |= {f"{into}/{n}" for n in os.listdir(os.path.join(source, folder))}
    return names


def check_zip(dist, version, commit, commit_time, source, signed):
    """Checks one release's dist/ folder; returns the zip's entries."""
    zip_name = f"velmo-configurador-{version}-win64.zip"
    path = os.path.join(dist, zip_name)
    if not check(os.path.isfile(path), f"{path} was written"):
        return {}
    names, entries, infos = read_zip(path)
    with open(path, "rb") as f:
        data = f.read()
    check(names == sorted(names), "the zip's entries are in sorted order")
    check(set(names) == expected_names(version, source),
          f"the zip holds exactly the expected files (extra {sorted(set(names) - expected_names(version, source))}, "
          f"missing {sorted(expected_names(version, source) - set(names))})")
    zip_time = time.gmtime(commit_time - commit_time % 2)[:6]  # zip keeps times in steps of 2 s
    check(all(i.date_time == zip_time for i in infos), "every zip entry carries the commit's time")

    sums = entries.get("SHA256SUMS", b"").decode()
    listed = dict(reversed(line.split("  ", 1)) for line in sums.splitlines())
    check(set(listed) == set(names) - {"SHA256SUMS"}, "SHA256SUMS lists every other file of the zip")
    check(all(listed.get(n) == sha256(entries[n]) for n in listed), "every SHA256SUMS line matches its file")
    with open(os.path.join(dist, "SHA256SUMS"), "rb") as f:
        check(f.read() == entries.get("SHA256SUMS"), "the SHA256SUMS beside the zip is the one inside")
    with open(os.path.join(dist, zip_name + ".sha256")) as f:
        check(f.read() == f"{sha256(data)}  {zip_name}\n", "the zip's own digest lies beside it")

    leia_me = entries.get("LEIA-ME.txt", b"").decode("utf-8-sig")
    check("\r\n" in leia_me and "\n" not in leia_me.replace("\r\n", ""), "LEIA-ME.txt has Windows line ends")
    check(f"Velmo Configurador {version}" in leia_me and commit in leia_me, "LEIA-ME.txt names version and commit")
    check(("NÃO têm assinatura" in leia_me) != signed, f"LEIA-ME.txt says the programs are {'' if signed else 'un'}signed")
    for topic in ("ConfigGeral.ini", "senha do dia", "\"Salvar\"", "velmo-config"):
        check(topic in leia_me, f"LEIA-ME.txt speaks of {topic}")
    rebuild = entries.get("fonte/RECOMPILAR.txt", b"").decode("utf-8-sig")
    check(f"velmo-configurador-{version}-fonte.tar.gz" in rebuild and "VELMO_QT_WINDOWS" in rebuild,
          "RECOMPILAR.txt says how to build the archive against a Qt")

    archive = entries.get(f"fonte/velmo-configurador-{version}-fonte.tar.gz", b"")
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        members = tar.getmembers()
        files = {m.name: m for m in members}
        top = f"velmo-configurador-{version}/"
        check(all(n.startswith(top) for n in files), f"the source archive lies in {top}")
        check(not any("/.git/" in n + "/" or n.endswith("/.git") for n in files), "the source archive has no .git")
        check(all(m.mtime == commit_time and m.uid == 0 and m.uname == "" for m in members),
              "the source archive's entries carry the commit's time and no owner")
        stamp = tar.extractfile(files[top + "cmake/source-commit.txt"]).read().decode()
        check(stamp.startswith(commit) and stamp.endswith(f" {commit_time}\n"),
              f"cmake/source-commit.txt carries the commit: {stamp.strip()}")
        for needed in ("CMakeLists.txt", "LICENSE", "velmo", "release/release.py", "core/BuildVersion.h.in"):
            check(top + needed in files, f"the source archive holds {needed}")

    for name in PROGRAMS:
        program = entries.get(name, b"")
        numbers, strings = version_info(program)
        check(numbers == tuple(int(n) for n in (version + ".0.0.0").split(".")[:4]),
              f"{name}: FILEVERSION {numbers} is the project's version {version}")
        check(strings.get("FileVersion") == version, f"{name}: FileVersion {strings.get('FileVersion')!r}")
        check(strings.get("ProductVersion") == f"{version} (commit {commit})",
              f"{name}: ProductVersion {strings.get('ProductVersion')!r}")
        check(strings.get("OriginalFilename") == name, f"{name}: OriginalFilename {strings.get('OriginalFilename')!r}")
        for field in ("CompanyName", "ProductName", "FileDescription", "LegalCopyright", "InternalName"):
            check(strings.get(field, "").strip() != "", f"{name}: {field} is given")
        if not signed:
            check(pe_time_stamp(program) == 0, f"{name}: the PE header carries no link time")
    return entries


def differences(a, b):
    """Where two byte strings differ, for the report."""
    if len(a) != len(b):
        return f"sizes {len(a)} and {len(b)}"
    at = [i for i in range(len(a)) if a[i] != b[i]]
    return f"{len(at)} bytes differ, first at {[hex(i) for i in at[:8]]}"


# --- Signing


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    """An RFC 3161 responder: openssl ts answers each query."""
    config = None
    served = 0

    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory() as folder:
            query_file = os.path.join(folder, "query.tsq")
            reply_file = os.path.join(folder, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            result = subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile", query_file,
                                     "-out", reply_file], capture_output=True)
            if result.returncode != 0:
                self.send_error(500, result.stderr.decode(errors="replace")[:200])
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
        TimeStampHandler.served += 1
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make_certificates(folder):
    """A self-signed code-signing certificate in a PFX, and a time-stamping
    authority's key and certificate with its openssl ts configuration."""
    os.makedirs(folder, exist_ok=True)
    password_file = os.path.join(folder, "senha")
    with open(password_file, "w") as f:
        f.write(PASSWORD)
    key, cert, pfx = (os.path.join(folder, n) for n in ("codigo.key", "codigo.pem", "codigo.pfx"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "30",
            "-subj", "/CN=Velmo Teste de Assinatura", "-addext", "extendedKeyUsage=codeSigning",
            "-addext", "basicConstraints=critical,CA:FALSE")
    openssl("pkcs12", "-export", "-inkey", key, "-in", cert, "-out", pfx, "-passout", f"file:{password_file}")
    os.remove(password_file)
    tsa_key, tsa_cert = os.path.join(folder, "tsa.key"), os.path.join(folder, "tsa.pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", tsa_key, "-out", tsa_cert, "-days", "30",
            "-subj", "/CN=Velmo Teste de Carimbo", "-addext", "extendedKeyUsage=critical,timeStamping",
            "-addext", "basicConstraints=critical,CA:FALSE")
    config = os.path.join(folder, "tsa.cnf")
    with open(config, "w") as f:
        f.write(f"""[ tsa ]
default_tsa = local
[ local ]
serial = {folder}/tsa-serial
crypto_device = builtin
signer_cert = {tsa_cert}
certs = {tsa_cert}
signer_key = {tsa_key}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha1
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")
    with open(os.path.join(folder, "tsa-serial"), "w") as f:
        f.write("01\n")
    return pfx, cert, tsa_cert, config


def osslsigncode_recorder(folder):
    """A folder with an `osslsigncode` that writes its arguments to a file,
    then runs the real one: what a process list would show."""
    os.makedirs(folder, exist_ok=True)
    record = os.path.join(folder, "argumentos")
    script = os.path.join(folder, "osslsigncode")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{record}"\nexec {shutil.which("osslsigncode")} "$@"\n')
    os.chmod(script, 0o755)
    return folder, record


def check_signing(source, work, version, commit, commit_time, unsigned, env, wine_run):
    pfx, cert, tsa_cert, config = make_certificates(os.path.join(work, "certificados"))
    TimeStampHandler.config = config
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TimeStampHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    shim, record = osslsigncode_recorder(os.path.join(work, "registro"))
    signed_env = dict(env, VELMO_ASSINATURA_PFX=pfx, VELMO_ASSINATURA_SENHA=PASSWORD,
                      VELMO_ASSINATURA_CARIMBO=f"http://127.0.0.1:{server.server_address[1]}/",
                      PATH=shim + os.pathsep + env["PATH"])
    try:
        step("A wrong password fails the release and writes no zip")
        wrong = dict(signed_env, VELMO_ASSINATURA_SENHA="senha errada")
        status, output = release(source, os.path.join(work, "dist-senha-errada"), os.path.join(work, "a"), wrong,
                                 os.path.join(work, "release-senha-errada.log"))
        check(status != 0, "a release with a wrong certificate password fails")
        check(not os.path.exists(os.path.join(work, "dist-senha-errada", f"velmo-configurador-{version}-win64.zip")),
              "no zip after a failed signature")
        check("senha errada" not in output, "the wrong password is not in the release's output")

        step("Signed release with a time stamp from the local responder")
        dist = os.path.join(work, "dist-assinada")
        status, output = release(source, dist, os.path.join(work, "a"), signed_env,
                                 os.path.join(work, "release-assinada.log"))
        check(status == 0, "the signed release succeeds")
        check(PASSWORD not in output, "the certificate's password is not in the release's output")
        with open(record) as f:
            arguments = f.read()
        check(arguments.count("sign ") >= 2, "osslsigncode signed both programs")
        check(PASSWORD not in arguments, "the certificate's password is on no osslsigncode command line")
        check(TimeStampHandler.served >= 2, f"the time-stamp responder answered {TimeStampHandler.served} queries")
        entries = check_zip(dist, version, commit, commit_time, source, signed=True)
    finally:
        server.shutdown()

    for name in PROGRAMS:
        signed = entries.get(name, b"")
        path = os.path.join(work, f"assinado-{name}")
        with open(path, "wb") as f:
            f.write(signed)
        result = subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", cert, "-TSA-CAfile", tsa_cert],
                                capture_output=True, text=True)
        check(result.returncode == 0, f"{name}: osslsigncode verify accepts the signature\n{result.stdout}{result.stderr}")
        check("Timestamp time:" in result.stdout and "Velmo Teste de Carimbo" in result.stdout
              and "verification: failed" not in result.stdout,
              f"{name}: the signature carries the local responder's time stamp, verified")
        check(re.search(r"Message digest algorithm\s*:\s*SHA256", result.stdout) is not None,
              f"{name}: signed with SHA-256")
        removed = os.path.join(work, f"sem-assinatura-{name}")
        subprocess.run(["osslsigncode", "remove-signature", "-in", path, "-out", removed], check=True,
                       capture_output=True)
        with open(removed, "rb") as f:
            back = f.read()
        check(back == unsigned[name], f"{name}: removing the signature gives the unsigned program back "
                                      f"({differences(back, unsigned[name])})")

    step("The signed velmo-config.exe starts under Wine")
    prefix = os.path.join(work, "wineprefix")
    wine_env = dict(env, WINEPREFIX=prefix)
    try:
        result = subprocess.run([wine_run, prefix, os.path.join(work, "assinado-velmo-config.exe"), "--version"],
                                env=wine_env, capture_output=True, text=True, timeout=600)
        check(result.returncode == 0 and result.stdout.strip() == f"velmo-config {version} (commit {commit})",
              f"the signed velmo-config.exe --version: status {result.returncode}, {result.stdout.strip()!r}")
    finally:
        subprocess.run(["wineserver", "-k"], env=wine_env, capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="the source tree to release")
    parser.add_argument("--work", required=True, help="a folder for the builds (emptied first)")
    parser.add_argument("--wine-run", required=True, help="cmake/wine-run")
    args = parser.parse_args()
    if not os.environ.get("VELMO_QT_WINDOWS"):
        print("VELMO_QT_WINDOWS must name the static Qt for Windows", file=sys.stderr)
        return 1
    started = time.monotonic()
    source = os.path.abspath(args.source)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = {k: v for k, v in os.environ.items() if not k.startswith("VELMO_ASSINATURA_")}
    env["WINEDEBUG"] = "-all"
    version = project_version(source)

    step("Release A from the source tree")
    dist_a = os.path.join(work, "dist")
    status, _ = release(source, dist_a, os.path.join(work, "a"), env, os.path.join(work, "release-a.log"))
    if not check(status == 0, "release A succeeds"):
        return 1
    names, entries_a, _ = read_zip(os.path.join(dist_a, f"velmo-configurador-{version}-win64.zip"))
    archive = entries_a[f"fonte/velmo-configurador-{version}-fonte.tar.gz"]
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        stamp = tar.extractfile(f"velmo-configurador-{version}/cmake/source-commit.txt").read().decode().split()
    full_commit, commit_time = stamp[0], int(stamp[1])
    if os.path.exists(os.path.join(source, ".git")):
        head = subprocess.run(["git", "-C", source, "rev-parse", "HEAD"], capture_output=True, text=True).stdout
        check(full_commit == head.strip(), f"the release is of the checkout's commit {head.strip()}")
    commit = full_commit[:12]

    step("The zip, its sums, texts, source archive and version resources")
    check_zip(dist_a, version, commit, commit_time, source, signed=False)
    unsigned = {name: entries_a[name] for name in PROGRAMS}

    step("Release B from the zip's own fonte/, in another folder")
    other = os.path.join(work, "outra-pasta-com-um-nome-bem-mais-comprido")
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        tar.extractall(other)
    tree_b = os.path.join(other, f"velmo-configurador-{version}")
    dist_b = os.path.join(work, "dist-b")
    status, _ = release(tree_b, dist_b, os.path.join(tree_b, "build", "release"), env,
                        os.path.join(work, "release-b.log"))
    if check(status == 0, "release B succeeds"):
        _, entries_b, _ = read_zip(os.path.join(dist_b, f"velmo-configurador-{version}-win64.zip"))
        for name in sorted(set(entries_a) | set(entries_b)):
            a, b = entries_a.get(name), entries_b.get(name)
            check(a == b, f"{name} is the same in both releases"
                          + ("" if a is None or b is None else f" ({differences(a, b)})"))
        with open(os.path.join(dist_a, f"velmo-configurador-{version}-win64.zip"), "rb") as fa, \
                open(os.path.join(dist_b, f"velmo-configurador-{version}-win64.zip"), "rb") as fb:
            check(fa.read() == fb.read(), "the two zips are byte-identical")

    step("Signing")
    check_signing(source, work, version, commit, commit_time, unsigned, env, args.wine_run)

    print(f"release check: {len(FAILURES)} failed, in {time.monotonic() - started:.0f} s", flush=True)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
