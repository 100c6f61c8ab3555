#!/usr/bin/env python3
"""velmo-config driven by a real ansible-playbook, as a fleet team runs it.

Two terminals on localhost (local connection), each a temporary folder: one
configured through the repository's module (ansible/library/velmo_config.py),
one through the command pattern of docs/frota.md (velmo-config aplicar with
no_log, --simular under --check, and a second task that shows the reason of a
failure). The day's password and the database password come from an Ansible
vault. Four runs, checked from outside:

  1. --check --diff: changed, the module shows the diff, the files untouched
     (bytes, modification time, inode);
  2. a normal run: changed, and the values read back through velmo-config
     (the editor's own loader), the password deciphered by the test's model
     of the cipher;
  3. the same again: nothing changed, the files untouched;
  4. a refused value: both fail with velmo-config's Portuguese reason, the
     files untouched, and no secret in any output.

Nothing leaves the machine: no facts gathered, no network module, every
Ansible folder inside the temporary folder.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "tools"))
from cipher_vectors import encipher  # noqa: E402  the test-side model of the cipher

MODULES = os.path.join(HERE, os.pardir, os.pardir, "ansible", "library")

# A Monday; faketime pins velmo-config's clock to it.
FIXED_DAY = "2024-01-15 12:00:00"
DAILY_PASSWORD = "21202415"
DB_SECRET = "s3nh@-do-banco"
OTHER_SECRET = "Outr@-Senh4-Nova"

PLAYBOOK = """\
- name: Configurar os PDVs
  hosts: pdvs
  gather_facts: false
  vars:
    desejado:
      impressora_modelo: ppEscPosEpson
      impressao_nfce: REDUZIDA
      cortar_papel: "S"
      atacado: false
      cor_estruturas: "$00FF8000"
      api_servidor: api.velmo.local
      banco_nome: VELMO
    senha_banco: "{{ vault_banco_senha }}"
  tasks:
    - name: Aplicar a configuração do PDV (módulo)
      velmo_config:
        pasta: "{{ pasta_pdv }}"
        executavel: "{{ velmo_config }}"
        valores: "{{ desejado }}"
        banco_senha: "{{ senha_banco }}"
        senha_do_dia: "{{ vault_senha_do_dia }}"
      when: via == 'modulo'

    - name: Aplicar a configuração do PDV (comando)
      ansible.builtin.command:
        argv: "{{ [velmo_config, 'aplicar', '-', '--json', '--pasta', pasta_pdv]
                  + (['--simular'] if ansible_check_mode else []) }}"
        stdin: "{{ desejado | combine({'banco_senha': senha_banco}) | to_json }}"
      environment:
        VELMO_SENHA_DO_DIA: "{{ vault_senha_do_dia }}"
      check_mode: false
      register: resultado
      changed_when: resultado.rc == 2
      failed_when: false
      no_log: true
      when: via == 'comando'

    - name: Motivo da falha (velmo-config nunca escreve uma senha)
      ansible.builtin.fail:
        msg: "{{ (resultado.stdout | from_json).erro }}"
      when: via == 'comando' and resultado.rc not in [0, 2]
"""

TERMINALS = ("modulo", "comando")
NAMES = ("ConfigGeral.ini", "Config.ini")
EXPECTED = {"impressora_modelo": "ppEscPosEpson", "impressao_nfce": "REDUZIDA", "cortar_papel": "S",
            "atacado": "N", "cor_estruturas": "$00FF8000", "api_servidor": "api.velmo.local",
            "banco_nome": "VELMO"}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def stamp(path):
    """Bytes, modification time and inode; None for a missing file."""
    if not os.path.exists(path):
        return None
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
        folders = {t: os.path.join(work, "pdv-" + t) for t in TERMINALS}
        for folder in folders.values():
            os.makedirs(folder)
            # Another program's section must survive.
            with open(os.path.join(folder, "ConfigGeral.ini"), "wb") as f:
                f.write(b"[OUTRA]\r\nCHAVE=valor\r\n")
        # velmo-config on the fixed day, as the terminal's copy would be started.
        program = os.path.join(work, "velmo-config")
        with open(program, "w") as f:
            f.write(f'#!/bin/sh\nexec faketime -f "@{FIXED_DAY}" "{args.cli}" "$@"\n')
        os.chmod(program, 0o755)

        ansible_home = os.path.join(work, "ansible")
        os.makedirs(os.path.join(ansible_home, "tmp"))
        env = dict(os.environ)
        env.update({
            "HOME": os.path.join(work, "home"),
            "ANSIBLE_HOME": ansible_home,
            "ANSIBLE_LOCAL_TEMP": os.path.join(ansible_home, "tmp"),
            "ANSIBLE_REMOTE_TEMP": os.path.join(ansible_home, "tmp"),
            "ANSIBLE_CONFIG": os.path.join(work, "ansible.cfg"),
            "ANSIBLE_LIBRARY": os.path.abspath(MODULES),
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
            f.write("[pdvs]\n")
            for t in TERMINALS:
                f.write(f"pdv-{t} ansible_connection=local via={t} pasta_pdv={folders[t]}\n")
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

        def play(*options, extra=None):
            command = ["ansible-playbook", "-i", "inventario.ini", "--vault-password-file", "vault-senha",
                       "-e", "@cofre.yml", "-e", json.dumps(dict(velmo_config=program, **(extra or {}))),
                       *options, "frota.yml"]
            run = subprocess.run(command, cwd=work, env=env, capture_output=True, text=True, timeout=240)
            output = run.stdout + run.stderr
            for secret in (DB_SECRET, OTHER_SECRET, DAILY_PASSWORD):
                check(secret not in output, f"a secret shows in Ansible's output:\n{output}")
            stats = {}
            for t in TERMINALS:
                # The recap line: "pdv-modulo : ok=1 changed=1 unreachable=0 failed=0 ..."
                recap = re.search(rf"^pdv-{t}\s+:\s+(.*)$", run.stdout, re.M)
                check(recap, f"no recap for pdv-{t}:\n{output}")
                stats[t] = {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", recap.group(1))}
            return run, stats

        def velmo(folder, *command):
            return subprocess.run([program, *command, "--pasta", folder],
                                  env=dict(env, VELMO_SENHA_DO_DIA=DAILY_PASSWORD),
                                  capture_output=True, text=True, timeout=60)

        def stamps():
            return {t: [stamp(os.path.join(folders[t], n)) for n in NAMES] for t in TERMINALS}

        # 1. --check --diff: what would change, and nothing written.
        before = stamps()
        run, stats = play("--check", "--diff")
        check(run.returncode == 0, f"check run ended with {run.returncode}:\n{run.stdout}\n{run.stderr}")
        for t in TERMINALS:
            check(stats[t]["changed"] == 1 and stats[t]["failed"] == 0, f"check run, {t}: {stats[t]}")
        for line in ("-impressora_modelo: (ausente)", "+impressora_modelo: ppEscPosEpson",
                     "+banco_senha: (definida)"):
            check(line in run.stdout, f"the diff lacks {line!r}:\n{run.stdout}")
        check(stamps() == before, "the check run touched the files")

        # 2. A normal run: changed, and the values as the editor loads them.
        run, stats = play()
        check(run.returncode == 0, f"first run ended with {run.returncode}:\n{run.stdout}\n{run.stderr}")
        for t in TERMINALS:
            check(stats[t]["changed"] == 1 and stats[t]["failed"] == 0, f"first run, {t}: {stats[t]}")
            folder = folders[t]
            shown = velmo(folder, "mostrar", "--json")
            check(shown.returncode == 0, shown.stderr)
            values = {s["nome"]: s for s in json.loads(shown.stdout)["configuracoes"]}
            for name, value in EXPECTED.items():
                check(values[name].get("valor") == value, f"{t}, {name}: {values[name]}")
            check(values["banco_senha"].get("definida") is True and "valor" not in values["banco_senha"],
                  f"{t}: {values['banco_senha']}")
            checked = velmo(folder, "verificar")
            check(checked.returncode == 0, f"{t}: verificar: {checked.stdout}")
            with open(os.path.join(folder, "Config.ini"), "rb") as f:
                stored = dict(line.split("=", 1) for line in f.read().decode("cp1252").splitlines() if "=" in line)
            check(encipher(DB_SECRET, int(stored["SENHA"][:2], 16), args.key) == stored["SENHA"],
                  f"{t}: the stored database password does not decipher to the vault's")
            with open(os.path.join(folder, "ConfigGeral.ini"), "rb") as f:
                check(b"[OUTRA]\r\nCHAVE=valor\r\n" in f.read(), f"{t}: another program's section was lost")

        # 3. The same again: nothing to do.
        before = stamps()
        run, stats = play()
        for t in TERMINALS:
            check(stats[t]["changed"] == 0 and stats[t]["ok"] >= 1 and stats[t]["failed"] == 0,
                  f"second run, {t}: {stats[t]}")
        check(stamps() == before, "the second run touched the files")

        # 4. A refused value, with a new password in the same run.
        refused = dict(EXPECTED, impressora_modelo="ppEpson")
        # -vv shows every task's result; -vvv would also show the environment
        # the command pattern hands over, the day's password (docs/frota.md).
        run, stats = play("-vv", extra={"desejado": refused, "senha_banco": OTHER_SECRET})
        check(run.returncode != 0, "the refused run succeeded")
        for t in TERMINALS:
            check(stats[t]["failed"] == 1 and stats[t]["changed"] == 0, f"refused run, {t}: {stats[t]}")
        reason = 'impressora_modelo: modelo de impressora desconhecido: \\"ppEpson\\"'
        check(run.stdout.count(reason) >= 2, f"the Portuguese reason is not shown for both:\n{run.stdout}")
        check(stamps() == before, "the refused run touched the files")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
