#include "uFormPrincipal.h"

#include <QAction>
#include <QActionGroup>
#include <QToolButton>

// The action list, and which handler each action and control runs.

using namespace Qt::StringLiterals;

void TFormPrincipal::buildActions()
{
    Acoes = new QActionGroup(this);
    Acoes->setObjectName(u"Acoes"_s);
    Acoes->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

    struct Row
    {
        QAction **slot;
        QString name;
        QString caption;
        QString hint;
        int image;
        QKeySequence shortcut;
        bool bound; // has a handler and a control; the rest stay disabled
    };
    const Row rows[] = {
        { &Ac_Incluir, u"Ac_Incluir"_s, u"Incluir"_s, u"Incluir"_s, 0, QKeySequence(Qt::Key_F2), false },
        { &Ac_Cancelar, u"Ac_Cancelar"_s, u"Cancelar"_s, u"Cancelar"_s, 2, {}, true },
        { &Ac_Editar, u"Ac_Editar"_s, u"Editar"_s, u"Editar"_s, 1, QKeySequence(Qt::Key_F4), false },
        { &Ac_Visualizar, u"Ac_Visualizar"_s, u"Visualizar"_s, u"Visualizar"_s, 5, QKeySequence(Qt::Key_F5), false },
        { &Ac_Imprimir, u"Ac_Imprimir"_s, u"Imprimir"_s, u"Imprimir"_s, 4, QKeySequence(Qt::Key_F6), false },
        { &Ac_Excluir, u"Ac_Excluir"_s, u"Excluir"_s, u"Excluir"_s, 2, QKeySequence(Qt::Key_F3), false },
        { &Ac_Salvar, u"Ac_Salvar"_s, u"&Salvar"_s, u"Salvar"_s, 11, QKeySequence(Qt::CTRL | Qt::Key_S), true },
        { &Ac_Fechar, u"Ac_Fechar"_s, u"Fechar"_s, u"Fechar"_s, 3, {}, false },
    };
    for (const Row &row : rows) {
        auto *action = new QAction(Acoes);
        *row.slot = action;
        action->setObjectName(row.name);
        action->setText(row.caption);
        // A button shows the icon text; keeping the "&" gives "Salvar" its Alt+S.
        action->setIconText(row.caption);
        action->setToolTip(row.hint);
        action->setIcon(ImgActions.icon(row.image));
        action->setShortcut(row.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        Acoes->addAction(action);
        // An action with no handler runs nothing, by click or by key; it is
        // also placed on no widget, so its key reaches the focused field.
        action->setEnabled(row.bound);
        if (row.bound)
            addAction(action);
    }
}

void TFormPrincipal::connectHandlers()
{
    connect(Ac_Salvar, &QAction::triggered, this, &TFormPrincipal::Ac_SalvarExecute);
    connect(Ac_Cancelar, &QAction::triggered, this, &TFormPrincipal::Ac_CancelarExecute);
    connect(btnFechar, &QToolButton::clicked, this, &TFormPrincipal::btnFecharClick);
}

void TFormPrincipal::connectPageHandlers()
{
    const std::pair<QToolButton *, void (TFormPrincipal::*)()> clicks[] = {
        { btCorEst, &TFormPrincipal::btCorEstClick },
        { btCorTextos, &TFormPrincipal::btCorTextosClick },
        { SpeedButton3, &TFormPrincipal::SpeedButton3Click },
        { SpeedButton1, &TFormPrincipal::SpeedButton1Click },
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QToolButton::clicked, this, handler);
}
