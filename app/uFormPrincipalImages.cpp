#include "uFormPrincipalImages.h"

using namespace Qt::StringLiterals;

TImageList makeImgActions()
{
    // Index order is what the actions refer to; only 11 and 2 are ever shown.
    return TImageList({ 32, 32 },
        {
            u"acao00_incluir"_s, // green plus sign
            u"acao01_confirmar"_s, // check mark
            u"acao02_cancelar"_s, // red square with a white cross
            u"acao03_fechar"_s, // red cross
            u"acao04_sair"_s, // door with a green arrow
            u"acao05_pesquisar"_s, // magnifying glass
            u"acao06_editar"_s, // pencil
            u"acao07_imprimir"_s, // printer
            u"acao08_excluir"_s, // red circle with a white cross
            u"acao09_remover"_s, // red cross
            u"acao10_lista"_s, // check list with a pencil
            u"acao11_salvar"_s, // floppy disk
            u"acao12_impressora"_s, // printer
            u"acao13_anterior"_s, // arrow to the left
            u"acao14_primeiro"_s, // double arrow to the left
            u"acao15_proximo"_s, // arrow to the right
            u"acao16_ultimo"_s, // double arrow to the right
        });
}

TImageList makeImageTabs()
{
    return TImageList({ 16, 16 },
        {
            u"aba0_codigo_barras"_s, // "PDV"
            u"aba1_api"_s, // "API"
            u"aba2_banco_dados"_s, // "Data Base"
        });
}
