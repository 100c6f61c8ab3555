/*
 * Builds one field group. A TPanel is docked to the top of the page through the page's
 * TDockLayout, and a title and a silver line are docked inside it. Each field is made from its
 * table row and placed at fixed geometry. The panel and every control are stored through their
 * rows' slot pointers into the caller's members. A field with a caption gets a label whose buddy
 * is the field and whose text becomes the field's accessible name. The returned list holds the
 * focusable fields sorted by focus rank.
 */
#include "GroupPanel.h"

#include "ControlSlot.h"
#include "Controls.h"
#include "DesignFont.h"
#include "DockLayout.h"
#include "Panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <map>

using namespace Qt::StringLiterals;

namespace GroupPanel {

namespace {

QWidget *makeField(QWidget *group, const Field &f)
{
    // For a picture button the row's text is the picture name, not a caption.
    switch (f.kind) {
    case FieldControl::Edit:
        return Controls::edit(group, f.name, f.text);
    case FieldControl::PasswordEdit:
        return Controls::edit(group, f.name, f.text, true);
    case FieldControl::DropDownList:
        return Controls::dropDownList(group, f.name, f.items);
    case FieldControl::EditableCombo:
        return Controls::editableCombo(group, f.name, f.text, f.items);
    case FieldControl::CheckBox:
        return Controls::checkBox(group, f.name, f.text, f.checked);
    case FieldControl::FramedButton:
        return Controls::framedButton(group, f.name, f.text, f.hint);
    case FieldControl::PictureButton:
        return Controls::pictureButton(group, f.name, f.text, f.pictureSize, f.hint);
    }
    return nullptr;
}

bool isButton(FieldControl kind)
{
    return kind == FieldControl::FramedButton || kind == FieldControl::PictureButton;
}

QString captionName(const QString &field)
{
    // For example, field "edServer" gives "labEdServer".
    return u"lab"_s + field.left(1).toUpper() + field.mid(1);
}

} // namespace

QList<QWidget *> build(QWidget *page, TDockLayout *docks, const Group &group)
{
    auto *panel = new TPanel(group.name, page);
    *group.slot = panel;
    // Groups on the same page stack downward from the top, in the order build is called.
    docks->addDocked(panel, TDockLayout::Dock::Top, {}, group.height);

    auto *inside = new TDockLayout(panel);
    QLabel *title = Controls::label(panel, group.name + u"Titulo"_s, group.title);
    title->setFont(designFont(u"Segoe UI"_s, 13, true, true));
    inside->addDocked(title, TDockLayout::Dock::Top, { 20, 5, 20, 1 }, 17);
    auto *line = new TPanel(group.name + u"Linha"_s, panel, clSilver);
    inside->addDocked(line, TDockLayout::Dock::Top, { 15, 0, 15, 0 }, 2);

    // A multimap keeps fields that share a focus rank, in insertion order, so duplicates all stay
    // in the focus list.
    std::multimap<int, QWidget *> focusable;
    for (const Field &f : group.fields) {
        QWidget *w = makeField(panel, f);
        w->setGeometry(f.geometry);
        // Buttons keep the page font unless the row sets tahomaPixels; every other field uses MS
        // Sans Serif at 13 px.
        if (isButton(f.kind)) {
            if (f.tahomaPixels > 0)
                w->setFont(designFont(u"Tahoma"_s, f.tahomaPixels));
        } else {
            w->setFont(designFont(u"MS Sans Serif"_s, 13));
        }
        if (!f.caption.isEmpty()) {
            QLabel *caption = Controls::label(panel, captionName(f.name), f.caption);
            caption->setFont(designFont(u"MS Sans Serif"_s, 11));
            caption->move(f.captionAt);
            // The caption is placed by point only, so it is sized to its own text.
            caption->resize(caption->sizeHint());
            caption->setBuddy(w);
            w->setAccessibleName(f.caption);
            // The typing part of an editable list is announced by the caption too.
            if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
                combo->lineEdit()->setAccessibleName(f.caption);
        } else if (f.kind == FieldControl::CheckBox) {
            w->setAccessibleName(f.text); // a check box is captioned by its own text
        }
        storeControl(f.slot, w);
        // Focus 0 removes the field from keyboard focus altogether.
        if (f.focus > 0)
            focusable.emplace(f.focus, w);
        else
            w->setFocusPolicy(Qt::NoFocus);
    }

    QList<QWidget *> order;
    // Walking the multimap yields the fields in ascending rank.
    for (const auto &[rank, w] : focusable)
        order.append(w);
    return order;
}

} // namespace GroupPanel
