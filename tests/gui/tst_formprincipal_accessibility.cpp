/*
 * Checks what QAccessible reports for the main window's fields: each field's role, its name taken
 * from its caption, and its value. For a combo box the value is the selected item, and its
 * children are its list and, if it is editable, its typing part. Each test asks
 * FormPrincipalFixture::shownWindow for the window and looks controls up by object name.
 */
#include "FormPrincipalFixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// What a screen reader hears for the fields of the main window: each one is
// named by its caption, a list's selected item is its value.
class TestFormPrincipalAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreNamedByTheirCaptions_data();
    void fieldsAreNamedByTheirCaptions();
    void typingPartOfTheEditableList();
};

void TestFormPrincipalAccessibility::fieldsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    // Only combo boxes use the index; for a text field -1 leaves its current text, which the
    // expected value says is empty.
    QTest::addColumn<int>("selected"); // -1: leave the field as it is
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("role");

    QTest::newRow("printer model") << u"cbxImpAcbr"_s << 1 << u"Modelo"_s << u"ppEscPosEpson"_s
                                   << int(QAccessible::ComboBox);
    QTest::newRow("receipt layout") << u"cbxTipoImp"_s << 1 << u"Impressão NFCE"_s << u"REDUZIDA"_s
                                    << int(QAccessible::ComboBox);
    QTest::newRow("a text field") << u"EditPortaAcbr"_s << -1 << u"Porta"_s << QString()
                                  << int(QAccessible::EditableText);
}

void TestFormPrincipalAccessibility::fieldsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(int, selected);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, role);

    const auto form = FormPrincipalFixture::shownWindow();
    QWidget *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The selection is changed before the interface is queried, so the reported value reflects the
    // new item.
    if (auto *list = qobject_cast<QComboBox *>(widget); list && selected >= 0)
        list->setCurrentIndex(selected);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    // Roles are compared as ints because the data column stores them as int.
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
}

void TestFormPrincipalAccessibility::typingPartOfTheEditableList()
{
    const auto form = FormPrincipalFixture::shownWindow();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form->cbxTipoImp);
    QVERIFY(list);
    // The item list first, then the typing part, as Qt's own lists have them.
    QCOMPARE(list->childCount(), 2);
    QAccessibleInterface *typing = list->child(1);
    QVERIFY(typing);
    // The typing part's accessible object is the combo box's own line edit, not a separate widget.
    QCOMPARE(typing->object(), form->cbxTipoImp->lineEdit());
    QCOMPARE(list->indexOfChild(typing), 1);
    QCOMPARE(typing->text(QAccessible::Name), u"Impressão NFCE"_s);
    // The first child is the popup's item view, cast to QObject so both sides of the comparison
    // have the same type.
    QCOMPARE(list->child(0)->object(), static_cast<QObject *>(form->cbxTipoImp->view()));

    QAccessibleInterface *models = QAccessible::queryAccessibleInterface(form->cbxImpAcbr);
    // cbxImpAcbr reports one child only, its list, because it has no typing part.
    QCOMPARE(models->childCount(), 1);
}

QTEST_MAIN(TestFormPrincipalAccessibility)
#include "tst_formprincipal_accessibility.moc"
