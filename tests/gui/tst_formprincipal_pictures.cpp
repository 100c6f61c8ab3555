/*
 * Checks the main window's pictures and actions. It checks that each named SVG picture loads at
 * its design size and draws a partial shape at device pixel ratios 1 and 2. It checks that the
 * gear picture box, the two search buttons, the window icon and the tab icons show the expected
 * pictures, and that each listed action has the expected caption, hint, shortcut, icon, enabled
 * state and button. initTestCase builds one window for the whole run and cleanupTestCase destroys
 * it, and the data functions and checks all read from it, so no test may close or replace it.
 * Icons are compared by rendering both at one size and comparing the resulting images.
 */
#include "FormPrincipalFixture.h"

#include "DesignPictures.h"
#include "PictureBox.h"

#include <QAction>
#include <QActionGroup>
#include <QImageReader>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace FormPrincipalFixture;

class TestFormPrincipalPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void picturesLoad_data();
    void picturesLoad();
    void pictureBoxClipsTheGear();
    void actions_data();
    void actions();

private:
    static bool sameImage(const QIcon &a, const QIcon &b, const QSize &size);

    // Owned from initTestCase until cleanupTestCase resets it. The empty top-level list checked
    // after the reset depends on this being the last owner of the window.
    std::unique_ptr<TFormPrincipal> m_form;
};

void TestFormPrincipalPictures::initTestCase()
{
    m_form = shownWindow();
}

void TestFormPrincipalPictures::cleanupTestCase()
{
    m_form.reset();
    // Once the window is gone, any top-level widget it created but did not delete makes this fail.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestFormPrincipalPictures::picturesLoad_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");

    const TImageList &actions = m_form->ImgActions;
    const TImageList &tabs = m_form->ImageTabs;
    // These counts guard the rows below: a list that grew or shrank stops the data function here,
    // instead of silently adding or dropping rows.
    QCOMPARE(actions.count(), 17);
    QCOMPARE(tabs.count(), 3);
    // Action pictures are expected at 32x32 and tab pictures at 16x16. The row name carries the
    // index, e.g. "ImgActions 3", so a failing row points to its list entry.
    for (int i = 0; i < actions.count(); ++i)
        QTest::addRow("ImgActions %d", i) << actions.pictureName(i) << QSize(32, 32);
    for (int i = 0; i < tabs.count(); ++i)
        QTest::addRow("ImageTabs %d", i) << tabs.pictureName(i) << QSize(16, 16);
    // Pictures not held in a list are named directly, each with its own design size.
    QTest::newRow("gear") << u"principal_engrenagem"_s << QSize(24, 24);
    QTest::newRow("search") << u"principal_pesquisa"_s << QSize(30, 30);
    QTest::newRow("application") << u"velmo_configurador"_s << QSize(64, 64);
}

void TestFormPrincipalPictures::picturesLoad()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);

    // The reader must recognise the file as SVG and report the design size from the row, so a
    // picture saved at another size fails here.
    QImageReader reader(picturePath(picture));
    QVERIFY2(reader.canRead(), qPrintable(picture + QLatin1String(": ") + reader.errorString()));
    QCOMPARE(reader.format(), QByteArray("svg"));
    QCOMPARE(reader.size(), size);

    // Each ratio must scale the pixmap in both directions, e.g. a 32x32 picture at ratio 2 gives
    // 64x64.
    for (qreal dpr : { 1.0, 2.0 }) {
        const QPixmap pixmap = renderPicture(picture, size, dpr);
        QCOMPARE(pixmap.size(), size * dpr);
        // Something is drawn, and not the whole square: a picture, not a blot.
        const QImage image = pixmap.toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        const int all = image.width() * image.height();
        // Between a twentieth of the pixels and all but one must be opaque. For a 32x32 render,
        // 1024 / 20 is 51 in integer division, so 52 to 1023 pixels pass. The count is printed on
        // failure.
        QVERIFY2(opaque > all / 20 && opaque < all, qPrintable(QString::number(opaque)));
    }
}

void TestFormPrincipalPictures::pictureBoxClipsTheGear()
{
    // The box is looked up by object name. It is 23 pixels wide while its picture is 24, so the
    // picture is one column wider than the box that shows it.
    auto *box = m_form->findChild<TPictureBox *>(u"Image1"_s);
    QVERIFY2(box, "Image1");
    QCOMPARE(box->picture(), u"principal_engrenagem"_s);
    QCOMPARE(box->pictureSize(), QSize(24, 24));
    QCOMPARE(box->size(), QSize(23, 24));
    // Both search buttons must show the search picture at its 30x30 design size.
    for (const char *name : { "SpeedButton3", "SpeedButton1" }) {
        auto *button = m_form->findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->iconSize(), QSize(30, 30));
        QVERIFY(sameImage(button->icon(), pictureIcon(u"principal_pesquisa"_s), { 30, 30 }));
    }
    // The application picture is designed at 64x64 but compared here at 32x32, so the rendering
    // scaled to 32x32 is what gets checked.
    QVERIFY(sameImage(m_form->windowIcon(), pictureIcon(u"velmo_configurador"_s), { 32, 32 }));
    // Each tab's icon must match the ImageTabs entry with the same index.
    for (int i = 0; i < 3; ++i)
        QVERIFY(sameImage(m_form->pcPrincipal->tabBar()->tabIcon(i), m_form->ImageTabs.icon(i), { 16, 16 }));
}

// Returns false whenever the first icon is null, even if the second is null too, so a control that
// lost its icon fails. Otherwise both icons are rendered at the given size and their images are
// compared.
bool TestFormPrincipalPictures::sameImage(const QIcon &a, const QIcon &b, const QSize &size)
{
    return !a.isNull() && a.pixmap(size).toImage() == b.pixmap(size).toImage();
}

void TestFormPrincipalPictures::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("image");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("button"); // empty: shown by no control, runs nothing

    // Names are read as Latin-1 and button defaults to empty. A row without a button therefore
    // describes an action that must be disabled and sit on no widget.
    auto row = [](const char *name, const char *caption, const char *hint, int image, const QKeySequence &key,
                   const char *button = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << QString::fromLatin1(hint)
                            << image << key << QString::fromLatin1(button);
    };
    row("Ac_Incluir", "Incluir", "Incluir", 0, QKeySequence(Qt::Key_F2));
    // Ac_Cancelar shares picture 2 with Ac_Excluir. It has no shortcut but is bound to
    // SpeedButton18.
    row("Ac_Cancelar", "Cancelar", "Cancelar", 2, {}, "SpeedButton18");
    row("Ac_Editar", "Editar", "Editar", 1, QKeySequence(Qt::Key_F4));
    row("Ac_Visualizar", "Visualizar", "Visualizar", 5, QKeySequence(Qt::Key_F5));
    row("Ac_Imprimir", "Imprimir", "Imprimir", 4, QKeySequence(Qt::Key_F6));
    row("Ac_Excluir", "Excluir", "Excluir", 2, QKeySequence(Qt::Key_F3));
    // The caption keeps its ampersand while the hint has none, and both are compared exactly.
    row("Ac_Salvar", "&Salvar", "Salvar", 11, QKeySequence(Qt::CTRL | Qt::Key_S), "SpeedButton19");
    row("Ac_Fechar", "Fechar", "Fechar", 3, {});
}

void TestFormPrincipalPictures::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, image);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, button);

    auto *action = m_form->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // The action must be a direct child of Acoes, not merely somewhere under the window.
    QCOMPARE(action->parent(), m_form->Acoes);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), hint);
    QCOMPARE(action->shortcut(), shortcut);
    // WindowShortcut keeps each shortcut active anywhere in the main window and nowhere else.
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // ImgActions.size() is the comparison size for both the action's icon and its button's icon.
    QVERIFY(sameImage(action->icon(), m_form->ImgActions.icon(image), m_form->ImgActions.size()));
    // An action is enabled exactly when its row names a button: Ac_Cancelar and Ac_Salvar are
    // enabled, and the other six rows are disabled.
    QCOMPARE(action->isEnabled(), !button.isEmpty());
    if (button.isEmpty()) {
        QVERIFY2(action->associatedObjects().isEmpty(), "an action without a handler sits on no widget");
        return;
    }
    auto *b = m_form->findChild<QToolButton *>(button);
    QVERIFY2(b, qPrintable(button));
    // The button must be driven by the action through defaultAction, and must match its caption,
    // hint and icon with the text shown under the icon.
    QCOMPARE(b->defaultAction(), action);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(sameImage(b->icon(), m_form->ImgActions.icon(image), m_form->ImgActions.size()));
}

QTEST_MAIN(TestFormPrincipalPictures)
#include "tst_formprincipal_pictures.moc"
