#include "uFormCor.h"

#include "ColorPicker.h"
#include "ColouredButton.h"
#include "DialogGlobals.h"
#include "ModalResult.h"
#include "Panel.h"
#include "StrToInt.h"
#include "WindowCentring.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize FormSize(490, 396);
constexpr QRect ColorSelectRect(3, 3, 484, 342);
constexpr QRect Panel1Rect(3, 345, 484, 48);

// The coloured buttons of the bottom bar, positions within Panel1.
struct ButtonRow
{
    ColouredButtonRow design;
    TPanel *TFormCor::*panel;
    QPushButton *TFormCor::*button;
    void (TFormCor::*handler)(QObject *);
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

    centreOnScreen(this);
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

    Panel1 = new TPanel(u"Panel1"_s, this);
    Panel1->setGeometry(Panel1Rect);
    Panel1->setColor(Panel1->palette().color(QPalette::Button));

    const ButtonRow buttons[] = {
        { { u"pnlBtnSair"_s, u"btnSair"_s, u"Sair"_s, QColor(0xFF, 0x00, 0x00), { 381, 5, 98, 38 }, u"Segoe UI"_s, 13 },
            &TFormCor::pnlBtnSair, &TFormCor::btnSair, &TFormCor::btnSairClick },
        { { u"pnlBtnConfirma"_s, u"btnConfirma"_s, u"Confirmar"_s, QColor(0x00, 0x80, 0x00), { 273, 5, 98, 38 },
              u"Segoe UI"_s, 13 },
            &TFormCor::pnlBtnConfirma, &TFormCor::btnConfirma, &TFormCor::btnConfirmaClick },
    };
    for (const ButtonRow &row : buttons) {
        const ColouredButton made = colouredButton(Panel1, row.design);
        QPushButton *button = made.button;
        this->*row.panel = made.panel;
        this->*row.button = button;
        connect(
            button, &QPushButton::clicked, this, [this, button, handler = row.handler] { (this->*handler)(button); });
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
