#!/usr/bin/env python3
"""velmo-config driven by a real ansible-playbook, as a fleet team runs it.

One terminal: localhost with the local connection and a temporary terminal
folder. The day's password and a database password come from an Ansible
vault. The first run must report "changed" and leave the new values in the
files (read back through velmo-config, that is the editor's own loader); the
second run must report nothing changed and leave both files untouched (bytes,
modification time, inode). Nothing leaves the machine: no facts gathered, no
network module, every Ansible folder inside the temporary folder.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from cipher_vectors import encipher  # noqa: E402  the test-side model of the cipher

# A Monday; faketime pins velmo-config's clock to it.
FIXED_DAY = "2024-01-15 12:00:00"
DAILY_PASSWORD = "21202415"
DB_SECRET = "s3nh@-do-banco"

PLAYBOOK = """\
- name: Configurar os PDVs
  hosts: pdvs
  gather_facts: false
  vars:
    desejado:
      impressora_modelo: ppEscPosEpson
      impressao_nfce: REDUZIDA
      cortar_papel: "S"
      atacado: "N"
      cor_estruturas: "$00FF8000"
      cor_txt_estruturas: "0"
      api_servidor: api.velmo.local
      banco_nome: VELMO
      banco_senha: "{{ vault_banco_senha }}"
  tasks:
    - name: Aplicar a configuração do PDV
      ansible.builtin.command:
        argv: "{{ velmo_config + ['aplicar', '-', '--json', '--pasta', pasta_pdv] }}"
        stdin: "{{ desejado | to_json }}"
      environment:
        VELMO_SENHA_DO_DIA: "{{ vault_senha_do_dia }}"
      register: resultado
      changed_when: resultado.rc == 2
      failed_when: resultado.rc not in [0, 2]
      no_log: true
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def stamp(path):
    st = os.stat(path)
    with open(path, "rb") as f:
        return (f.read(), st.st_mtime_ns, st.st_ino)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    for tool in ("ansible-playbook", "ansible-vault", "faketime"):
        check(shutil.which(tool), f"{tool} is missing (./velmo test installs it)")
    # A terminal reached over SSH has no display: the program needs no GUI library.
    if shutil.which("readelf"):
        needed = subprocess.run(["readelf", "-d", args.cli], capture_output=True, text=True, check=True).stdout
        check("libQt6Core" in needed, "velmo-config does not link QtCore dynamically; the check below proves nothing")
        check(not re.search(r"libQt6(Gui|Widgets)", needed), "velmo-config links a GUI library")

    work = tempfile.mkdtemp(prefix="velmo-frota-")
    try:
        terminal = os.path.join(work, "pdv")
        os.makedirs(terminal)
        # Another program's section must survive.
        with open(os.path.join(terminal, "ConfigGeral.ini"), "wb") as f:
            f.write(b"[OUTRA]\r\nCHAVE=valor\r\n")
        ansible_home = os.path.join(work, "ansible")
        os.makedirs(os.path.join(ansible_home, "tmp"))
        env = dict(os.environ)
        env.update({
            "HOME": os.path.join(work, "home"),
            "ANSIBLE_HOME": ansible_home,
            "ANSIBLE_LOCAL_TEMP": os.path.join(ansible_home, "tmp"),
            "ANSIBLE_REMOTE_TEMP": os.path.join(ansible_home, "tmp"),
            "ANSIBLE_CONFIG": os.path.join(work, "ansible.cfg"),
            "ANSIBLE_GATHERING": "explicit",
            "ANSIBLE_RETRY_FILES_ENABLED": "0",
            "ANSIBLE_NOCOLOR": "1",
            "ANSIBLE_PYTHON_INTERPRETER": sys.executable,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        env.pop("VELMO_SENHA_DO_DIA", None)
        with open(env["ANSIBLE_CONFIG"], "w") as f:
            f.write("[defaults]\n")
        with open(os.path.join(work, "inventario.ini"), "w") as f:
            f.write("[pdvs]\nlocalhost ansible_connection=local\n")
        with open(os.path.join(work, "frota.yml"), "w") as f:
            f.write(PLAYBOOK)
        with open(os.path.join(work, "vault-senha"), "w") as f:
            f.write("senha-do-cofre-de-teste\n")
        with open(os.path.join(work, "cofre.yml"), "w") as f:
            f.write(f"vault_senha_do_dia: '{DAILY_PASSWORD}'\nvault_banco_senha: '{DB_SECRET}'\n")
        subprocess.run(["ansible-vault", "encrypt", "--vault-password-file", "vault-senha", "cofre.yml"],
                       cwd=work, env=env, check=True, capture_output=True, timeout=120)
        with open(os.path.join(work, "cofre.yml")) as f:
            check(DB_SECRET not in f.read(), "the vault file holds the secret in clear")
        extra = {"velmo_config": ["faketime", "-f", "@" + FIXED_DAY, args.cli], "pasta_pdv": terminal}

        def play():
            run = subprocess.run(
                ["ansible-playbook", "-i", "inventario.ini", "--vault-password-file", "vault-senha",
                 "-e", "@cofre.yml", "-e", json.dumps(extra), "frota.yml"],
                cwd=work, env=env, capture_output=True, text=True, timeout=240)
            check(run.returncode == 0, f"ansible-playbook ended with {run.returncode}:\n{run.stdout}\n{run.stderr}")
            check(DB_SECRET not in run.stdout + run.stderr, "the secret shows in Ansible's output")
            # The recap line: "localhost : ok=1 changed=1 unreachable=0 failed=0 ..."
            recap = re.search(r"^localhost\s+:\s+(.*)$", run.stdout, re.M)
            check(recap, f"no recap for localhost:\n{run.stdout}")
            return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", recap.group(1))}

        def velmo(*command):
            return subprocess.run(["faketime", "-f", "@" + FIXED_DAY, args.cli, *command, "--pasta", terminal],
                                  env=dict(env, VELMO_SENHA_DO_DIA=DAILY_PASSWORD),
                                  capture_output=True, text=True, timeout=60)

        stats = play()
        check(stats["changed"] == 1 and stats["failed"] == 0, f"first run: {stats}")
        shown = velmo("mostrar", "--json")
        check(shown.returncode == 0, shown.stderr)
        values = {s["nome"]: s for s in json.loads(shown.stdout)["configuracoes"]}
        for name, value in {"impressora_modelo": "ppEscPosEpson", "impressao_nfce": "REDUZIDA", "cortar_papel": "S",
                            "cor_estruturas": "$00FF8000", "api_servidor": "api.velmo.local",
                            "banco_nome": "VELMO"}.items():
            check(values[name].get("valor") == value, f"{name}: {values[name]}")
        check(values["banco_senha"] == {**values["banco_senha"], "definida": True}, str(values["banco_senha"]))
        check("valor" not in values["banco_senha"], "mostrar shows the password")
        check(velmo("verificar").returncode == 0, "verificar finds problems after the first run")
        with open(os.path.join(terminal, "Config.ini"), "rb") as f:
            stored = dict(line.split("=", 1) for line in f.read().decode("cp1252").splitlines() if "=" in line)
        check(encipher(DB_SECRET, int(stored["SENHA"][:2], 16), args.key) == stored["SENHA"],
              "the stored database password does not decipher to the vault's")
        with open(os.path.join(terminal, "ConfigGeral.ini"), "rb") as f:
            check(b"[OUTRA]\r\nCHAVE=valor\r\n" in f.read(), "another program's section was lost")

        files = [os.path.join(terminal, n) for n in ("ConfigGeral.ini", "Config.ini")]
        before = [stamp(p) for p in files]
        stats = play()
        check(stats["changed"] == 0 and stats["ok"] == 1 and stats["failed"] == 0, f"second run: {stats}")
        check([stamp(p) for p in files] == before, "the second run touched the files")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
