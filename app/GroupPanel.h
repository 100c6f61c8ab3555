#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <variant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class TDockLayout;
class TPanel;

// A group of fields, as every page of the window shows them: a borderless
// panel docked to the top of its page, a title, a separator line under it and
// the fields at fixed places. One row of a table per field.
namespace GroupPanel {

// The control a field is built as.
enum class FieldControl : quint8 {
    Edit,
    PasswordEdit,
    DropDownList,
    EditableCombo,
    CheckBox,
    FramedButton,
    PictureButton
};

// The member that receives the built control; its type has to match the kind.
using Slot = std::variant<QLineEdit **, QComboBox **, QCheckBox **, QToolButton **>;

struct Field
{
    Slot slot;
    QString name;
    FieldControl kind;
    QRect geometry; // in the group
    int focus = 0; // place in the group's focus order; 0: never focused
    QString text = {}; // initial text; caption of a check box or button; picture of a picture button
    QString caption = {}; // caption label above the field, its buddy and accessible name
    QPoint captionAt = {};
    QStringList items = {};
    bool checked = false;
    QString hint = {};
    int tahomaPixels = 0; // a button's own font size; 0: the page font
    QSize pictureSize = {};
};

struct Group
{
    TPanel **slot;
    QString name;
    QString title;
    int height;
    QList<Field> fields;
};

// Builds the group inside `page`, docked to the top through `docks`, and
// returns its focusable fields in the group's focus order.
QList<QWidget *> build(QWidget *page, TDockLayout *docks, const Group &group);

} // namespace GroupPanel
