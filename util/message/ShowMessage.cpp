/*
 * Runs the message window modally and turns the pressed button into the return value. The picture
 * is chosen by kind, and errors also get bold text. Next come the title and text. Then one glow
 * button per caption is laid along the row from TFormMensagem::linhaBotoes, each copying the
 * hidden btnPadrao template's look and carrying its index as Tag. A click goes to
 * messageButtonClicked, which copies that Tag onto the window and closes it, so showMessage reads
 * its answer from the window's Tag once exec returns.
 */
#include "ShowMessage.h"

#include "GlowButton.h"
#include "WindowCentring.h"
#include "uFormMensagem.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVariant>

#include <algorithm>

namespace {

constexpr int ResultadoSemBotao = 99;

// Widget coordinates are int; a row computed far outside the window is
// pushed no further than Qt can place a widget, where it is just as invisible.
int paraPixels(qint64 valor)
{
    return static_cast<int>(std::clamp<qint64>(valor, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

int showMessage(const QString &Mensagem, const QString &Titulo, const QStringList &Botoes, TipoMensagem TipoMess)
{
    TFormMensagem FormMensagem;
    centreOnScreen(&FormMensagem);

    switch (TipoMess) {
    case MessageAviso:
    case MessageAtencao:
        FormMensagem.imgAviso->setVisible(true);
        break;
    case MessagePergunta:
        FormMensagem.imgPergunta->setVisible(true);
        break;
    case MessageConfirma:
        FormMensagem.imgConfirma->setVisible(true);
        break;
    case MessageError: {
        QFont font = FormMensagem.MemoMensagem->font();
        font.setBold(true);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        FormMensagem.MemoMensagem->setFont(font);
        FormMensagem.imgErro->setVisible(true);
        break;
    }
    }

    FormMensagem.setWindowTitle(Titulo);
    FormMensagem.LabelTitulo->setText(Titulo);
    FormMensagem.MemoMensagem->setPlainText(Mensagem);

    // Example: captions "Sim", "Não" and "Cancelar" have a longest length of 8, which is raised to
    // 15. That gives a start of (600 - 9·15·3)/2 = 97, a width of 120 and a top of 242, so the
    // buttons start at x 97, 222 and 347.
    const TFormMensagem::TLinhaBotoes linha = TFormMensagem::linhaBotoes(Botoes);
    const TCustomGlowButton &modelo = *FormMensagem.btnPadrao;
    qint64 x = linha.Inicio;
    for (qsizetype i = 0; i < Botoes.size(); ++i) {
        auto *botao = new TGlowButton(&FormMensagem);
        botao->assignLook(modelo);
        botao->setFocusPolicy(Qt::StrongFocus);
        botao->setGeometry(paraPixels(x), paraPixels(linha.Topo), paraPixels(linha.Largura), modelo.height());
        botao->setTag(static_cast<int>(i));
        QObject::connect(botao, &QAbstractButton::clicked, &FormMensagem, [botao] { messageButtonClicked(botao); });
        botao->setCaption(Botoes.at(i));
        x += linha.Largura + TFormMensagem::EspacoBotoes;
        if (i == 0)
            botao->setFocus();
    }

    // Preset after the buttons exist and before exec: a click overwrites it, while any other close
    // leaves 99.
    FormMensagem.setTag(ResultadoSemBotao);
    FormMensagem.exec();
    return FormMensagem.Tag();
}

void messageButtonClicked(QWidget *Sender)
{
    if (!Sender)
        return;
    QWidget *janela = Sender->parentWidget();
    if (!janela)
        return;
    // The value travels by property name. On TFormMensagem this reaches setTag, which is the value
    // showMessage returns after exec.
    janela->setProperty("Tag", Sender->property("Tag"));
    janela->close();
}
