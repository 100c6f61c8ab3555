#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The kinds of control the window designs are made of, each with the
// behaviour the designs expect of it. Every control gets its name as
// objectName.
namespace Controls {

// Drawn without a frame until the pointer is over it; never takes the focus.
QToolButton *flatButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {});

// Always drawn with a raised frame; never takes the focus either.
QToolButton *framedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {});

// A flat button with a picture and no caption.
QToolButton *pictureButton(
    QWidget *parent, const QString &name, const QString &picture, const QSize &pictureSize, const QString &hint);

// A single-line edit; a password edit shows one "*" for each character.
QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, bool password = false);

// Makes an edit a password edit that shows one "*" for each character.
void showStars(QLineEdit *edit);

// Accepts only one of its items; nothing is selected until one is set.
QComboBox *dropDownList(QWidget *parent, const QString &name, const QStringList &items);

// Keeps whatever text is typed, exactly as typed; the items only help.
QComboBox *editableCombo(QWidget *parent, const QString &name, const QString &text, const QStringList &items);

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, bool checked);

// Static text, as wide as its text.
QLabel *label(QWidget *parent, const QString &name, const QString &text);

} // namespace Controls
