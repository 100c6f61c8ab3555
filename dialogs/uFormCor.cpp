#include "uFormCor.h"

#include "ColorPicker.h"
#include "DialogGlobals.h"
#include "ModalResult.h"
#include "StrToInt.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize FormSize(490, 396);
constexpr QRect ColorSelectRect(3, 3, 484, 342);
constexpr QRect Panel1Rect(3, 345, 484, 48);

// The coloured button panels of the bottom bar, positions within Panel1.
struct ButtonPanelRow
{
    const char16_t *panelName;
    const char16_t *buttonName;
    const char16_t *caption;
    QRgb colour;
    QRect geometry;
    void (TFormCor::*handler)(QObject *);
};

const ButtonPanelRow ButtonPanels[] = {
    {u"pnlBtnSair", u"btnSair", u"Sair", 0xFF0000, {381, 5, 98, 38}, &TFormCor::btnSairClick},
    {u"pnlBtnConfirma", u"btnConfirma", u"Confirmar", 0x008000, {273, 5, 98, 38}, &TFormCor::btnConfirmaClick},
};

// "$" and eight upper-case hexadecimal digits, leading zeros kept.
QString colorText(quint32 value)
{
    return u"$"_s + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

} // namespace

TFormCor::TFormCor(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(u"Cor"_s);
    setModal(true);
    setFixedSize(FormSize);
    buildControls();

    // The picker starts at opaque red before anyone listens, so neither the
    // creation nor the showing reports a change; vCor is worked out once here.
    ColorSelect->setColor(QColor::fromRgba(0xFFFF0000));
    vCor = colorTextOfPicker();
    connect(ColorSelect, &TColorPicker::colorChanged, this, [this] { ColorSelectColorChanged(ColorSelect); });

    const QRect area = screen()->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

TFormCor::~TFormCor()
{
    // Hiding the children in ~QWidget can still make the picker report.
    ColorSelect->disconnect(this);
    // The global must not outlive the dialog it points at.
    if (FormCor == this)
        FormCor = nullptr;
}

void TFormCor::buildControls()
{
    ColorSelect = new TColorPicker(this);
    ColorSelect->setObjectName(u"ColorSelect"_s);
    ColorSelect->setGeometry(ColorSelectRect);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setGeometry(Panel1Rect);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    QPalette barPalette = Panel1->palette();
    barPalette.setColor(QPalette::Window, barPalette.color(QPalette::Button));
    Panel1->setPalette(barPalette);

    QFont captionFont(u"Segoe UI"_s);
    captionFont.setPixelSize(13);
    captionFont.setBold(true);

    for (const ButtonPanelRow &row : ButtonPanels) {
        auto *panel = new QFrame(Panel1);
        panel->setObjectName(QString::fromUtf16(row.panelName));
        panel->setGeometry(row.geometry);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setAutoFillBackground(true);
        QPalette panelPalette = panel->palette();
        panelPalette.setColor(QPalette::Window, QColor::fromRgb(row.colour));
        panel->setPalette(panelPalette);

        auto *button = new QPushButton(QString::fromUtf16(row.caption), panel);
        button->setObjectName(QString::fromUtf16(row.buttonName));
        button->setGeometry(1, 1, row.geometry.width() - 2, row.geometry.height() - 2);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(captionFont);
        QPalette buttonPalette = button->palette();
        buttonPalette.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(buttonPalette);
        connect(button, &QPushButton::clicked, this, [this, button, handler = row.handler] { (this->*handler)(button); });

        if (row.handler == &TFormCor::btnSairClick) {
            pnlBtnSair = panel;
            btnSair = button;
        } else {
            pnlBtnConfirma = panel;
            btnConfirma = button;
        }
    }
}

int TFormCor::HtmlToColor(const QString &Color)
{
    // $AARRGGBB -> $BBGGRR: blue, green and red swap ends, alpha is left out.
    const QString reordered = u"$"_s + Color.mid(7, 2) + Color.mid(5, 2) + Color.mid(3, 2);
    return StrToInt(reordered);
}

QString TFormCor::colorTextOfPicker()
{
    const QString pickerText = colorText(ColorSelect->color().rgba());
    return colorText(static_cast<quint32>(HtmlToColor(pickerText)));
}

void TFormCor::ColorSelectColorChanged(QObject *)
{
    vCor = colorTextOfPicker();
}

void TFormCor::btnConfirmaClick(QObject *)
{
    accept();
}

void TFormCor::btnSairClick(QObject *)
{
    // Closing a modal dialog rejects it, as every other way of closing does.
    close();
}

void TFormCor::keyPressEvent(QKeyEvent *event)
{
    // The dialog has neither a cancel key nor a default button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFormCor::paintEvent(QPaintEvent *)
{
    // The black shows only as the 3-pixel frame around the picker and the bar.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void TFormCor::reject()
{
    done(ModalResult::mrCancel);
}
