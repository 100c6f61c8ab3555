#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QChar;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The access password dialog that guards the editor. It accepts only the
// daily access password, derived from the date at the moment of each check;
// exec() gives ModalResult::mrOk (1) for the right password and
// ModalResult::mrCancel (2) for "X" or any other way of closing.
class TFormSenha final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormSenha)

public:
    // today gives the local date each check uses; tests pass a fixed one.
    explicit TFormSenha(QWidget *parent = nullptr, std::function<QDate()> today = &QDate::currentDate);
    ~TFormSenha() override;

    // Every way of closing but OK ends the dialog with cancel (2).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void btnOkClick();
    void EditSenhaKeyPress(QObject *Sender, QChar &Key);
    void btnFecharClick();

    std::function<QDate()> m_today;

    QWidget *Panel3 = nullptr;
    QWidget *Panel4 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel5 = nullptr;
    QPushButton *btnFechar = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EditSenha = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *PanelBtnOk = nullptr;
    QPushButton *btnOk = nullptr;
    QLabel *Label2 = nullptr;
};
