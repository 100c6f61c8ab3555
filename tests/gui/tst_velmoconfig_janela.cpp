// velmo-config and the main window's save, given the same values, leave the
// same bytes in both files. The only freedom is the cipher's random start
// byte: an enciphered value may differ in its digits, never in what it
// deciphers to or in its length.
#include "ConfigSchema.h"
#include "ConfigTables.h"
#include "MyUtil.h"
#include "ValueCipher.h"
#include "VelmoConfig.h"
#include "VelmoError.h"
#include "uFormPrincipal.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Values = QMap<QString, QString>; // alias -> value as the window shows it
const QDate Today(2024, 1, 15);

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void setControl(QWidget *form, const QString &name, const QString &shown)
{
    if (auto *edit = form->findChild<QLineEdit *>(name))
        edit->setText(shown);
    else if (auto *list = form->findChild<QComboBox *>(name); list && list->isEditable())
        list->setEditText(shown);
    else if (list)
        list->setCurrentIndex(list->findText(shown));
    else if (auto *box = form->findChild<QCheckBox *>(name))
        box->setChecked(shown == u"S");
    else
        QFAIL(qPrintable(u"no control "_s + name));
}

QString controlOf(const QString &alias)
{
    for (const ConfigTables::File &file : ConfigTables::Files)
        for (const ConfigTables::Row &row : file.rows)
            if (row.setting->alias == alias)
                return row.control.toString();
    return {};
}

// Two files are the same but for enciphered values that decipher alike.
void compareFiles(const QByteArray &cli, const QByteArray &window, const QString &name)
{
    const QList<QByteArray> a = cli.split('\n');
    const QList<QByteArray> b = window.split('\n');
    QCOMPARE(a.size(), b.size());
    static const QRegularExpression enciphered(u"^([^=]*=)((?:[0-9A-F]{2})+)\r$"_s);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const auto ma = enciphered.match(QString::fromLatin1(a[i]));
        const auto mb = enciphered.match(QString::fromLatin1(b[i]));
        QVERIFY2(ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1),
            qPrintable(name + u": "_s + QString::fromLatin1(a[i]) + u" | "_s + QString::fromLatin1(b[i])));
        QCOMPARE(ma.captured(2).size(), mb.captured(2).size());
        QCOMPARE(TUtil::Crypt(u"D"_s, ma.captured(2)), TUtil::Crypt(u"D"_s, mb.captured(2)));
    }
}

} // namespace

class TestVelmoConfigJanela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameFilesAsTheWindow_data();
    void sameFilesAsTheWindow();
};

void TestVelmoConfigJanela::sameFilesAsTheWindow_data()
{
    QTest::addColumn<QByteArray>("geral"); // null: no file
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<Values>("values");

    QTest::newRow("no files yet") << QByteArray() << QByteArray()
                                  << Values{ { u"impressora_modelo"_s, u"ppEscDaruma"_s },
                                         { u"impressao_nfce"_s, u"REDUZIDA"_s }, { u"imp_logo"_s, u"S"_s },
                                         { u"cor_estruturas"_s, u"$00FF8000"_s }, { u"cor_txt_estruturas"_s, u"255"_s },
                                         { u"api_servidor"_s, u"api.velmo.local"_s }, { u"margem_e"_s, u"1,5"_s },
                                         { u"logo_softwarehouse"_s, u"C:\\Logos\\Padaria São João.png"_s },
                                         { u"banco_senha"_s, u"p\"a's#s"_s }, { u"banco_nome"_s, u"VELMO"_s } };

    const QByteArray foreignGeral
        = "; Configura\xe7\xe3o do PDV\r\n[dados]\r\nServidor = " + ValueCipher::encipher(u"velho"_s, 7).toLatin1()
        + "\r\nEXTRA=manter\r\n\r\n[OUTRA]\r\nCHAVE=valor\r\n[Pdv]\r\nimpmodelo=5\r\nIMPCORTAP=S\r\n"
          "[CORES]\r\nESTRUTURA=$000000FF\r\nTEXTO=0\r\n";
    const QByteArray foreignConfig = "[DADOS]\r\nsenha=" + ValueCipher::encipher(u"antiga"_s, 9).toLatin1()
        + "\r\nTIMEOUT=30\r\n[LOG]\r\nNIVEL=2\r\n";
    QTest::newRow("files of other programs, keys in other case, keys missing")
        << foreignGeral << foreignConfig
        << Values{ { u"api_servidor"_s, u"novo"_s }, { u"cortar_papel"_s, u"N"_s }, { u"atacado"_s, u"S"_s },
               { u"banco_usuario"_s, u"gerente"_s } };

    // The window rewrites Config.ini with new start bytes; velmo-config
    // leaves it alone: the same values either way.
    QByteArray completeConfig = "[DADOS]\r\n";
    for (const char *key : { "SERVIDOR", "BANCO", "PORTA", "USUARIO", "SENHA" })
        completeConfig
            += key + ("=" + ValueCipher::encipher(QString::fromLatin1(key).toLower(), 3).toLatin1()) + "\r\n";
    QTest::newRow("one file changes") << foreignGeral << completeConfig
                                      << Values{ { u"impressora_modelo"_s, u"ppExterno"_s } };
}

void TestVelmoConfigJanela::sameFilesAsTheWindow()
{
    QFETCH(QByteArray, geral);
    QFETCH(QByteArray, config);
    QFETCH(Values, values);

    QTemporaryDir windowDir, cliDir;
    for (const QTemporaryDir *dir : { &windowDir, &cliDir }) {
        if (!geral.isNull())
            writeFile(dir->filePath(u"ConfigGeral.ini"_s), geral);
        if (!config.isNull())
            writeFile(dir->filePath(u"Config.ini"_s), config);
    }

    {
        TFormPrincipal form(windowDir.path(), [] { return Today; });
        form.runFormShowOnFirstShow = false;
        try {
            form.CarregaConfig();
        } catch (const VelmoError &) {
            // A missing colour; the other values are loaded.
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            setControl(&form, controlOf(it.key()), it.value());
        form.GravaConfig();
    }

    QJsonObject desired;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        desired.insert(it.key(), it.value());
    QByteArray json = QJsonDocument(desired).toJson();
    QBuffer input(&json);
    input.open(QIODevice::ReadOnly);
    VelmoConfig::Context context;
    context.arguments = QStringList{ u"aplicar"_s, u"-"_s, u"--pasta"_s, cliDir.path() };
    context.input = &input;
    context.dailyPasswordVariable = u"21202415"_s;
    context.today = [] { return Today; };
    const VelmoConfig::Result result = VelmoConfig::run(context);
    QVERIFY2(result.exitCode == VelmoConfig::Changed, result.err.constData());

    for (const QString &name : { u"ConfigGeral.ini"_s, u"Config.ini"_s }) {
        const QByteArray cli = readFile(cliDir.filePath(name));
        QVERIFY(!cli.isEmpty());
        compareFiles(cli, readFile(windowDir.filePath(name)), name);
    }
}

QTEST_MAIN(TestVelmoConfigJanela)
#include "tst_velmoconfig_janela.moc"
