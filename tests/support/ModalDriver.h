#pragma once

// One driver for the modal windows of the window tests: the message window,
// the application's error box and any dialog a test script answers.

#include "GlowButton.h"
#include "uFormMensagem.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

// Runs `act` on the active modal window as soon as the modal loop about to
// start (exec(), ShowMessage) processes its first events; `modal` is null
// when no modal window opened.
inline void whenModal(QObject *context, std::function<void(QWidget *modal)> act)
{
    QTimer::singleShot(0, context, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
}

// The message window's buttons in the order of their captions.
inline QList<TGlowButton *> messageButtons(QWidget *form)
{
    QList<TGlowButton *> buttons = form->findChildren<TGlowButton *>();
    std::sort(buttons.begin(), buttons.end(), [](TGlowButton *a, TGlowButton *b) { return a->Tag() < b->Tag(); });
    return buttons;
}

// One modal window as the user saw it.
struct Seen
{
    QString kind; // "FormMensagem", "ErrorBox", "FormSenha", "FormCor" or a class name
    QString title;
    QString text;
    QStringList buttons;
};

using Step = std::function<void(QWidget *modal, QList<Seen> &seen)>;

// Answers the modal windows that open from now on, one step per window, in
// order. A window no step expects is noted and closed, so a fault cannot hang
// the test in a modal loop. It polls every 5 ms because a modal window runs
// its own event loop: nothing returns to the test while one is open.
class ModalDriver final : public QObject
{
public:
    explicit ModalDriver(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start(5);
    }

    bool done() const { return m_next == m_steps.size(); }
    QList<Seen> seen;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        if (m_next >= m_steps.size()) {
            seen << Seen{ u"unexpected "_s + QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
            modal->close();
            return;
        }
        // Run from its own timer event: a step that opens a modal loop must
        // leave this timer free to see the next window.
        QTimer::singleShot(0, this, [this, step = m_steps[m_next++], window = QPointer<QWidget>(modal)] {
            if (window)
                step(window, seen);
        });
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Reads the message window, then presses the button with `caption`; an empty
// caption closes the window without a button.
inline Step message(const QString &caption)
{
    return [caption](QWidget *modal, QList<Seen> &seen) {
        auto *form = qobject_cast<TFormMensagem *>(modal);
        if (!form || form->objectName() != u"FormMensagem") {
            seen << Seen{ QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
            modal->close();
            return;
        }
        Seen s{ u"FormMensagem"_s, form->findChild<QLabel *>(u"LabelTitulo"_s)->text(),
            form->findChild<QPlainTextEdit *>(u"MemoMensagem"_s)->toPlainText(), {} };
        TGlowButton *pressed = nullptr;
        for (TGlowButton *button : messageButtons(form)) {
            s.buttons << button->text();
            if (button->text() == caption)
                pressed = button;
        }
        seen << s;
        if (pressed)
            pressed->click();
        else
            form->close();
    };
}

inline Step errorBox()
{
    return [](QWidget *modal, QList<Seen> &seen) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || box->objectName() != u"ErrorBox") {
            seen << Seen{ QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
            modal->close();
            return;
        }
        seen << Seen{ u"ErrorBox"_s, box->windowTitle(), box->text(), { box->button(QMessageBox::Ok)->text() } };
        box->button(QMessageBox::Ok)->click();
    };
}
