#include "uFormSenha.h"

#include "ControlSlot.h"
#include "Controls.h"
#include "DailyPassword.h"
#include "DesignFont.h"
#include "DesignPictures.h"
#include "DialogGlobals.h"
#include "ModalResult.h"
#include "MyUtil.h"
#include "Panel.h"
#include "WindowCentring.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <limits>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The kinds of control the password window is built from.
enum class SenhaControl { Panel, RaisedPanel, Label, Picture, SpeedButton, Edit };

// The member that receives the built control; its type has to match the kind.
using Slot = std::variant<QWidget **, QLabel **, QPushButton **, QLineEdit **>;

// One row per control of the design, parents before their children.
struct ControlRow
{
    Slot slot;
    QString name;
    SenhaControl kind;
    QWidget **parent; // nullptr: the dialog itself
    QRect geometry;
    QColor colour = {}; // panels: the fill, none to show the parent; buttons: the caption colour
    QString caption = {}; // for a picture, its name
    QString face = {}; // empty: the dialog's font
    int pixelSize = 0;
    bool bold = false;
};

// The design's flat speed button: no frame and no fill, the caption centred
// in its own colour, the button darkened while it is held down. Painted here
// rather than through a style sheet, whose style engine costs the dialog's
// first paint more than the whole button.
class SpeedButton final : public QPushButton
{
public:
    SpeedButton(const QString &caption, const QColor &captionColour, QWidget *parent)
        : QPushButton(caption, parent)
        , m_captionColour(captionColour)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 40));
        QStyleOptionButton option;
        initStyleOption(&option);
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        painter.setPen(m_captionColour);
        painter.drawText(rect(), flags, text());
    }

private:
    QColor m_captionColour;
};

QWidget *createControl(const ControlRow &row, QWidget *parent)
{
    QWidget *control = nullptr;
    switch (row.kind) {
    case SenhaControl::Panel:
    case SenhaControl::RaisedPanel:
        control = new TPanel(row.name, parent, row.colour,
            row.kind == SenhaControl::RaisedPanel ? TPanel::Edge::Raised : TPanel::Edge::None);
        break;
    case SenhaControl::Label: {
        auto *label = new QLabel(row.caption, parent);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        control = label;
        break;
    }
    case SenhaControl::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(renderPicture(row.caption, QSize(100, 100), picture->devicePixelRatio()));
        control = picture;
        break;
    }
    case SenhaControl::SpeedButton: {
        auto *button = new SpeedButton(row.caption, row.colour, parent);
        // A speed button never takes the focus and is never a default button:
        // Enter reaches it only through the password field's handler.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFlat(true);
        control = button;
        break;
    }
    case SenhaControl::Edit: {
        auto *edit = new QLineEdit(parent);
        Controls::showStars(edit);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(std::numeric_limits<int>::max());
        control = edit;
        break;
    }
    }
    control->setObjectName(row.name);
    control->setGeometry(row.geometry);
    if (!row.face.isEmpty())
        control->setFont(designFont(row.face, row.pixelSize, row.bold));
    return control;
}

// Blank as the password field's Enter handler sees it: nothing left once the
// characters up to U+0020 (spaces and control characters) are cut off.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

TFormSenha::TFormSenha(QWidget *parent, std::function<QDate()> today)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_today(today ? std::move(today) : std::function<QDate()>(&QDate::currentDate))
{
    setObjectName(u"FormSenha"_s);
    setWindowTitle(u"Segurança"_s);
    setModal(true);
    setFixedSize(384, 180);

    setFont(designFont(u"Tahoma"_s, 11));
    // The panels have fixed colours, so the text must not follow a dark desktop theme.
    setDesignColours(
        this, { { QPalette::WindowText, clBlack }, { QPalette::Text, clBlack }, { QPalette::Base, clWhite } });

    // Font sizes are pixels at 96 dpi: 8 pt = 11 px, 10 pt = 13 px, 12 pt = 16 px.
    const ControlRow rows[] = {
        { .slot = &Panel3,
            .name = u"Panel3"_s,
            .kind = SenhaControl::Panel,
            .parent = nullptr,
            .geometry = { 0, 0, 384, 180 },
            .colour = clBlack },
        { .slot = &Panel4,
            .name = u"Panel4"_s,
            .kind = SenhaControl::Panel,
            .parent = &Panel3,
            .geometry = { 3, 3, 150, 174 },
            .colour = QColor(0xF6, 0xF6, 0xF6) },
        { .slot = &Label3,
            .name = u"Label3"_s,
            .kind = SenhaControl::Label,
            .parent = &Panel4,
            .geometry = { 3, 10, 144, 19 },
            .caption = u"Segurança"_s,
            .face = u"Tahoma"_s,
            .pixelSize = 16 },
        { .slot = &Image1,
            .name = u"Image1"_s,
            .kind = SenhaControl::Picture,
            .parent = &Panel4,
            .geometry = { 20, 42, 110, 112 },
            .caption = u"cadeado"_s },
        // Panel1 carries the password field's face, which every control on
        // it that shows text overrides but the field: the field lays out its
        // text as soon as it is made, and would otherwise load a face the
        // dialog never shows.
        { .slot = &Panel1,
            .name = u"Panel1"_s,
            .kind = SenhaControl::Panel,
            .parent = &Panel3,
            .geometry = { 153, 3, 228, 174 },
            .colour = QColor(0xFB, 0xFB, 0xFB),
            .face = u"Tahoma"_s,
            .pixelSize = 16 },
        { .slot = &Panel5,
            .name = u"Panel5"_s,
            .kind = SenhaControl::Panel,
            .parent = &Panel1,
            .geometry = { 0, 0, 228, 25 } },
        { .slot = &btnFechar,
            .name = u"btnFechar"_s,
            .kind = SenhaControl::SpeedButton,
            .parent = &Panel5,
            .geometry = { 200, 3, 23, 19 },
            .colour = clBlack,
            .caption = u"X"_s,
            .face = u"MS Sans Serif"_s,
            .pixelSize = 13,
            .bold = true },
        { .slot = &Label1,
            .name = u"Label1"_s,
            .kind = SenhaControl::Label,
            .parent = &Panel1,
            .geometry = { 3, 35, 222, 19 },
            .caption = u"Digite a Senha"_s,
            .face = u"Tahoma"_s,
            .pixelSize = 16,
            .bold = true },
        { .slot = &EditSenha,
            .name = u"EditSenha"_s,
            .kind = SenhaControl::Edit,
            .parent = &Panel1,
            .geometry = { 25, 67, 178, 27 },
            .face = u"Tahoma"_s,
            .pixelSize = 16 },
        { .slot = &Panel2,
            .name = u"Panel2"_s,
            .kind = SenhaControl::Panel,
            .parent = &Panel1,
            .geometry = { 3, 102, 222, 38 } },
        { .slot = &PanelBtnOk,
            .name = u"PanelBtnOk"_s,
            .kind = SenhaControl::RaisedPanel,
            .parent = &Panel2,
            .geometry = { 40, 3, 142, 32 },
            .colour = QColor(0x37, 0xB4, 0x34) },
        { .slot = &btnOk,
            .name = u"btnOk"_s,
            .kind = SenhaControl::SpeedButton,
            .parent = &PanelBtnOk,
            .geometry = { 1, 1, 140, 30 },
            .colour = clWhite,
            .caption = u"OK"_s,
            .face = u"Tahoma"_s,
            .pixelSize = 13,
            .bold = true },
        { .slot = &Label2,
            .name = u"Label2"_s,
            .kind = SenhaControl::Label,
            .parent = &Panel1,
            .geometry = { 3, 148, 222, 16 },
            .caption = u"Dica: YRJU"_s,
            .face = u"Tahoma"_s,
            .pixelSize = 13 },
    };
    for (const ControlRow &row : rows) {
        storeControl(row.slot, createControl(row, row.parent ? *row.parent : this));
    }

    EditSenha->setAccessibleName(u"Senha"_s);
    Label1->setBuddy(EditSenha);
    EditSenha->installEventFilter(this);
    EditSenha->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &TFormSenha::btnOkClick);
    connect(btnFechar, &QPushButton::clicked, this, &TFormSenha::btnFecharClick);
}

TFormSenha::~TFormSenha()
{
    if (FormSenha == this)
        FormSenha = nullptr;
}

void TFormSenha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ::centreOnScreen(this);
    FormShow();
}

void TFormSenha::keyPressEvent(QKeyEvent *event)
{
    // Skips QDialog's handling on purpose: Escape must not cancel and Enter
    // must not press a default button. Only the password field acts on Enter.
    QWidget::keyPressEvent(event);
}

bool TFormSenha::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditSenha && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        QChar key;
        if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            key = QChar(13);
        else if (!keyEvent->text().isEmpty())
            key = keyEvent->text().front();
        if (!key.isNull()) {
            // The handler may open a message window; the field must still
            // exist to take the key afterwards.
            const QPointer<QObject> guard(watched);
            EditSenhaKeyPress(watched, key);
            if (!guard)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSenha::FormShow()
{
    TUtil::ArredondaComponentes(PanelBtnOk);
}

void TFormSenha::btnOkClick()
{
    // The text is compared as typed: a stray space makes the entry wrong.
    const QString typed = EditSenha->text();
    if (DailyPassword::matches(typed, m_today())) {
        accept();
        return;
    }
    TUtil::ShowMessage(
        u"A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"_s, u"Erro"_s, { u"OK"_s }, MessageError);
}

void TFormSenha::EditSenhaKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (Key != QChar(13))
        return;
    if (isBlank(EditSenha->text())) {
        TUtil::ShowMessage(u"Favor Preencher a Senha"_s, u"Aviso"_s, { u"OK"_s }, MessageAviso);
        return;
    }
    btnOk->click();
}

void TFormSenha::btnFecharClick()
{
    // Closing a modal dialog rejects it.
    close();
}

void TFormSenha::reject()
{
    done(ModalResult::mrCancel);
}
