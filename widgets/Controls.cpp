#include "Controls.h"

#include "DesignPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QToolButton>

namespace Controls {

namespace {

// The styles' own mask character is a bullet; the designs show "*". One
// instance serves every password edit and lives as long as the application,
// so it outlives every edit that uses it.
class PasswordStarStyle final : public QProxyStyle
{
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *passwordStarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new PasswordStarStyle;
        style->setParent(qApp);
    }
    return style;
}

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

QToolButton *pictureButton(
    QWidget *parent, const QString &name, const QString &picture, const QSize &pictureSize, const QString &hint)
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
    if (password)
        showStars(e);
    return e;
}

void showStars(QLineEdit *edit)
{
    edit->setStyle(passwordStarStyle());
    edit->setEchoMode(QLineEdit::Password);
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
