/*
 * Builds a frameless, modal, fixed-size message window from the Design table. The constructor
 * walks the rows in order and creates each control under the parent its row names, painting its
 * background and setting its font. It then picks the members out of the created controls by name.
 * The four pictures and the button template start hidden. The pictures are drawn for the window's
 * device pixel ratio when it is built, and that ratio is checked again on every show. A timer
 * raises the window's opacity in steps, and linhaBotoes places a row of buttons along the bottom
 * panel.
 */
#include "uFormMensagem.h"

#include "GlowButton.h"
#include "Pictures.h"
#include "WholeLinesMemo.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

// Which widget a row becomes: Painel a plain QWidget, Rotulo a one-line plain-text label, Figura a
// hidden picture label, CaixaRolagem a scroll area, Memo a TWholeLinesMemo and Modelo a hidden
// TCustomGlowButton.
enum class Tipo { Painel, Rotulo, Figura, CaixaRolagem, Memo, Modelo };

constexpr int SemFundo = -1;

// One row per control of the design. Positions are relative to the parent;
// an empty parent is the window itself.
struct Controle {
    Tipo tipo;
    QStringView nome;
    QStringView pai;
    QRect geometria;
    int fundo; // RGB, or SemFundo to show the parent through
    QStringView fonte;
    int pixels;
    bool negrito;
    QRgb cor;
};

constexpr QRgb Preto = 0x000000;
constexpr QRgb Branco = 0xFFFFFF;

// A row must come after its parent's row, since the constructor finds a parent only among controls
// already created. Names must be unique, as they key that lookup and the member lookups after the
// loop.
const Controle Design[] = {
    { Tipo::Painel, u"pnlTopo", u"", { 0, 0, 600, 30 }, 0x000000, {}, 0, false, Preto },
    { Tipo::Rotulo, u"Label1", u"pnlTopo", { 5, 3, 590, 24 }, SemFundo, u"Trebuchet MS", 16, true, Branco },
    { Tipo::Painel, u"Panel1", u"", { 0, 30, 600, 270 }, 0x000000, {}, 0, false, Preto },
    { Tipo::Painel, u"PanelIcone", u"Panel1", { 3, 0, 130, 197 }, 0xFFFFFF, {}, 0, false, Preto },
    // The four pictures share one place: only one is ever visible.
    { Tipo::Figura, u"imgErro", u"PanelIcone", { 3, 50, 124, 100 }, SemFundo, {}, 0, false, Preto },
    { Tipo::Figura, u"imgPergunta", u"PanelIcone", { 3, 50, 124, 100 }, SemFundo, {}, 0, false, Preto },
    { Tipo::Figura, u"imgConfirma", u"PanelIcone", { 3, 50, 124, 100 }, SemFundo, {}, 0, false, Preto },
    { Tipo::Figura, u"imgAviso", u"PanelIcone", { 3, 50, 124, 100 }, SemFundo, {}, 0, false, Preto },
    { Tipo::Painel, u"PanelMensagem", u"Panel1", { 133, 0, 464, 197 }, 0xFFFFFF, {}, 0, false, Preto },
    { Tipo::Painel, u"PanelTopo", u"PanelMensagem", { 15, 15, 439, 25 }, 0xFFFFFF, {}, 0, false, Preto },
    { Tipo::Rotulo, u"LabelTitulo", u"PanelTopo", { 0, 0, 439, 25 }, SemFundo, u"Museo sans 500", 19, true, Preto },
    { Tipo::CaixaRolagem, u"ScrollBox1", u"PanelMensagem", { 15, 50, 446, 144 }, 0xFFFFFF, {}, 0, false, Preto },
    { Tipo::Memo, u"MemoMensagem", u"ScrollBox1", { 5, 5, 436, 134 }, 0xFFFFFF, u"Museo Sans 500", 16, false, Preto },
    { Tipo::Painel, u"PanelBaixo", u"Panel1", { 3, 197, 594, 70 }, 0xF2F2F2, {}, 0, false, Preto },
    { Tipo::Modelo, u"btnPadrao", u"PanelBaixo", { 474, 15, 110, 40 }, SemFundo, u"Museo Sans 500", 13, false, Preto },
};

struct Figura {
    QLabel *TFormMensagem::*controle;
    QStringView arquivo;
};

const Figura Figuras[] = {
    { &TFormMensagem::imgErro, u"msg_erro" },
    { &TFormMensagem::imgPergunta, u"msg_pergunta" },
    { &TFormMensagem::imgConfirma, u"msg_confirma" },
    { &TFormMensagem::imgAviso, u"msg_aviso" },
};

// Pictures are drawn 100 x 100 logical pixels, centred in labels 124 wide and 100 high.
constexpr int LadoFigura = 100;

// Setting both Window and Base gives plain panels and the memo's text area the same colour.
// autoFillBackground is needed for a child widget to paint its Window colour at all.
// QColor::fromRgb ignores the alpha byte, so the table's alpha-less values come out opaque.
void pintaFundo(QWidget *widget, int fundo)
{
    if (fundo == SemFundo)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(fundo)));
    palette.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(fundo)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void aplicaFonte(QWidget *widget, const Controle &linha)
{
    // A row with no font name keeps the font and text colours inherited from its parent.
    if (linha.fonte.isEmpty())
        return;
    QFont font(linha.fonte.toString());
    font.setPixelSize(linha.pixels);
    font.setBold(linha.negrito);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(linha.cor));
    palette.setColor(QPalette::Text, QColor::fromRgb(linha.cor));
    widget->setPalette(palette);
}

// The template's look: white in every state, black border in every state.
TGlowAppearance aparenciaBtnPadrao()
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const TGlowStateLook look{ white, white, white, white, black };
    return { look, look, look, look, look, look, black, black, black };
}

} // namespace

// Lays out a row of equal buttons, one per caption. Each button is as wide as the longest caption,
// and never narrower than ComprimentoMinimo characters. With three captions of at most 10
// characters, and ComprimentoMinimo no larger, the row starts at (Largura - 270) / 2 and each
// button is PixelsPorCaractere * 10 wide.
TFormMensagem::TLinhaBotoes TFormMensagem::linhaBotoes(const QStringList &Botoes)
{
    qint64 comprimento = 0;
    for (const QString &caption : Botoes)
        comprimento = std::max<qint64>(comprimento, caption.size());
    comprimento = std::max<qint64>(comprimento, ComprimentoMinimo);
    const qint64 quantidade = Botoes.size();

    // The row is centred with 9 pixels per character although each button is
    // 8 per character wide, so it sits a little left of centre; existing
    // screens were laid out against this. Division truncates toward zero.
    const qint64 inicio = (Largura - 9 * comprimento * quantidade) / 2;
    // The top is measured up from the window's bottom edge: past Panel1's margin, then up the
    // bottom panel's height less the template button's bottom margin.
    const qint64 topo = Altura - MargemPanel1 - (AlturaPanelBaixo - MargemBaixoBtnPadrao);
    return { inicio, PixelsPorCaractere * comprimento, topo };
}

TFormMensagem::TFormMensagem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMensagem"));
    setFixedSize(Largura, Altura);
    setModal(true);
    pintaFundo(this, 0xFFFFFF);

    QHash<QStringView, QWidget *> criados;
    for (const Controle &linha : Design) {
        // An unknown parent name gives nullptr, which the assertion below catches in debug builds.
        QWidget *pai = linha.pai.isEmpty() ? this : criados.value(linha.pai);
        // Children of a scroll area go into its contents widget, as the memo does into
        // ScrollBox1's.
        if (auto *caixa = qobject_cast<QScrollArea *>(pai))
            pai = caixa->widget();
        Q_ASSERT(pai);

        QWidget *widget = nullptr;
        switch (linha.tipo) {
        case Tipo::Painel:
            widget = new QWidget(pai);
            break;
        case Tipo::Rotulo: {
            auto *label = new QLabel(pai);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setWordWrap(false);
            widget = label;
            break;
        }
        case Tipo::Figura: {
            auto *label = new QLabel(pai);
            label->setAlignment(Qt::AlignCenter);
            // Hidden at first; all four share one place, so none appears until one is shown.
            label->hide();
            widget = label;
            break;
        }
        case Tipo::CaixaRolagem: {
            auto *caixa = new QScrollArea(pai);
            caixa->setFrameShape(QFrame::NoFrame);
            // The contents follow the box's size, so the box never offers
            // to scroll what already fits.
            caixa->setWidgetResizable(true);
            auto *conteudo = new QWidget;
            pintaFundo(conteudo, linha.fundo);
            caixa->setWidget(conteudo);
            widget = caixa;
            break;
        }
        case Tipo::Memo: {
            auto *memo = new TWholeLinesMemo(pai);
            memo->setFrameShape(QFrame::NoFrame);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The memo has no scroll bars of its own. Lines wrap at its width, and Tab moves the
            // focus on instead of typing a tab.
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->setTabChangesFocus(true);
            widget = memo;
            break;
        }
        case Tipo::Modelo: {
            auto *botao = new TCustomGlowButton(pai);
            botao->setAppearance(aparenciaBtnPadrao());
            botao->setCursor(Qt::PointingHandCursor);
            botao->hide();
            widget = botao;
            break;
        }
        }
        widget->setObjectName(linha.nome.toString());
        widget->setGeometry(linha.geometria);
        pintaFundo(widget, linha.fundo);
        aplicaFonte(widget, linha);
        // Registering the widget under its row's name lets later rows name it as their parent.
        criados.insert(linha.nome, widget);
    }

    // qobject_cast gives nullptr when a row's widget is not of the member's type, so each name
    // here must match a row of the right Tipo.
    pnlTopo = criados.value(u"pnlTopo");
    Label1 = qobject_cast<QLabel *>(criados.value(u"Label1"));
    Panel1 = criados.value(u"Panel1");
    PanelIcone = criados.value(u"PanelIcone");
    imgErro = qobject_cast<QLabel *>(criados.value(u"imgErro"));
    imgPergunta = qobject_cast<QLabel *>(criados.value(u"imgPergunta"));
    imgConfirma = qobject_cast<QLabel *>(criados.value(u"imgConfirma"));
    imgAviso = qobject_cast<QLabel *>(criados.value(u"imgAviso"));
    PanelMensagem = criados.value(u"PanelMensagem");
    PanelTopo = criados.value(u"PanelTopo");
    LabelTitulo = qobject_cast<QLabel *>(criados.value(u"LabelTitulo"));
    ScrollBox1 = qobject_cast<QScrollArea *>(criados.value(u"ScrollBox1"));
    MemoMensagem = qobject_cast<QPlainTextEdit *>(criados.value(u"MemoMensagem"));
    PanelBaixo = criados.value(u"PanelBaixo");
    btnPadrao = qobject_cast<TCustomGlowButton *>(criados.value(u"btnPadrao"));

    Label1->setText(QStringLiteral("Mensagem"));
    LabelTitulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnPadrao->setCaption(QStringLiteral("btnPadrao"));
    // Draws the pictures for the ratio known now; showEvent draws them again if the window opens
    // on a screen with another ratio.
    renderPictures();

    setWindowOpacity(m_alphaBlendValue / 255.0);
    FadeIn = new QTimer(this);
    FadeIn->setObjectName(QStringLiteral("FadeIn"));
    FadeIn->setInterval(15);
    connect(FadeIn, &QTimer::timeout, this, &TFormMensagem::FadeInTimer);
    FadeIn->start();
}

TFormMensagem::~TFormMensagem() = default;

void TFormMensagem::FadeInTimer()
{
    // From a start of 0, steps of 15 land on 255 after 17 ticks, about a quarter of a second at
    // the 15 ms interval. That exact value stops the timer, and dividing by 255 maps it onto
    // opacity 0 to 1.
    m_alphaBlendValue = (m_alphaBlendValue + 15) % 256;
    setWindowOpacity(m_alphaBlendValue / 255.0);
    if (m_alphaBlendValue == 255)
        FadeIn->stop();
}

void TFormMensagem::centreOnScreen()
{
    // Prefers the active window's screen, so the message appears where the user is working, and
    // falls back to the primary screen. With neither, there is nothing to centre on.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (const QWidget *active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Centres over the screen's full geometry, taskbars included. A 600 x 300 window on a 1920 x
    // 1080 screen at the origin moves to (660, 390).
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TFormMensagem::keyPressEvent(QKeyEvent *event)
{
    // The design has no cancel key: Escape must not close the window and
    // pretend the user answered.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the event keeps it from QDialog, which would otherwise reject the dialog on
        // Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormMensagem::showEvent(QShowEvent *event)
{
    // The screen the window opens on decides the pixel ratio the pictures
    // must be drawn for.
    renderPictures();
    QDialog::showEvent(event);
}

void TFormMensagem::renderPictures()
{
    // A label's pixmap is drawn again only when it has none or one made for another ratio, so
    // repeated shows on the same screen redraw nothing.
    const qreal ratio = devicePixelRatioF();
    for (const Figura &figura : Figuras) {
        QLabel *label = this->*figura.controle;
        const QPixmap current = label->pixmap();
        if (!current.isNull() && qFuzzyCompare(current.devicePixelRatio(), ratio))
            continue;
        label->setPixmap(renderPicture(figura.arquivo.toString(), QSize(LadoFigura, LadoFigura), ratio));
    }
}
