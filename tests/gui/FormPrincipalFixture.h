#pragma once

// Helpers shared by the main window's GUI tests.

#include "Fonts.h"
#include "PageControl.h"
#include "uFormPrincipal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace FormPrincipalFixture {

// A main window on screen and active, as a user meets it before the
// configuration is loaded.
inline std::unique_ptr<TFormPrincipal> shownWindow()
{
    installFontSubstitutes();
    auto form = std::make_unique<TFormPrincipal>(QDir::tempPath(), [] { return QDate(2024, 1, 15); });
    // Neither the load nor the password dialog: the window as designed.
    form->runFormShowOnFirstShow = false;
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
    return form;
}

// Lays out a page that has just become visible (hidden pages are laid out
// only when shown).
inline void showPage(TFormPrincipal *form, QWidget *page)
{
    form->pcPrincipal->setActivePage(page);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline QWidget *pageNamed(TFormPrincipal *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

// The named widgets the user can see now; Qt's own inner parts are left out.
inline QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> result;
    const auto all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(window))
            continue;
        result.append(w);
    }
    return result;
}

// Sibling controls that cover each other: the design has none.
inline QStringList overlaps(QWidget *window)
{
    QStringList found;
    const QList<QWidget *> controls = shownControls(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls.at(i);
            QWidget *b = controls.at(j);
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                found << a->objectName() + QLatin1Char('/') + b->objectName();
        }
    }
    return found;
}

inline QString stripMnemonic(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Why a control's caption or text does not fit it with the font it really
// uses; empty when it fits.
inline QString misfit(QWidget *w)
{
    const QFontMetrics fm(w->font(), w);
    auto report = [w](const QString &text, int need, int room) {
        return need <= room ? QString()
                            : u"%1: \"%2\" needs %3 px, has %4"_s.arg(w->objectName(), text).arg(need).arg(room);
    };
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty())
            return {};
        const QRect room = label->contentsRect();
        QString why = report(label->text(), fm.horizontalAdvance(label->text()), room.width());
        return why.isEmpty() ? report(label->text(), fm.height(), room.height()) : why;
    }
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        const QRect room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, check);
        QString why = report(check->text(), fm.horizontalAdvance(check->text()), room.width());
        return why.isEmpty() ? report(check->text(), fm.height(), check->height()) : why;
    }
    if (auto *button = qobject_cast<QToolButton *>(w)) {
        const QString text = stripMnemonic(button->text());
        if (text.isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            const QSize icon = button->iconSize();
            return report(u"picture"_s, qMax(icon.width(), icon.height()), qMin(button->width(), button->height()));
        }
        QString why = report(text, fm.horizontalAdvance(text) + 2, button->width());
        const int iconHeight
            = button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? button->iconSize().height() : 0;
        return why.isEmpty() ? report(text, iconHeight + fm.height(), button->height()) : why;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->parentWidget() && qobject_cast<QComboBox *>(edit->parentWidget()))
            return {};
        // The frame and the edit's text margins take 3 px each side.
        QString why = report(edit->displayText(), fm.horizontalAdvance(edit->displayText()), edit->width() - 6);
        return why.isEmpty() ? report(edit->displayText(), fm.height(), edit->height() - 4) : why;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect room
            = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        QStringList texts{ combo->currentText() };
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        for (const QString &text : std::as_const(texts)) {
            const QString why = report(text, fm.horizontalAdvance(text), room.width());
            if (!why.isEmpty())
                return why;
        }
        return report(combo->currentText(), fm.height(), room.height());
    }
    if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        const QFontMetrics tabFm(tabs->font(), tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            // Picture and caption share the tab: 36 px up to the caption.
            const QString why = report(
                tabs->tabText(i), 36 + tabFm.horizontalAdvance(tabs->tabText(i)) + 4, tabs->tabRect(i).width());
            if (!why.isEmpty())
                return why;
        }
    }
    return {};
}

inline QStringList misfits(QWidget *window)
{
    QStringList found;
    for (QWidget *w : shownControls(window)) {
        const QString why = misfit(w);
        if (!why.isEmpty())
            found << why;
    }
    return found;
}

} // namespace FormPrincipalFixture
