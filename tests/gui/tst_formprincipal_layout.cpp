/*
 * Checks the main window against its design: each widget's place and size in window coordinates,
 * the page tabs, that no control overlaps another or cuts off its text, initial property values,
 * fonts, colours, password masking, accessible names and the PDV page's scroll area. The last test
 * builds a second window whose pages appear only after its first paint, and compares it control by
 * control with a window built whole. init takes a fresh window from the fixture, and cleanup
 * destroys it and requires that no top-level widget remains. Most tests are data-driven: each row
 * names a widget by object name with its expected values, so a failure message carries the
 * widget's name.
 */
#include "FormPrincipalFixture.h"

#include "BuildSettings.h"
#include "Panel.h"
#include "PictureBox.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace FormPrincipalFixture;

class TestFormPrincipalLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void pageTabs();
    void noOverlapAndEveryTextFits_data();
    void noOverlapAndEveryTextFits();
    void initialState_data();
    void initialState();
    void printerModelsAfterCreation();
    void hintsOnlyWhereListed();
    void fonts_data();
    void fonts();
    void colours_data();
    void colours();
    void passwordsMasked();
    void accessibleNames();
    void pdvPageNeedsNoScrollBar();
    void pagesBuiltAfterTheFirstPaintLookTheSame();

private:
    // The window under test. It is rebuilt for each test function and data row, and released in
    // cleanup.
    std::unique_ptr<TFormPrincipal> m_form;
};

void TestFormPrincipalLayout::init()
{
    m_form = shownWindow();
}

void TestFormPrincipalLayout::cleanup()
{
    m_form.reset();
    // No top-level widget may outlive the window, or it would leak into the next test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestFormPrincipalLayout::geometry_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected"); // window coordinates; width or height -1: the text decides

    struct Row
    {
        const char *page;
        const char *name;
        QRect rect;
    };
    // The PDV groups are stacked with no gap between them. Panel4 starts at y 38 and is 123 high,
    // so Panel5 starts at 161; Panel5 is 67 high, so Panel7 starts at 228. Panel7 is 232 high and
    // ends at 460, above Panel2, which starts at 465.
    const Row rows[] = {
        { "tabPDV", "Panel1", { 0, 0, 750, 531 } },
        { "tabPDV", "pnlTopo", { 3, 3, 744, 30 } },
        { "tabPDV", "Panel3", { 3, 33, 744, 495 } },
        { "tabPDV", "pcPrincipal", { 6, 38, 741, 427 } },
        { "tabPDV", "Panel2", { 3, 465, 741, 60 } },
        { "tabPDV", "Image1", { 13, 6, 23, 24 } },
        { "tabPDV", "LabelTitulo", { 44, 6, -1, 24 } },
        { "tabPDV", "btnFechar", { 712, 5, 30, 25 } },
        { "tabPDV", "SpeedButton19", { 585, 468, 75, 54 } },
        { "tabPDV", "SpeedButton18", { 666, 468, 75, 54 } },
        { "tabPDV", "tabPDV", { 137, 38, 610, 427 } },
        { "tabPDV", "ScrollBox1", { 137, 38, 610, 427 } },
        { "tabPDV", "Panel4", { 137, 38, 610, 123 } },
        { "tabPDV", "Panel4Titulo", { 157, 43, 570, 17 } },
        { "tabPDV", "Panel4Linha", { 152, 61, 580, 2 } },
        { "tabPDV", "labCbxImpAcbr", { 152, 66, -1, -1 } },
        { "tabPDV", "cbxImpAcbr", { 152, 85, 158, 24 } },
        { "tabPDV", "EditMargemImp", { 316, 85, 52, 24 } },
        { "tabPDV", "EditEspacoLinha", { 374, 85, 52, 24 } },
        { "tabPDV", "EditEspacoCupom", { 432, 85, 52, 24 } },
        { "tabPDV", "labEditPortaAcbr", { 152, 115, -1, -1 } },
        { "tabPDV", "EditPortaAcbr", { 152, 134, 256, 24 } },
        { "tabPDV", "labCbxTipoImp", { 414, 115, -1, -1 } },
        { "tabPDV", "cbxTipoImp", { 414, 134, 108, 24 } },
        { "tabPDV", "chkCortarPapel", { 528, 99, 129, 19 } },
        { "tabPDV", "chkImpLogo", { 528, 119, 129, 19 } },
        { "tabPDV", "chkImpGenerica", { 528, 139, 129, 19 } },
        { "tabPDV", "Panel5", { 137, 161, 610, 67 } },
        { "tabPDV", "Panel5Titulo", { 157, 166, 570, 17 } },
        { "tabPDV", "Panel5Linha", { 152, 184, 580, 2 } },
        { "tabPDV", "chkEncAbast", { 152, 189, 165, 17 } },
        { "tabPDV", "chkNaoFiscal", { 152, 209, 124, 17 } },
        { "tabPDV", "chkAutoPosto", { 323, 189, 190, 17 } },
        { "tabPDV", "chkAtacado", { 323, 209, 97, 17 } },
        { "tabPDV", "chkEncTotBruto", { 519, 189, 129, 17 } },
        { "tabPDV", "Panel7", { 137, 228, 610, 232 } },
        { "tabPDV", "Panel7Titulo", { 157, 233, 570, 17 } },
        { "tabPDV", "Panel7Linha", { 152, 251, 580, 2 } },
        { "tabPDV", "labEditCorEst", { 152, 256, -1, -1 } },
        { "tabPDV", "EditCorEst", { 152, 275, 121, 24 } },
        { "tabPDV", "btCorEst", { 279, 278, 49, 21 } },
        { "tabPDV", "EditCorTextos", { 152, 324, 121, 24 } },
        { "tabPDV", "btCorTextos", { 279, 327, 49, 21 } },
        { "tabPDV", "PanelEst", { 341, 275, 178, 73 } },
        { "tabPDV", "LabelTxt", { 341, 275, 178, 73 } },
        { "tabPDV", "labEditLogo", { 152, 354, -1, -1 } },
        { "tabPDV", "EditLogo", { 152, 373, 370, 24 } },
        { "tabPDV", "SpeedButton3", { 524, 368, 32, 33 } },
        { "tabPDV", "labEditLogoEst", { 152, 403, -1, -1 } },
        { "tabPDV", "EditLogoEst", { 152, 422, 370, 24 } },
        { "tabPDV", "SpeedButton1", { 524, 416, 32, 33 } },
        { "tabAPI", "Panel9", { 137, 38, 610, 137 } },
        { "tabAPI", "Panel9Titulo", { 157, 43, 570, 17 } },
        { "tabAPI", "labEdServer", { 153, 67, -1, -1 } },
        { "tabAPI", "edServer", { 153, 86, 269, 24 } },
        { "tabAPI", "edPortaBD", { 428, 86, 56, 24 } },
        { "tabAPI", "labEdUserNameBD", { 153, 116, -1, -1 } },
        { "tabAPI", "edUserNameBD", { 153, 135, 100, 24 } },
        { "tabAPI", "edPasswordBD", { 259, 135, 163, 24 } },
        { "tabDataBase", "Panel11", { 137, 38, 610, 137 } },
        { "tabDataBase", "editServerDB", { 153, 86, 269, 24 } },
        { "tabDataBase", "EditPortaDB", { 428, 86, 40, 24 } },
        { "tabDataBase", "EditUserDB", { 153, 135, 100, 24 } },
        { "tabDataBase", "EditSenhaDB", { 259, 135, 173, 24 } },
        { "tabDataBase", "labEdBD", { 438, 116, -1, -1 } },
        { "tabDataBase", "edBD", { 438, 135, 156, 24 } },
    };
    // The row name is the widget name, so each widget can appear only once in the table.
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.page) << QString::fromLatin1(row.name) << row.rect;
}

void TestFormPrincipalLayout::geometry()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QRect, expected);

    showPage(m_form.get(), pageNamed(m_form.get(), page));
    auto *w = m_form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // The widget must be visible within the window on the page just shown. A widget that is
    // hidden, or that sits on another page, fails here before its geometry is compared.
    QVERIFY2(w->isVisibleTo(m_form.get()), qPrintable(name));
    // mapTo gives the top-left corner in window coordinates however deeply the widget is nested,
    // which matches how the table is written.
    const QRect actual(w->mapTo(m_form.get(), QPoint(0, 0)), w->size());
    // A width or height of -1 takes the actual value, so only the position and any fixed size are
    // compared. For example, LabelTitulo is checked at x 44, y 6 and height 24, whatever the width
    // of its text.
    if (expected.width() < 0)
        expected.setWidth(actual.width());
    if (expected.height() < 0)
        expected.setHeight(actual.height());
    QCOMPARE(actual, expected);
}

void TestFormPrincipalLayout::pageTabs()
{
    TPageControl *pc = m_form->pcPrincipal;
    const QStringList captions{ u"PDV"_s, u"API"_s, u"Data Base"_s };
    const QList<QWidget *> pages{ m_form->tabPDV, m_form->tabAPI, m_form->tabDataBase };
    QCOMPARE(pc->pageCount(), 3);
    QCOMPARE(pc->activePage(), m_form->tabPDV);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pc->page(i), pages.at(i));
        QCOMPARE(pc->tabBar()->tabText(i), captions.at(i));
        QVERIFY(!pc->tabBar()->tabIcon(i).isNull());
        const QRect tab = pc->tabBar()->tabRect(i);
        // The tabs are stacked down a column, each 130 by 35, starting at (6, 38). Tab 2 therefore
        // sits at (6, 108), and the column ends at x 136, right beside the pages at x 137.
        QCOMPARE(QRect(pc->tabBar()->mapTo(m_form.get(), tab.topLeft()), tab.size()), QRect(6, 38 + 35 * i, 130, 35));
    }
    QCOMPARE(pc->tabBar()->iconSize(), QSize(16, 16));
    // Because the tab bar cannot take the focus, it stays out of the Tab chain the keys test
    // walks.
    QCOMPARE(pc->tabBar()->focusPolicy(), Qt::NoFocus);

    // A click on a tab shows its page.
    QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(2).center());
    QCOMPARE(pc->activePage(), m_form->tabDataBase);
    QVERIFY(m_form->tabDataBase->isVisible());
    QVERIFY(!m_form->tabPDV->isVisible());
}

void TestFormPrincipalLayout::noOverlapAndEveryTextFits_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("PDV") << u"tabPDV"_s;
    QTest::newRow("API") << u"tabAPI"_s;
    QTest::newRow("Data Base") << u"tabDataBase"_s;
}

void TestFormPrincipalLayout::noOverlapAndEveryTextFits()
{
    QFETCH(QString, page);
    // FormCreate fills the printer model list before the check.
    m_form->FormCreate(); // the model names must fit the list too
    showPage(m_form.get(), pageNamed(m_form.get(), page));
    // Each check returns a list of descriptions that is empty when all is well, and the list is
    // joined into the failure message.
    const QStringList covered = overlaps(m_form.get());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1String("; "))));
    const QStringList cut = misfits(m_form.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    // The caption the title strip shows once the window is in use fits as well.
    m_form->LabelTitulo->setText(m_form->windowTitle());
    // Lets the layout respond to the new caption before the window is checked a second time.
    QCoreApplication::processEvents();
    QVERIFY2(overlaps(m_form.get()).isEmpty(), qPrintable(overlaps(m_form.get()).join(QLatin1String("; "))));
    QCOMPARE(misfit(m_form->LabelTitulo), QString());
}

void TestFormPrincipalLayout::initialState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    // Each row is named "widget.property" and compares one Qt property read by name.
    auto row = [](const char *name, const char *property, const QVariant &value) {
        QTest::addRow("%s.%s", name, property) << QString::fromLatin1(name) << QByteArray(property) << value;
    };
    row("FormPrincipal", "windowTitle", u"Configurador do Sistema Velmo"_s);
    row("FormPrincipal", "minimumSize", QSize(750, 531));
    row("FormPrincipal", "maximumSize", QSize(750, 531));
    row("LabelTitulo", "text", u"LabelTitulo"_s);
    row("btnFechar", "text", u"X"_s);
    row("btnFechar", "visible", true);
    row("btnMinimizar", "text", u"\u2500"_s);
    row("btnMinimizar", "visible", false);
    row("btnAjuda", "text", u"?"_s);
    row("btnAjuda", "visible", false);
    row("Panel4Titulo", "text", u"Impressora"_s);
    row("Panel5Titulo", "text", u"Parametros"_s);
    row("Panel7Titulo", "text", u"Visual"_s);
    row("Panel9Titulo", "text", u"Conexão"_s);
    row("Panel11Titulo", "text", u"Configuração"_s);
    row("cbxImpAcbr", "editable", false);
    row("cbxImpAcbr", "currentIndex", -1);
    row("EditMargemImp", "text", u"0,6"_s);
    row("EditEspacoLinha", "text", u"25"_s);
    row("EditEspacoCupom", "text", u"5"_s);
    row("EditPortaAcbr", "text", QString());
    row("cbxTipoImp", "editable", true);
    row("cbxTipoImp", "currentText", u"NORMAL"_s);
    row("chkCortarPapel", "checked", true);
    row("chkImpLogo", "checked", false);
    row("chkImpGenerica", "checked", false);
    row("chkEncAbast", "checked", false);
    row("chkNaoFiscal", "checked", false);
    row("chkAutoPosto", "checked", false);
    row("chkAtacado", "checked", false);
    row("chkEncTotBruto", "checked", false);
    row("EditCorEst", "text", QString());
    row("EditCorTextos", "text", QString());
    row("btCorEst", "text", u"..."_s);
    row("btCorTextos", "text", u"..."_s);
    row("LabelTxt", "text", u"Textos"_s);
    row("EditLogo", "text", QString());
    row("EditLogoEst", "text", QString());
    row("SpeedButton3", "text", QString());
    row("SpeedButton1", "text", QString());
    row("edServer", "text", QString());
    row("edPortaBD", "text", u"1433"_s);
    row("edUserNameBD", "text", u"sa"_s);
    row("editServerDB", "text", QString());
    row("EditPortaDB", "text", u"1433"_s);
    row("EditUserDB", "text", u"sa"_s);
    row("edBD", "text", QString());
    row("SpeedButton19", "text", u"&Salvar"_s);
    row("SpeedButton18", "text", u"Cancelar"_s);
    for (const char *flat : { "btnFechar", "SpeedButton3", "SpeedButton1", "SpeedButton19", "SpeedButton18" })
        row(flat, "autoRaise", true);
    for (const char *framed : { "btCorEst", "btCorTextos" })
        row(framed, "autoRaise", false);
}

void TestFormPrincipalLayout::initialState()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    // The window itself is not among its own children, so it is matched by its object name rather
    // than through findChild.
    QObject *object = name == m_form->objectName() ? m_form.get() : m_form->findChild<QObject *>(name);
    QVERIFY2(object, qPrintable(name));
    const QVariant actual = object->property(property.constData());
    // An invalid QVariant means no property of that name exists, so a misspelt property fails here
    // instead of comparing as unequal.
    QVERIFY2(actual.isValid(), property.constData());
    QCOMPARE(actual, expected);
}

void TestFormPrincipalLayout::printerModelsAfterCreation()
{
    // The expected items in their exact order. The list must hold all 14 after creation, with
    // nothing selected.
    const QStringList models{
        u"ppTexto"_s,
        u"ppEscPosEpson"_s,
        u"ppEscBematech"_s,
        u"ppEscDaruma"_s,
        u"ppEscVox"_s,
        u"ppEscDiebold"_s,
        u"ppEscEpsonP2"_s,
        u"ppCustomPos"_s,
        u"ppEscPosStar"_s,
        u"ppEscZJiang"_s,
        u"ppEscGPrinter"_s,
        u"ppEscDatecs"_s,
        u"ppEscSunmi"_s,
        u"ppExterno"_s,
    };
    auto *list = m_form->findChild<QComboBox *>(u"cbxImpAcbr"_s);
    QVERIFY2(list, "cbxImpAcbr");
    // Collects the item texts in index order, so the order and any duplicates are compared, not
    // only which items are present.
    auto items = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    QCOMPARE(items(), models);
    QCOMPARE(list->currentIndex(), -1);

    // Whatever the list holds beforehand is replaced, and nothing stays selected.
    list->clear();
    list->addItems({ u"ppExterno"_s, u"outro"_s });
    list->setCurrentIndex(1);
    m_form->FormCreate();
    QCOMPARE(items(), models);
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
}

void TestFormPrincipalLayout::hintsOnlyWhereListed()
{
    // QHash::value returns an empty string for an unlisted name, so every widget not in this table
    // must have no tooltip at all.
    const QHash<QString, QString> hints{
        { u"btnFechar"_s, u"Fechar"_s },
        { u"btnMinimizar"_s, u"Minimizar"_s },
        { u"btnAjuda"_s, u"Ajuda"_s },
        { u"SpeedButton3"_s, u"Efetuar Pesquisa"_s },
        { u"SpeedButton1"_s, u"Efetuar Pesquisa"_s },
        { u"SpeedButton19"_s, u"Salvar"_s },
        { u"SpeedButton18"_s, u"Cancelar"_s },
    };
    const auto all = m_form->findChildren<QWidget *>();
    for (QWidget *w : all)
        QVERIFY2(w->toolTip() == hints.value(w->objectName()),
            qPrintable(w->objectName() + QLatin1String(": ") + w->toolTip()));
    // The window is not among its own children, so its tooltip is checked on its own.
    QCOMPARE(m_form->toolTip(), QString());
}

void TestFormPrincipalLayout::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // Bold and italic default to false, so most rows give only the face and the pixel size.
    auto row = [](const char *name, const char *family, int px, bool bold = false, bool italic = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(family) << px << bold << italic;
    };
    row("FormPrincipal", "Tahoma", 11);
    row("LabelTitulo", "Trebuchet MS", 19);
    row("btnFechar", "MS Sans Serif", 19);
    row("btnMinimizar", "MS Sans Serif", 19);
    row("pcPrincipal", "Tahoma", 13);
    row("pcPrincipalAbas", "Tahoma", 13);
    row("Panel4Titulo", "Segoe UI", 13, true, true);
    row("Panel11Titulo", "Segoe UI", 13, true, true);
    row("labCbxImpAcbr", "MS Sans Serif", 11);
    row("labEdBD", "MS Sans Serif", 11);
    row("cbxImpAcbr", "MS Sans Serif", 13);
    row("cbxTipoImp", "MS Sans Serif", 13);
    row("EditPortaAcbr", "MS Sans Serif", 13);
    row("chkEncAbast", "MS Sans Serif", 13);
    row("edPasswordBD", "MS Sans Serif", 13);
    row("btCorEst", "Tahoma", 11);
    row("btCorTextos", "Tahoma", 13);
    row("LabelTxt", "Tahoma", 13, true);
    row("SpeedButton19", "Tahoma", 15);
    row("SpeedButton18", "Tahoma", 15);
}

void TestFormPrincipalLayout::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    // As in initialState, the window is matched by name, because findChild searches only its
    // children.
    QWidget *w = name == m_form->objectName() ? m_form.get() : m_form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    const QFont font = w->font();
    // The design's face, or the face that stands for it on this machine.
    QCOMPARE(font.family(), designFace(family));
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // Whatever face stands in, it is drawn at the design's pixel size.
    QCOMPARE(QFontInfo(font).pixelSize(), pixelSize);
}

void TestFormPrincipalLayout::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("expected");

    // The pages take their colours from the application palette, so their expected values are read
    // at run time. The panels and texts listed below have fixed colours.
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    auto row = [](const char *name, QPalette::ColorRole role, const QColor &colour) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << int(role) << colour;
    };
    row("Panel1", QPalette::Window, QColor(QRgb(0x000000)));
    row("pnlTopo", QPalette::Window, QColor(0xF6F6F6));
    row("Panel3", QPalette::Window, QColor(0xFBFBFB));
    row("Panel2", QPalette::Window, QColor(0xFBFBFB));
    row("Panel4Linha", QPalette::Window, QColor(0xC0C0C0));
    row("PanelEst", QPalette::Window, QColor(0xC0C0C0));
    row("tabPDV", QPalette::Window, face);
    row("tabAPI", QPalette::Window, face);
    row("tabDataBase", QPalette::Window, face);
    row("LabelTitulo", QPalette::WindowText, QColor(QRgb(0x000000)));
    row("btnFechar", QPalette::ButtonText, QColor(QRgb(0x000000)));
    row("SpeedButton19", QPalette::ButtonText, QColor(QRgb(0x000000)));
    row("LabelTxt", QPalette::WindowText, text);
    row("labEditLogo", QPalette::WindowText, text);
}

void TestFormPrincipalLayout::colours()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, expected);

    auto *w = m_form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->palette().color(QPalette::ColorRole(role)), expected);
    // A child panel paints its Window colour only when autoFillBackground is on, so a coloured
    // panel without it would show its parent's background.
    if (role == QPalette::Window && name.startsWith(QLatin1String("Panel")))
        QVERIFY(w->autoFillBackground());
}

void TestFormPrincipalLayout::passwordsMasked()
{
    // Both password fields start with the build's default password, which has 9 characters.
    const QString password = QString::fromUtf16(BuildSettings::DefaultDbPassword);
    QCOMPARE(password.size(), 9);
    for (const char *name : { "edPasswordBD", "EditSenhaDB" }) {
        auto *edit = m_form->findChild<QLineEdit *>(QString::fromLatin1(name));
        QVERIFY2(edit, name);
        QCOMPARE(edit->text(), password);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // With echo mode set to Password, the display shows one mask character per character of
        // text, so 9 characters show as 9 asterisks.
        QCOMPARE(edit->displayText(), QString(9, QLatin1Char('*')));
        // Typing adds one "*" per character, and the text never leaks to
        // assistive technology.
        edit->setText(u"ab"_s);
        QCOMPARE(edit->displayText(), u"**"_s);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(iface);
        // The accessible value may not expose the real text.
        QVERIFY(!iface->text(QAccessible::Value).contains(QLatin1String("ab")));
    }
}

void TestFormPrincipalLayout::accessibleNames()
{
    const auto all = m_form->findChildren<QWidget *>();
    int focusable = 0;
    for (QWidget *w : all) {
        // Pop-up lists are windows of their own, outside the window's focus chain.
        if (w->focusPolicy() == Qt::NoFocus || w->focusProxy() || w->window() != m_form.get())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && qobject_cast<QComboBox *>(edit->parentWidget()))
            continue; // the combo box speaks for its own edit
        ++focusable;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        const QString who = w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
        QVERIFY2(iface, qPrintable(who));
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(who));
    }
    // 18 PDV fields, 4 API fields and 5 Data Base fields make 27, the same fields the keys test's
    // Tab orders list.
    QCOMPARE(focusable, 27); // every field of the three pages, nothing else

    // Each field's caption is its buddy and gives it its accessible name.
    const auto labels = m_form->findChildren<QLabel *>();
    int captions = 0;
    for (QLabel *label : labels) {
        if (!label->buddy())
            continue;
        ++captions;
        QCOMPARE(label->buddy()->accessibleName(), label->text());
        // Naming rule: the label's name is "lab" followed by its buddy's name, ignoring case; for
        // example, labCbxImpAcbr belongs to cbxImpAcbr.
        QCOMPARE(label->objectName().toLower(), QLatin1String("lab") + label->buddy()->objectName().toLower());
    }
    // Exactly 19 labels have a buddy.
    QCOMPARE(captions, 19);
}

void TestFormPrincipalLayout::pdvPageNeedsNoScrollBar()
{
    auto *box = m_form->findChild<QScrollArea *>(u"ScrollBox1"_s);
    QVERIFY2(box, "ScrollBox1");
    // The content is 427 high and needs only 422, which leaves 5 pixels to spare, so neither
    // scroll bar shows.
    QCOMPARE(box->frameShape(), QFrame::NoFrame);
    QVERIFY(!box->verticalScrollBar()->isVisible());
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QCOMPARE(box->widget()->height(), 427);
    QCOMPARE(box->widget()->minimumSizeHint().height(), 422);

    // A page too short for the three groups scrolls instead of squeezing them.
    box->resize(610, 300);
    QCoreApplication::processEvents();
    QTRY_VERIFY(box->verticalScrollBar()->isVisible());
    QCOMPARE(m_form->Panel7->height(), 232);
}

QTEST_MAIN(TestFormPrincipalLayout)
void TestFormPrincipalLayout::pagesBuiltAfterTheFirstPaintLookTheSame()
{
    // The program's window builds its pages once its frame is on screen;
    // built then, every control must land where the window built whole has it.
    TFormPrincipal later(
        QDir::tempPath(), [] { return QDate(2024, 1, 15); }, nullptr, TFormPrincipal::Pages::AfterFirstPaint);
    later.runFormShowOnFirstShow = false;
    // Until it is shown, a window created with AfterFirstPaint has no pages.
    QVERIFY(!later.hasPages());
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    // Makes sure the pages are built once the window is on screen, so the checks below run against
    // built pages.
    later.ensureBuilt();
    // Built into a window on screen, the pages wait hidden for the password.
    QVERIFY(later.hasPages());
    QCoreApplication::processEvents();
    QVERIFY(!later.pcPrincipal->isVisible());
    later.pcPrincipal->show();
    // For each page, both windows show that page. Every control shown in the window built whole
    // must exist in the later window with the same place in window coordinates and the same font,
    // and the two windows must show the same number of controls.
    for (QWidget *page : { later.tabAPI, later.tabDataBase, later.tabPDV }) {
        showPage(&later, page);
        showPage(m_form.get(), pageNamed(m_form.get(), page->objectName()));
        const QList<QWidget *> controls = shownControls(m_form.get());
        QCOMPARE(shownControls(&later).size(), controls.size());
        for (QWidget *expected : controls) {
            auto *w = later.findChild<QWidget *>(expected->objectName());
            QVERIFY2(w, qPrintable(expected->objectName()));
            QCOMPARE(QRect(w->mapTo(&later, QPoint(0, 0)), w->size()),
                QRect(expected->mapTo(m_form.get(), QPoint(0, 0)), expected->size()));
            QCOMPARE(w->font(), expected->font());
        }
    }
    // The later window's printer list must be filled as well, with as many items as the window
    // built whole.
    QCOMPARE(later.cbxImpAcbr->count(), m_form->cbxImpAcbr->count());
    QVERIFY(!later.windowIcon().isNull());
}

#include "tst_formprincipal_layout.moc"
