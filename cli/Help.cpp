/*
 * Builds the text printed for --help and --version. The help text is a fixed Portuguese
 * description of the commands, options, value forms, JSON result and exit codes. After it comes
 * one row per schema setting, with its short name, full name and kindDescription, and then the
 * list of printer models. The version line is filled in from BuildVersion.
 */
#include "Help.h"

#include "VelmoConfig.h"

#include "BuildVersion.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace VelmoConfig {

namespace S = ConfigSchema;

// The NFCE items are short enough to list inline. Printer models only point ahead, because
// helpText lists them at the end.
QString kindDescription(S::ValueKind kind)
{
    switch (kind) {
    case S::ValueKind::Text:
        return u"texto"_s;
    case S::ValueKind::Enciphered:
        return u"texto (guardado cifrado)"_s;
    case S::ValueKind::Secret:
        return u"senha: só por NOME=- ou NOME=@ARQUIVO; nunca mostrada"_s;
    case S::ValueKind::SimNao:
        return u"S ou N"_s;
    case S::ValueKind::PrinterModel:
        return u"modelo de impressora (ver abaixo)"_s;
    case S::ValueKind::NfceItem: {
        QStringList items;
        for (const QStringView item : S::NfceItems)
            items << item.toString();
        return items.join(u" | ");
    }
    case S::ValueKind::Colour:
        return u"cor: $00BBGGRR ou número"_s;
    }
    // The switch returns for every enumerator, so this is reached only by a value outside the
    // enum.
    Q_UNREACHABLE();
}

QString helpText()
{
    // The only placeholder, %1, receives the name of the environment variable for the day's
    // password. The exit codes listed here are the ones runCommand returns, and scripts depend on
    // them.
    QString text = u"velmo-config: vê e altera ConfigGeral.ini e Config.ini do PDV sem janela,\n"
                   "com as mesmas regras do Configurador do Sistema Velmo.\n"
                   "\n"
                   "Uso: velmo-config [opções] COMANDO [argumentos]\n"
                   "\n"
                   "Comandos:\n"
                   "  mostrar                 todas as configurações (tabela; --json para programas)\n"
                   "  obter NOME              o valor de uma configuração\n"
                   "  definir NOME=VALOR...   altera uma ou mais configurações: tudo é conferido\n"
                   "                          antes de gravar; cada arquivo é gravado de uma vez\n"
                   "  aplicar ARQUIVO.json    leva as configurações do objeto JSON {\"NOME\": \"VALOR\"}\n"
                   "                          ao estado pedido (\"-\": lê o JSON da entrada padrão)\n"
                   "  verificar               confere se cada valor guardado pode ser lido e decifrado\n"
                   "\n"
                   "Opções:\n"
                   "  --pasta PASTA           pasta dos dois arquivos (padrão: a pasta do programa)\n"
                   "  --senha-do-dia SENHA    a senha do dia; em scripts prefira a variável de\n"
                   "                          ambiente %1 (a lista de processos mostra os argumentos)\n"
                   "  --json                  resultado em JSON na saída padrão\n"
                   "  --simular               (definir, aplicar) confere tudo, não grava nada e diz o que\n"
                   "                          mudaria (código 2 se algo mudaria; Ansible: --check)\n"
                   "  --permitir-senha-vazia  (definir, aplicar) aceita gravar uma senha vazia; sem ela,\n"
                   "                          uma senha vazia é recusada\n"
                   "  -h, --help              esta ajuda\n"
                   "  --version               a versão e o commit de que o programa foi compilado\n"
                   "\n"
                   "Valores vão na forma que a janela mostra: o modelo da impressora pelo nome,\n"
                   "\"Impressão NFCE\" pelo texto do item, caixas de marcar como S ou N, cores\n"
                   "como texto de cor, valores cifrados em texto claro. Senhas (api_senha,\n"
                   "banco_senha) nunca vêm na linha de comando nem aparecem na saída:\n"
                   "  NOME=-                  lê a senha da entrada padrão (uma linha)\n"
                   "  NOME=@ARQUIVO           lê a senha do arquivo (uma linha)\n"
                   "  em aplicar, a senha vem dentro do arquivo JSON.\n"
                   "Uma única quebra de linha no fim (LF ou CRLF) é tirada; um valor com outra\n"
                   "quebra de linha é recusado, e uma senha vazia também (--permitir-senha-vazia).\n"
                   "O JSON pode ser UTF-8 (com ou sem BOM) ou UTF-16 com BOM; um nome repetido é\n"
                   "recusado.\n"
                   "Se nada muda, nada é gravado (arquivos e datas ficam como estão). Quando algo\n"
                   "muda, um arquivo que ainda não existe é criado como a primeira gravação do\n"
                   "Configurador o criaria (as cores com as da prévia: $00C0C0C0 e $00000000).\n"
                   "\n"
                   "Resultado de definir e aplicar com --json: {\"alterado\", \"simulado\",\n"
                   "\"arquivos\" (gravados), \"nomes\", \"mudancas\" ([{\"nome\", \"arquivo\", \"antes\",\n"
                   "\"depois\"}]; senhas só como \"(definida)\", \"(alterada)\" ou \"(vazia)\"), \"avisos\"};\n"
                   "em erro, {\"alterado\", \"erro\", \"codigo\"} e, se um arquivo já foi gravado,\n"
                   "\"arquivos\", \"nomes\" e \"falhou\" (o arquivo que não pôde ser gravado).\n"
                   "\n"
                   "Códigos de saída:\n"
                   "  0  feito; nada mudou\n"
                   "  2  feito; algum arquivo foi gravado (Ansible: changed_when: rc == 2)\n"
                   "  1  uso ou valor inválido (nome desconhecido, valor recusado, JSON malformado);\n"
                   "     nada foi gravado\n"
                   "  3  senha do dia ausente ou incorreta; nada foi lido nem gravado\n"
                   "  4  a pasta ou um arquivo não pode ser lido ou gravado (se um arquivo já foi\n"
                   "     gravado antes da falha, \"alterado\" é true)\n"
                   "  5  há valores guardados que não podem ser lidos (verificar, obter)\n"
                   "\n"
                   "Configurações (NOME curto ou ARQUIVO:SEÇÃO:CHAVE):\n"_s.arg(QLatin1String(DailyPasswordVariable));
    // Rows follow schema order. The negative widths left-align and pad to 26 and 31 characters,
    // the same widths as the mostrar table; a longer name pushes the columns to its right.
    for (const S::File &file : S::Files) {
        for (const S::Setting &setting : file.settings) {
            const QString full = u"%1:%2:%3"_s.arg(setting.fileName, setting.section, setting.key);
            text += u"  %1 %2 %3\n"_s.arg(setting.alias.toString(), -26)
                        .arg(full, -31)
                        .arg(kindDescription(setting.kind));
        }
    }
    QStringList models;
    for (const QStringView model : S::PrinterModels)
        models << model.toString();
    // Printer models are listed once at the end instead of in each row, because the PrinterModel
    // kind's description only says "ver abaixo".
    text += u"\nModelos de impressora: %1\n"_s.arg(models.join(u", "));
    return text;
}

QString versionText()
{
    // The version text comes from the build, so it shows whatever BuildVersion was generated with.
    return u"velmo-config %1\n"_s.arg(QStringView(BuildVersion::Text));
}

} // namespace VelmoConfig
