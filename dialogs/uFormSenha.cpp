#include "uFormSenha.h"

#include "DailyPassword.h"
#include "DialogGlobals.h"
#include "ModalResult.h"
#include "MyUtil.h"
#include "Pictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <limits>

namespace {

// A plain panel: an optional solid fill (none lets the parent show through)
// and an optional 1-pixel raised edge.
class SolidPanel final : public QWidget {
public:
    SolidPanel(QWidget *parent, QRgb colour, bool raisedEdge)
        : QWidget(parent)
        , m_colour(colour)
        , m_raisedEdge(raisedEdge)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_colour == 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(m_colour));
        if (!m_raisedEdge)
            return;
        const int right = width() - 1;
        const int bottom = height() - 1;
        painter.setPen(QColor(0xFF, 0xFF, 0xFF));
        painter.drawLine(0, 0, right, 0);
        painter.drawLine(0, 0, 0, bottom);
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        painter.drawLine(0, bottom, right, bottom);
        painter.drawLine(right, 0, right, bottom);
    }

private:
    QRgb m_colour;
    bool m_raisedEdge;
};

enum class Kind { Panel, Label, Picture, SpeedButton, Edit };

struct ControlRow {
    Kind kind;
    const char *name;
    const char *parent; // nullptr: the dialog itself
    QRect geometry;
    QRgb colour; // panels: the fill, 0 for none; buttons: the caption colour
    bool raisedEdge;
    const char *caption; // UTF-8; for a picture, its name
    const char *face; // nullptr: the dialog's font
    int pixelSize;
    bool bold;
};

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

// Font sizes are pixels at 96 dpi: 8 pt = 11 px, 10 pt = 13 px, 12 pt = 16 px.
const ControlRow Controls[] = {
    { Kind::Panel, "Panel3", nullptr, { 0, 0, 384, 180 }, Black, false, nullptr, nullptr, 0, false },
    { Kind::Panel, "Panel4", "Panel3", { 3, 3, 150, 174 }, 0xFFF6F6F6, false, nullptr, nullptr, 0, false },
    { Kind::Label, "Label3", "Panel4", { 3, 10, 144, 19 }, 0, false, "Segurança", "Tahoma", 16, false },
    { Kind::Picture, "Image1", "Panel4", { 20, 42, 110, 112 }, 0, false, "cadeado", nullptr, 0, false },
    { Kind::Panel, "Panel1", "Panel3", { 153, 3, 228, 174 }, 0xFFFBFBFB, false, nullptr, nullptr, 0, false },
    { Kind::Panel, "Panel5", "Panel1", { 0, 0, 228, 25 }, 0, false, nullptr, nullptr, 0, false },
    { Kind::SpeedButton, "btnFechar", "Panel5", { 200, 3, 23, 19 }, Black, false, "X", "MS Sans Serif", 13, true },
    { Kind::Label, "Label1", "Panel1", { 3, 35, 222, 19 }, 0, false, "Digite a Senha", "Tahoma", 16, true },
    { Kind::Edit, "EditSenha", "Panel1", { 25, 67, 178, 27 }, 0, false, nullptr, "Tahoma", 16, false },
    { Kind::Panel, "Panel2", "Panel1", { 3, 102, 222, 38 }, 0, false, nullptr, nullptr, 0, false },
    { Kind::Panel, "PanelBtnOk", "Panel2", { 40, 3, 142, 32 }, 0xFF37B434, true, nullptr, nullptr, 0, false },
    { Kind::SpeedButton, "btnOk", "PanelBtnOk", { 1, 1, 140, 30 }, White, false, "OK", "Tahoma", 13, true },
    { Kind::Label, "Label2", "Panel1", { 3, 148, 222, 16 }, 0, false, "Dica: YRJU", "Tahoma", 13, false },
};

QWidget *createControl(const ControlRow &row, QWidget *parent)
{
    const QString caption = row.caption ? QString::fromUtf8(row.caption) : QString();
    QWidget *control = nullptr;
    switch (row.kind) {
    case Kind::Panel:
        control = new SolidPanel(parent, row.colour, row.raisedEdge);
        break;
    case Kind::Label: {
        auto *label = new QLabel(caption, parent);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        control = label;
        break;
    }
    case Kind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(renderPicture(caption, QSize(100, 100), picture->devicePixelRatio()));
        control = picture;
        break;
    }
    case Kind::SpeedButton: {
        auto *button = new QPushButton(caption, parent);
        // A speed button never takes the focus and is never a default button:
        // Enter reaches it only through the password field's handler.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                                             "QPushButton:pressed { background: rgba(0, 0, 0, 40); }")
                                  .arg(QColor::fromRgb(row.colour).name()));
        control = button;
        break;
    }
    case Kind::Edit: {
        auto *edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(std::numeric_limits<int>::max());
        control = edit;
        break;
    }
    }
    control->setObjectName(QString::fromLatin1(row.name));
    control->setGeometry(row.geometry);
    if (row.face) {
        QFont font(QString::fromLatin1(row.face));
        font.setPixelSize(row.pixelSize);
        font.setBold(row.bold);
        control->setFont(font);
    }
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
    setObjectName(QStringLiteral("FormSenha"));
    setWindowTitle(QStringLiteral("Segurança"));
    setModal(true);
    setFixedSize(384, 180);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    // The panels have fixed colours, so the text must not follow a dark desktop theme.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    QHash<QString, QWidget *> created;
    for (const ControlRow &row : Controls) {
        QWidget *parentWidget = row.parent ? created.value(QString::fromLatin1(row.parent)) : this;
        Q_ASSERT(parentWidget);
        created.insert(QString::fromLatin1(row.name), createControl(row, parentWidget));
    }
    const auto control = [&created](const char *name) { return created.value(QString::fromLatin1(name)); };
    Panel3 = control("Panel3");
    Panel4 = control("Panel4");
    Label3 = qobject_cast<QLabel *>(control("Label3"));
    Image1 = qobject_cast<QLabel *>(control("Image1"));
    Panel1 = control("Panel1");
    Panel5 = control("Panel5");
    btnFechar = qobject_cast<QPushButton *>(control("btnFechar"));
    Label1 = qobject_cast<QLabel *>(control("Label1"));
    EditSenha = qobject_cast<QLineEdit *>(control("EditSenha"));
    Panel2 = control("Panel2");
    PanelBtnOk = control("PanelBtnOk");
    btnOk = qobject_cast<QPushButton *>(control("btnOk"));
    Label2 = qobject_cast<QLabel *>(control("Label2"));

    EditSenha->setAccessibleName(QStringLiteral("Senha"));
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
    centreOnScreen();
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
    TUtil::ShowMessage(QStringLiteral("A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"),
        QStringLiteral("Erro"), { QStringLiteral("OK") }, MessageError);
}

void TFormSenha::EditSenhaKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (Key != QChar(13))
        return;
    if (isBlank(EditSenha->text())) {
        TUtil::ShowMessage(
            QStringLiteral("Favor Preencher a Senha"), QStringLiteral("Aviso"), { QStringLiteral("OK") }, MessageAviso);
        return;
    }
    btnOk->click();
}

void TFormSenha::btnFecharClick()
{
    // Closing a modal dialog rejects it.
    close();
}

void TFormSenha::centreOnScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TFormSenha::reject()
{
    done(ModalResult::mrCancel);
}
