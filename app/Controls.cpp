#include "Controls.h"

#include "Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace Controls {

namespace {

QToolButton *button(QWidget *parent, const QString &name, const QString &caption, const QString &hint, bool flat)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(flat);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

QToolButton *flatButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    return button(parent, name, caption, hint, true);
}

QToolButton *framedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    return button(parent, name, caption, hint, false);
}

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &picture, const QSize &pictureSize,
                           const QString &hint)
{
    QToolButton *b = button(parent, name, {}, hint, true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(pictureIcon(picture));
    b->setIconSize(pictureSize);
    // Without a caption the hint is the only thing a screen reader could say.
    b->setAccessibleName(hint);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, bool password)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    if (password) {
        e->setEchoMode(QLineEdit::Password);
        // The styles' own mask character is a bullet; the designs show "*".
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    return e;
}

QComboBox *dropDownList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QComboBox *editableCombo(QWidget *parent, const QString &name, const QString &text, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setInsertPolicy(QComboBox::NoInsert);
    // A case-blind completer would turn a typed "normal" into the item
    // "NORMAL" when editing ends; the stored text must be what was typed.
    c->completer()->setCaseSensitivity(Qt::CaseSensitive);
    c->setEditText(text);
    return c;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, bool checked)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Captions are never rich text; saying so spares the guess on every change.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace Controls
