/*
 * Builds the message window from a table of rows. Each row creates one control of its kind, sets
 * its name, place, fill and font, and stores it in the member the row names. Rows come parents
 * first, so a child's parent member is already set when its row is read. The pictures are drawn
 * for the current pixel ratio at construction and again on show. A timer fades the window from 240
 * to full opacity, Escape is swallowed, and linhaBotoes gives showMessage its button row.
 */
#include "uFormMensagem.h"

#include "ControlSlot.h"
#include "DesignFont.h"
#include "DesignPictures.h"
#include "GlowButton.h"
#include "WholeLinesMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The kinds of control the message window is built from.
enum class MensagemControl { Panel, Label, Picture, ScrollBox, Memo, ButtonTemplate };

// The member that receives the built control; its type has to match the kind.
using Slot = std::variant<QWidget **, QLabel **, QScrollArea **, QPlainTextEdit **, TCustomGlowButton **>;

// One row per control of the design, parents before their children.
// Positions are relative to the parent.
struct ControlRow
{
    Slot slot;
    QString name;
    MensagemControl kind;
    QWidget **parent; // nullptr: the window itself
    QRect geometry;
    QColor fill = {}; // none: the parent shows through
    QString face = {}; // empty: the window's font and text colour
    int pixelSize = 0;
    bool bold = false;
    // Read only together with a non-empty face; applyFont ignores it otherwise.
    QColor textColour = clBlack;
};

// Pairs a picture member with the picture name renderPictures draws into it.
struct Figura
{
    QLabel *TFormMensagem::*controle;
    QStringView arquivo;
};

const Figura Figuras[] = {
    { &TFormMensagem::imgErro, u"msg_erro" },
    { &TFormMensagem::imgPergunta, u"msg_pergunta" },
    { &TFormMensagem::imgConfirma, u"msg_confirma" },
    { &TFormMensagem::imgAviso, u"msg_aviso" },
};

// The pictures are drawn 100 by 100 logical pixels, centred in their 124 by 100 labels.
constexpr int LadoFigura = 100;

// The template's look: white in every state, black border in every state.
TGlowAppearance templateButtonLook()
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const TGlowStateLook look{ white, white, white, white, black };
    return { look, look, look, look, look, look, black, black, black };
}

// Window and Base both take the colour, so plain panels and text boxes alike show it. Without
// auto-fill, a plain QWidget would not paint its Window colour.
void fill(QWidget *widget, const QColor &colour)
{
    if (!colour.isValid())
        return;
    setDesignColours(widget, { { QPalette::Window, colour }, { QPalette::Base, colour } });
    widget->setAutoFillBackground(true);
}

// An empty face leaves the font and text colour inherited from the parent. WindowText covers
// labels and Text covers the memo.
void applyFont(QWidget *widget, const ControlRow &row)
{
    if (row.face.isEmpty())
        return;
    widget->setFont(designFont(row.face, row.pixelSize, row.bold));
    setDesignColours(widget, { { QPalette::WindowText, row.textColour }, { QPalette::Text, row.textColour } });
}

// Kind-specific setup comes first; name, geometry, fill and font are then applied the same way to
// every kind.
QWidget *createControl(const ControlRow &row, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (row.kind) {
    case MensagemControl::Panel:
        widget = new QWidget(parent);
        break;
    case MensagemControl::Label: {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        widget = label;
        break;
    }
    case MensagemControl::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        // Hidden until showMessage shows the one that matches the message kind.
        picture->hide();
        widget = picture;
        break;
    }
    case MensagemControl::ScrollBox: {
        auto *box = new QScrollArea(parent);
        box->setFrameShape(QFrame::NoFrame);
        // The contents follow the box's size, so the box never offers to
        // scroll what already fits.
        box->setWidgetResizable(true);
        // Created without a parent; setWidget makes the scroll area its owner.
        auto *contents = new QWidget;
        // The contents cover the box's viewport, so they need the box's fill as well.
        fill(contents, row.fill);
        box->setWidget(contents);
        widget = box;
        break;
    }
    case MensagemControl::Memo: {
        auto *memo = new TWholeLinesMemo(parent);
        memo->setFrameShape(QFrame::NoFrame);
        // No scroll bars, since the memo keeps its fixed height and TWholeLinesMemo hides any
        // partial line instead.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab moves the focus to the buttons instead of typing a tab into the text.
        memo->setTabChangesFocus(true);
        widget = memo;
        break;
    }
    case MensagemControl::ButtonTemplate: {
        auto *button = new TCustomGlowButton(parent);
        button->setAppearance(templateButtonLook());
        button->setCursor(Qt::PointingHandCursor);
        // Never shown; showMessage only copies its look and height.
        button->hide();
        widget = button;
        break;
    }
    }
    widget->setObjectName(row.name);
    widget->setGeometry(row.geometry);
    fill(widget, row.fill);
    applyFont(widget, row);
    return widget;
}

} // namespace

// Example: one caption "OK" has length 2, raised to 15. The start is (600 - 135)/2 = 232 and the
// width is 120. An empty list gives a start of 300 and no buttons.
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
    // 300 - 3 - (70 - 15) = 242. This equals btnPadrao's top in window coordinates: Panel1 at 30,
    // plus PanelBaixo at 197, plus 15.
    const qint64 topo = Altura - MargemPanel1 - (AlturaPanelBaixo - MargemBaixoBtnPadrao);
    return { inicio, PixelsPorCaractere * comprimento, topo };
}

TFormMensagem::TFormMensagem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FormMensagem"_s);
    setFixedSize(Largura, Altura);
    setModal(true);
    fill(this, clWhite);

    // Each parent entry is dereferenced only when its row is built, so a row may only name a
    // parent built by an earlier row.
    const ControlRow rows[] = {
        { .slot = &pnlTopo,
            .name = u"pnlTopo"_s,
            .kind = MensagemControl::Panel,
            .parent = nullptr,
            .geometry = { 0, 0, 600, 30 },
            .fill = clBlack },
        { .slot = &Label1,
            .name = u"Label1"_s,
            .kind = MensagemControl::Label,
            .parent = &pnlTopo,
            .geometry = { 5, 3, 590, 24 },
            .face = u"Trebuchet MS"_s,
            .pixelSize = 16,
            .bold = true,
            .textColour = clWhite },
        { .slot = &Panel1,
            .name = u"Panel1"_s,
            .kind = MensagemControl::Panel,
            .parent = nullptr,
            .geometry = { 0, 30, 600, 270 },
            .fill = clBlack },
        { .slot = &PanelIcone,
            .name = u"PanelIcone"_s,
            .kind = MensagemControl::Panel,
            .parent = &Panel1,
            .geometry = { 3, 0, 130, 197 },
            .fill = clWhite },
        // The four pictures share one place: only one is ever visible.
        { .slot = &imgErro,
            .name = u"imgErro"_s,
            .kind = MensagemControl::Picture,
            .parent = &PanelIcone,
            .geometry = { 3, 50, 124, 100 } },
        { .slot = &imgPergunta,
            .name = u"imgPergunta"_s,
            .kind = MensagemControl::Picture,
            .parent = &PanelIcone,
            .geometry = { 3, 50, 124, 100 } },
        { .slot = &imgConfirma,
            .name = u"imgConfirma"_s,
            .kind = MensagemControl::Picture,
            .parent = &PanelIcone,
            .geometry = { 3, 50, 124, 100 } },
        { .slot = &imgAviso,
            .name = u"imgAviso"_s,
            .kind = MensagemControl::Picture,
            .parent = &PanelIcone,
            .geometry = { 3, 50, 124, 100 } },
        { .slot = &PanelMensagem,
            .name = u"PanelMensagem"_s,
            .kind = MensagemControl::Panel,
            .parent = &Panel1,
            .geometry = { 133, 0, 464, 197 },
            .fill = clWhite },
        { .slot = &PanelTopo,
            .name = u"PanelTopo"_s,
            .kind = MensagemControl::Panel,
            .parent = &PanelMensagem,
            .geometry = { 15, 15, 439, 25 },
            .fill = clWhite },
        { .slot = &LabelTitulo,
            .name = u"LabelTitulo"_s,
            .kind = MensagemControl::Label,
            .parent = &PanelTopo,
            .geometry = { 0, 0, 439, 25 },
            .face = u"Museo sans 500"_s,
            .pixelSize = 19,
            .bold = true },
        { .slot = &ScrollBox1,
            .name = u"ScrollBox1"_s,
            .kind = MensagemControl::ScrollBox,
            .parent = &PanelMensagem,
            .geometry = { 15, 50, 446, 144 },
            .fill = clWhite },
        { .slot = &MemoMensagem,
            .name = u"MemoMensagem"_s,
            .kind = MensagemControl::Memo,
            .parent = &ScrollBoxContents,
            .geometry = { 5, 5, 436, 134 },
            .fill = clWhite,
            .face = u"Museo Sans 500"_s,
            .pixelSize = 16 },
        { .slot = &PanelBaixo,
            .name = u"PanelBaixo"_s,
            .kind = MensagemControl::Panel,
            .parent = &Panel1,
            .geometry = { 3, 197, 594, 70 },
            .fill = QColor(0xF2, 0xF2, 0xF2) },
        { .slot = &btnPadrao,
            .name = u"btnPadrao"_s,
            .kind = MensagemControl::ButtonTemplate,
            .parent = &PanelBaixo,
            .geometry = { 474, 15, 110, 40 },
            .face = u"Museo Sans 500"_s,
            .pixelSize = 13 },
    };
    for (const ControlRow &row : rows) {
        // When a row names a parent member, that member's current value is used as the parent;
        // otherwise the window is.
        storeControl(row.slot, createControl(row, row.parent ? *row.parent : this));
        // A scroll box's children go into its contents.
        if (row.kind == MensagemControl::ScrollBox)
            ScrollBoxContents = ScrollBox1->widget();
    }

    Label1->setText(u"Mensagem"_s);
    LabelTitulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnPadrao->setCaption(u"btnPadrao"_s);
    renderPictures();

    // 240/255 is about 0.94, so the window opens slightly see-through.
    setWindowOpacity(m_alphaBlendValue / 255.0);
    FadeIn = new QTimer(this);
    FadeIn->setObjectName(u"FadeIn"_s);
    FadeIn->setInterval(15);
    connect(FadeIn, &QTimer::timeout, this, &TFormMensagem::FadeInTimer);
    FadeIn->start();
}

TFormMensagem::~TFormMensagem() = default;

void TFormMensagem::FadeInTimer()
{
    // Starting from 240, the first tick gives 255 and stops the timer, so the fade lasts a single
    // 15 ms step.
    m_alphaBlendValue = (m_alphaBlendValue + 15) % 256;
    setWindowOpacity(m_alphaBlendValue / 255.0);
    if (m_alphaBlendValue == 255)
        FadeIn->stop();
}

void TFormMensagem::keyPressEvent(QKeyEvent *event)
{
    // The design has no cancel key: Escape must not close the window and
    // pretend the user answered.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepted and not passed on, since QDialog would answer Escape by rejecting, that is,
        // closing the window.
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
    const qreal ratio = devicePixelRatioF();
    for (const Figura &figura : Figuras) {
        QLabel *label = this->*figura.controle;
        const QPixmap current = label->pixmap();
        // A picture already drawn for this ratio is kept, so repeated shows on the same screen
        // draw nothing new.
        if (!current.isNull() && qFuzzyCompare(current.devicePixelRatio(), ratio))
            continue;
        label->setPixmap(renderPicture(figura.arquivo.toString(), QSize(LadoFigura, LadoFigura), ratio));
    }
}
