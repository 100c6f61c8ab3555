#!/usr/bin/env python3
"""velmo-config.exe under Wine, as a Windows fleet run starts it.

The terminal's folder is C:\\Usuários\\João\\PDV inside the Wine prefix (spaces
and accents in the path); the program is started with that path in its
arguments. Checked from outside, through the files and the exit codes:

  2  a password from standard input ending in CRLF, as Windows' Ansible hands
     it over, stored without the line end; then a JSON file in UTF-16LE with
     a byte-order mark, as Windows PowerShell 5.1's Out-File saves it
  0  the same again: nothing written
  1  a refused value: a Portuguese reason, nothing written
  3  a wrong day's password
  4  a folder that does not exist

The day's password comes from the real clock: faketime does not reach a
program under Wine.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_editor import todays_password  # noqa: E402
from cipher_vectors import decipher  # noqa: E402  (on the path e2e_editor sets)

SECRET = "s3nh@ do João"
FOLDER = "C:\\Usuários\\João\\PDV"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("RUNNER", "PREFIX"), required=True)
    args = parser.parse_args()

    def velmo(*argv, stdin=b"", password=None):
        env = dict(os.environ, VELMO_SENHA_DO_DIA=password or todays_password())
        run = subprocess.run([*args.wine, args.exe, *argv], input=stdin, env=env, capture_output=True, timeout=240)
        return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")

    # The first start makes the prefix when it is new.
    code, out, _ = velmo("--help")
    check(code == 0 and "velmo-config" in out, f"--help: {code}")
    prefix = os.environ.get("WINEPREFIX") or args.wine[1]
    folder = os.path.join(prefix, "drive_c", "Usuários", "João", "PDV")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    files = [os.path.join(folder, name) for name in ("ConfigGeral.ini", "Config.ini")]

    def snapshot():
        result = []
        for path in files:
            with open(path, "rb") as f:
                result.append((f.read(), os.stat(path).st_mtime_ns))
        return result

    def stored(path, key):
        with open(path, "rb") as f:
            lines = f.read().decode("cp1252").splitlines()
        return dict(line.split("=", 1) for line in lines if "=" in line)[key]

    code, out, err = velmo("definir", "impressora_modelo=ppEscPosEpson", "banco_senha=-", "--pasta", FOLDER, "--json",
                           stdin=(SECRET + "\r\n").encode("utf-8"))
    check(code == 2, f"definir: exit {code}: {err}")
    result = json.loads(out)
    check(result["alterado"] and result["arquivos"] == ["ConfigGeral.ini", "Config.ini"], out)
    check(decipher(stored(files[1], "SENHA"), args.key) == SECRET,
          "the password from standard input was not stored without its CRLF")
    check(SECRET not in out + err, "the password shows in the output")

    desired = '{\r\n  "cortar_papel": "S",\r\n  "logo_softwarehouse": "C:\\\\Usuários\\\\João\\\\logo.png"\r\n}\r\n'
    with open(os.path.join(folder, "desejado.json"), "wb") as f:
        f.write(b"\xff\xfe" + desired.encode("utf-16-le"))
    code, out, err = velmo("aplicar", FOLDER + "\\desejado.json", "--pasta", FOLDER)
    check(code == 2, f"aplicar UTF-16: exit {code}: {err}")
    code, out, err = velmo("mostrar", "--json", "--pasta", FOLDER)
    check(code == 0, f"mostrar: exit {code}: {err}")
    values = {s["nome"]: s.get("valor") for s in json.loads(out)["configuracoes"]}
    check(values["cortar_papel"] == "S" and values["logo_softwarehouse"] == "C:\\Usuários\\João\\logo.png"
          and values["impressora_modelo"] == "ppEscPosEpson", str(values))

    before = snapshot()
    code, out, err = velmo("aplicar", FOLDER + "\\desejado.json", "--pasta", FOLDER, "--json")
    check(code == 0 and not json.loads(out)["alterado"], f"the same again: exit {code}: {out}{err}")
    code, out, err = velmo("definir", "impressora_modelo=ppEpson", "--pasta", FOLDER)
    check(code == 1 and "modelo de impressora desconhecido" in err, f"refused: exit {code}: {err}")
    code, out, err = velmo("definir", "atacado=S", "--pasta", FOLDER, password="1111")
    check(code == 3 and "Senha Está Incorreta" in err, f"wrong day's password: exit {code}: {err}")
    code, out, err = velmo("definir", "atacado=S", "--pasta", "C:\\Usuários\\João\\Falta")
    check(code == 4 and "não existe" in err, f"missing folder: exit {code}: {err}")
    check(snapshot() == before, "a run that changed nothing touched the files")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
