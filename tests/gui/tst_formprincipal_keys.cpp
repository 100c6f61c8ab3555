/*
 * Checks the main configuration window's keyboard behaviour: the Tab order on each page, the save
 * shortcuts, function keys that must do nothing, page switching with Ctrl+Tab and how the two
 * combo boxes take typed input. Each test gets a fresh window from the fixture in init, and
 * cleanup destroys it. init disconnects the window's own handlers from every action in Acoes, so a
 * test sees only whether an action fires, through QSignalSpy, and not what the action does.
 * focusField puts the focus on a named field of a page, and focusName reads back which named
 * widget holds the focus.
 */
#include "FormPrincipalFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace FormPrincipalFixture;

class TestFormPrincipalKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tabOrder_data();
    void tabOrder();
    void saveShortcutFromAnyField_data();
    void saveShortcutFromAnyField();
    void functionKeysRunNothing();
    void buttonsRunTheirActions();
    void switchPagesWithCtrlTab_data();
    void switchPagesWithCtrlTab();
    void editableComboKeepsTypedText_data();
    void editableComboKeepsTypedText();
    void dropDownListTakesOnlyItems();

private:
    // Names the widget as the design does: an editable combo box's inner
    // edit is the combo box.
    static QString focusName();
    // Shows the page first so the field can be seen and take the focus, then waits until focusName
    // reports the field itself.
    void focusField(const QString &page, const QString &field);

    // The window under test. It is created again for each test function and data row, and released
    // in cleanup.
    std::unique_ptr<TFormPrincipal> m_form;
};

void TestFormPrincipalKeys::init()
{
    m_form = shownWindow();
    // The handlers belong to the window's behaviour; here only the actions
    // and their keys are watched.
    for (QAction *action : m_form->Acoes->actions())
        QObject::disconnect(action, &QAction::triggered, m_form.get(), nullptr);
}

void TestFormPrincipalKeys::cleanup()
{
    m_form.reset();
    // Releasing the window must leave no top-level widget behind, since one left over would carry
    // state into the next test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QString TestFormPrincipalKeys::focusName()
{
    QWidget *w = QApplication::focusWidget();
    // Climbs from the focus widget past unnamed widgets and Qt's own "qt_" children until it
    // reaches a widget with a design name. Returns an empty string when nothing named holds the
    // focus.
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

void TestFormPrincipalKeys::focusField(const QString &page, const QString &field)
{
    showPage(m_form.get(), pageNamed(m_form.get(), page));
    auto *w = m_form->findChild<QWidget *>(field);
    QVERIFY2(w, qPrintable(field));
    w->setFocus(Qt::TabFocusReason);
    // Polled, because the focus change can reach the widget through the event loop.
    QTRY_COMPARE(focusName(), field);
}

void TestFormPrincipalKeys::tabOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");

    // Each row lists the fields in the order Tab must visit them; the inline comments mark the
    // group box each run of fields sits in.
    QTest::newRow("PDV") << u"tabPDV"_s
                         << QStringList{ // "Parametros"
                                u"chkEncAbast"_s, u"chkNaoFiscal"_s, u"chkAutoPosto"_s, u"chkAtacado"_s,
                                u"chkEncTotBruto"_s,
                                // "Impressora"
                                u"cbxImpAcbr"_s, u"EditPortaAcbr"_s, u"EditMargemImp"_s, u"chkCortarPapel"_s,
                                u"chkImpGenerica"_s, u"cbxTipoImp"_s, u"chkImpLogo"_s, u"EditEspacoLinha"_s,
                                u"EditEspacoCupom"_s,
                                // "Visual"
                                u"EditCorEst"_s, u"EditCorTextos"_s, u"EditLogo"_s, u"EditLogoEst"_s
                            };
    QTest::newRow("API") << u"tabAPI"_s
                         << QStringList{ u"edServer"_s, u"edPortaBD"_s, u"edUserNameBD"_s, u"edPasswordBD"_s };
    QTest::newRow("Data Base") << u"tabDataBase"_s
                               << QStringList{ u"editServerDB"_s, u"EditPortaDB"_s, u"EditUserDB"_s, u"EditSenhaDB"_s,
                                      u"edBD"_s };
}

void TestFormPrincipalKeys::tabOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);

    // Only the PDV row checks the opening focus, because the window opens on tabPDV.
    if (page == QLatin1String("tabPDV")) {
        // The window opens with the focus on the first field of the order.
        QCOMPARE(focusName(), order.constFirst());
    }
    focusField(page, order.constFirst());
    // With n fields, n presses of Tab give n + 1 names that must end back on the first field. For
    // example, the API row visits edServer, edPortaBD, edUserNameBD, edPasswordBD, edServer.
    QStringList visited{ focusName() };
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    // Once round, then back at the start: no button, tab or other page between.
    QCOMPARE(visited, order + QStringList{ order.constFirst() });

    // After the full round the focus is on the first field again. Each Shift+Tab is prepended, so
    // walking backwards rebuilds the same forward list, and the same expected value applies.
    QStringList back{ focusName() };
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(focusName());
    }
    QCOMPARE(back, order + QStringList{ order.constFirst() });
}

void TestFormPrincipalKeys::saveShortcutFromAnyField_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QKeyCombination>("key");

    // Each field gives two rows, Ctrl+S and Alt+S, which makes 12 rows. The fields cover a check
    // box, both combo boxes and line edits on all three pages.
    const std::pair<const char *, const char *> fields[] = {
        { "tabPDV", "chkEncAbast" },
        { "tabPDV", "cbxImpAcbr" },
        { "tabPDV", "cbxTipoImp" },
        { "tabPDV", "EditLogoEst" },
        { "tabAPI", "edPasswordBD" },
        { "tabDataBase", "edBD" },
    };
    for (const auto &[page, field] : fields) {
        QTest::addRow("Ctrl+S in %s", field) << QString::fromLatin1(page) << QString::fromLatin1(field)
                                             << QKeyCombination(Qt::ControlModifier, Qt::Key_S);
        QTest::addRow("Alt+S in %s", field)
            << QString::fromLatin1(page) << QString::fromLatin1(field) << QKeyCombination(Qt::AltModifier, Qt::Key_S);
    }
}

void TestFormPrincipalKeys::saveShortcutFromAnyField()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QKeyCombination, key);

    focusField(page, field);
    QSignalSpy saved(m_form->Ac_Salvar, &QAction::triggered);
    QSignalSpy cancelled(m_form->Ac_Cancelar, &QAction::triggered);
    // The key goes to the focused field, so the field's own key handling runs first. Save must
    // fire exactly once and Cancel never.
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(cancelled.count(), 0);
}

void TestFormPrincipalKeys::functionKeysRunNothing()
{
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    for (QAction *action : m_form->Acoes->actions())
        spies.emplace_back(action->objectName(), std::make_unique<QSignalSpy>(action, &QAction::triggered));
    // Exactly 8 actions are expected in Acoes, so an added action fails this count until the test
    // accounts for it.
    QCOMPARE(spies.size(), 8u);

    // A line edit, a drop-down list and a check box each receive F2 to F6. No action may fire, and
    // the window must still be shown at the end.
    for (const char *field : { "EditPortaAcbr", "cbxImpAcbr", "chkAtacado" }) {
        focusField(u"tabPDV"_s, QString::fromLatin1(field));
        for (Qt::Key key : { Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6 })
            QTest::keyClick(QApplication::focusWidget(), key);
    }
    for (const auto &[name, spy] : spies)
        QVERIFY2(spy->isEmpty(), qPrintable(name));
    QVERIFY(m_form->isVisible());
}

void TestFormPrincipalKeys::buttonsRunTheirActions()
{
    QSignalSpy saved(m_form->Ac_Salvar, &QAction::triggered);
    QSignalSpy cancelled(m_form->Ac_Cancelar, &QAction::triggered);
    // Each count is checked after each click, so a button that triggered both actions, or the
    // wrong one, fails at once.
    QTest::mouseClick(m_form->SpeedButton19, Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(cancelled.count(), 0);
    QTest::mouseClick(m_form->SpeedButton18, Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(saved.count(), 1);
    // A click on a flat button leaves the focus where it was.
    QCOMPARE(focusName(), u"chkEncAbast"_s);
}

void TestFormPrincipalKeys::switchPagesWithCtrlTab_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QStringList>("pages");

    // Three presses make one full cycle. Forward from PDV goes to API, then Data Base, then wraps
    // back to PDV; backward wraps the other way.
    const QStringList forward{ u"tabAPI"_s, u"tabDataBase"_s, u"tabPDV"_s };
    const QStringList backward{ u"tabDataBase"_s, u"tabAPI"_s, u"tabPDV"_s };
    // Covers a line edit, a drop-down list, an editable combo box and a check box, so no kind of
    // field may keep Ctrl+Tab for itself.
    for (const char *field : { "EditMargemImp", "cbxImpAcbr", "cbxTipoImp", "chkEncAbast" }) {
        QTest::addRow("Ctrl+Tab from %s", field)
            << QString::fromLatin1(field) << QKeyCombination(Qt::ControlModifier, Qt::Key_Tab) << forward;
        QTest::addRow("Ctrl+Shift+Tab from %s", field)
            << QString::fromLatin1(field) << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab)
            << backward;
        // What X11 sends for Shift+Tab.
        QTest::addRow("Ctrl+Shift+Backtab from %s", field)
            << QString::fromLatin1(field) << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab)
            << backward;
    }
}

void TestFormPrincipalKeys::switchPagesWithCtrlTab()
{
    QFETCH(QString, field);
    QFETCH(QKeyCombination, key);
    QFETCH(QStringList, pages);

    focusField(u"tabPDV"_s, field);
    for (const QString &page : std::as_const(pages)) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCOMPARE(m_form->pcPrincipal->activePage()->objectName(), page);
        // The focus follows onto the page shown.
        QVERIFY2(m_form->pcPrincipal->activePage()->isAncestorOf(QApplication::focusWidget()), qPrintable(focusName()));
    }
}

void TestFormPrincipalKeys::editableComboKeepsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    // These rows cover text that is no item, an item's text in another case ("normal" against the
    // item "NORMAL"), and accented letters.
    QTest::newRow("not an item") << u"TERMICA 80"_s;
    QTest::newRow("item in other case") << u"normal"_s;
    QTest::newRow("accents") << u"Impressão"_s;
}

void TestFormPrincipalKeys::editableComboKeepsTypedText()
{
    QFETCH(QString, typed);
    focusField(u"tabPDV"_s, u"cbxTipoImp"_s);
    QComboBox *combo = m_form->cbxTipoImp;
    combo->lineEdit()->selectAll();
    // Each character is sent as text with Key_unknown, so characters without their own key code,
    // such as "ã", still arrive as typed.
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), {});
    // Return must not swap the typed text for a case-insensitive match or insert it as an item.
    // Tab then has to move on to chkImpLogo, the next field in the PDV order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), u"chkImpLogo"_s);
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(combo->count(), 3); // typing adds no item
}

void TestFormPrincipalKeys::dropDownListTakesOnlyItems()
{
    focusField(u"tabPDV"_s, u"cbxImpAcbr"_s);
    QComboBox *list = m_form->cbxImpAcbr;
    QVERIFY(!list->isEditable());
    QVERIFY(!list->lineEdit());
    // Typing picks the first item that starts with what was typed.
    QTest::keyClicks(list, u"ppEscD"_s);
    QCOMPARE(list->currentText(), u"ppEscDaruma"_s);
    QCOMPARE(list->count(), 14);
}

QTEST_MAIN(TestFormPrincipalKeys)
#include "tst_formprincipal_keys.moc"
