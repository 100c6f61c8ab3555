/*
 * Gives each QComboBox an accessibility interface whose name is the control's accessible name when
 * it has one, and whose value is the shown text: the edit text for an editable list, the current
 * item otherwise. The factory answers only for widget objects whose class name is QComboBox.
 * installComboBoxAccessibility registers that factory with QAccessible through a function-local
 * static, so only the first call registers it. The interface's children are the popup's item view
 * at index 0 and, for an editable list, its line edit at index 1. The show-menu and press actions
 * toggle the popup.
 */
#include "ComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Children as Qt's own combo box interface has them: the item list, then
// the typing part of an editable list.
class ComboBoxAccessible final : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // Lists currentIndexChanged(int) among the signals that QAccessibleWidget reports as
        // controlling this widget.
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // A list without a caption keeps Qt's name: the selected text.
            if (!combo()->accessibleName().isEmpty())
                return combo()->accessibleName();
            // The recursion goes one step only, since the Value case never asks for Name.
            return text(QAccessible::Value);
        case QAccessible::Value:
            // In an editable list the line edit holds whatever was typed, which may match no item;
            // a non-editable list with no current item gives an empty currentText.
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Agrees with child(): index 1 exists only while the list is editable.
    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        // Index 0 is the popup's item view, whether or not the popup is showing.
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    // Mirrors child(): the view maps to 0, and the line edit maps to 1 only while the list is
    // editable; null or any other object gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    // x and y are global screen coordinates, so they are mapped into the line edit before testing
    // whether they fall on the typing part.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (combo()->isEditable()
            && combo()->lineEdit()->rect().contains(combo()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Follows the popup view's visibility, so the state changes as showPopup and hidePopup
        // run.
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        // This interface's own two actions come ahead of those QAccessibleWidget offers.
        return QStringList{ showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // Both actions toggle the popup: a visible popup is hidden, a hidden one is shown.
        if (actionName == showMenuAction() || actionName == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    // The constructor only accepts a QComboBox, so the wrapped widget is always one.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// Returning null for any other class name, or for a null or non-widget object, leaves those
// objects to other factories.
QAccessibleInterface *comboBoxFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    return new ComboBoxAccessible(static_cast<QComboBox *>(object));
}

} // namespace

void installComboBoxAccessibility()
{
    // The lambda runs on the first call only, under the static's thread-safe initialisation, so
    // QAccessible gets the factory once however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    // The flag exists only to carry the one-time initialisation.
    Q_UNUSED(installed);
}
