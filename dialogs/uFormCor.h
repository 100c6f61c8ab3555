#pragma once

#include <QDialog>
#include <QString>

class TPanel;
class QPushButton;
class TColorPicker;

// The colour dialog: the user picks one of the sales screen's two colours.
// It always opens at opaque red; after "Confirmar" (QDialog::Accepted) the
// caller reads vCor, the colour text ("$" and eight upper-case hexadecimal
// digits) of the colour value $00BBGGRR the terminal paints with.
class TFormCor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormCor)

public:
    explicit TFormCor(QWidget *parent = nullptr);
    ~TFormCor() override;

    // Every way of closing but OK ends the dialog with cancel (2).
    void reject() override;

    // Colour text of the picker's colour in the terminal's layout; "$000000FF"
    // from creation on, then the text of each new colour.
    QString vCor;

    // Reorders a colour text in the picker's layout ($AARRGGBB) into the
    // terminal's colour value ($00BBGGRR); the opacity is dropped. Throws
    // VelmoError when the text is not of that form.
    int HtmlToColor(const QString &Color);

    void ColorSelectColorChanged(QObject *Sender);
    void btnConfirmaClick(QObject *Sender);
    void btnSairClick(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    QString colorTextOfPicker();

    TColorPicker *ColorSelect = nullptr;
    TPanel *Panel1 = nullptr;
    TPanel *pnlBtnSair = nullptr;
    QPushButton *btnSair = nullptr;
    TPanel *pnlBtnConfirma = nullptr;
    QPushButton *btnConfirma = nullptr;
};
