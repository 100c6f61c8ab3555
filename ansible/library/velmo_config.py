#!/usr/bin/python
# -*- coding: utf-8 -*-
"""Módulo Ansible velmo_config: leva a configuração de um PDV Velmo (Linux) ao
estado pedido com velmo-config aplicar --json."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: velmo_config
short_description: Leva ConfigGeral.ini e Config.ini de um PDV Velmo ao estado pedido
description:
  - Roda C(velmo-config aplicar - --json) na pasta do PDV, com o estado pedido
    pela entrada padrão (as senhas não aparecem na lista de processos).
  - Confere todos os valores antes de gravar; se nada muda, nada é gravado.
  - Com C(--check) roda C(velmo-config --simular), que confere tudo e não grava
    nada; com C(--diff) mostra cada configuração antes e depois (senhas só
    como C((definida)), C((alterada)) ou C((vazia))).
  - Para PDVs Linux (o módulo é Python); em PDVs Windows use
    C(ansible.windows.win_command), como em docs/frota.md.
options:
  pasta:
    description: Pasta do PDV, com ConfigGeral.ini e Config.ini.
    type: path
    required: true
  valores:
    description:
      - Configurações pelo nome curto (C(impressora_modelo)) ou completo
        (C(ConfigGeral.ini:PDV:IMPMODELO)), na forma que a janela mostra;
        caixas de marcar como C(S)/C(N) ou C(true)/C(false).
      - Senhas não vão aqui, e sim em I(api_senha) e I(banco_senha).
    type: dict
    default: {}
  api_senha:
    description: Senha da API (ConfigGeral.ini). Nunca aparece na saída.
    type: str
  banco_senha:
    description: Senha do banco (Config.ini). Nunca aparece na saída.
    type: str
  permitir_senha_vazia:
    description: Aceita gravar uma senha vazia; sem isso, uma senha vazia (por exemplo, uma variável do cofre vazia) é recusada.
    type: bool
    default: false
  senha_do_dia:
    description:
      - A senha do dia. Sem ela, vale a variável de ambiente VELMO_SENHA_DO_DIA
        do terminal (a palavra-chave C(environment) da tarefa).
    type: str
  executavel:
    description: O programa velmo-config; por padrão, o que está na I(pasta).
    type: path
author:
  - Equipe Velmo
"""

EXAMPLES = r"""
- name: Configurar o PDV
  velmo_config:
    pasta: /opt/velmo
    valores:
      impressora_modelo: ppEscPosEpson
      cortar_papel: "S"
      api_servidor: api.velmo.local
    banco_senha: "{{ vault_banco_senha }}"
    senha_do_dia: "{{ vault_senha_do_dia }}"
"""

RETURN = r"""
alterado:
  description: Algum arquivo foi gravado (em check mode, seria gravado); também depois de uma gravação parcial.
  type: bool
  returned: sempre
arquivos:
  description: Os arquivos gravados (em check mode, os que seriam gravados).
  type: list
  returned: sempre
nomes:
  description: As configurações que mudaram.
  type: list
  returned: sempre
mudancas:
  description: Cada configuração mudada, com C(nome), C(arquivo), C(antes) (null se faltava) e C(depois).
  type: list
  returned: sempre
falhou:
  description: O arquivo que não pôde ser gravado, depois de outro já gravado.
  type: str
  returned: em falha
codigo:
  description: Código de saída de velmo-config (0 nada mudou, 2 gravou, 1 valor recusado, 3 senha do dia, 4 arquivo ou pasta, 5 valor ilegível).
  type: int
  returned: sempre
"""

import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_text

SECRETS = {
    "api_senha": "configgeral.ini:dados:api_s",
    "banco_senha": "config.ini:dados:senha",
}


def shown(value):
    return "(ausente)" if value is None else value


def diff_of(pasta, changes):
    before = "".join("%s: %s\n" % (c["nome"], shown(c["antes"])) for c in changes)
    after = "".join("%s: %s\n" % (c["nome"], shown(c["depois"])) for c in changes)
    return {"before": before, "after": after, "before_header": pasta, "after_header": pasta}


def main():
    module = AnsibleModule(
        argument_spec=dict(
            pasta=dict(type="path", required=True),
            valores=dict(type="dict", default={}),
            api_senha=dict(type="str", no_log=True),
            banco_senha=dict(type="str", no_log=True),
            permitir_senha_vazia=dict(type="bool", default=False),
            senha_do_dia=dict(type="str", no_log=True),
            executavel=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    params = module.params
    desired = {}
    for name, value in params["valores"].items():
        lowered = name.lower()
        for secret, full in SECRETS.items():
            if lowered in (secret, full):
                module.fail_json(msg="%s é uma senha: use o parâmetro %s do módulo (no_log), não valores." % (name, secret))
        desired[name] = value
    for secret in SECRETS:
        if params[secret] is not None:
            desired[secret] = params[secret]

    program = params["executavel"] or os.path.join(params["pasta"], "velmo-config")
    argv = [program, "aplicar", "-", "--json", "--pasta", params["pasta"]]
    if module.check_mode:
        argv.append("--simular")
    if params["permitir_senha_vazia"]:
        argv.append("--permitir-senha-vazia")
    environ = {}
    if params["senha_do_dia"] is not None:
        environ["VELMO_SENHA_DO_DIA"] = params["senha_do_dia"]

    rc, out, err = module.run_command(argv, data=json.dumps(desired), environ_update=environ)
    try:
        result = json.loads(out)
    except ValueError:
        module.fail_json(msg="velmo-config não deu um resultado JSON: %s" % to_text(err or out).strip(), codigo=rc)

    changes = result.get("mudancas", [])
    answer = dict(
        changed=bool(result.get("alterado")),
        alterado=bool(result.get("alterado")),
        arquivos=result.get("arquivos", []),
        nomes=result.get("nomes", []),
        mudancas=changes,
        # Not "rc": Ansible takes a result with a non-zero rc for a failure,
        # and 2 means "changed" here.
        codigo=rc,
    )
    if module._diff and changes:
        answer["diff"] = diff_of(params["pasta"], changes)
    for warning in result.get("avisos", []):
        module.warn(warning)
    if rc not in (0, 2):
        module.fail_json(msg=result.get("erro") or to_text(err).strip(), falhou=result.get("falhou"), **answer)
    module.exit_json(**answer)


if __name__ == "__main__":
    main()
