// velmo-config's aplicar on a terminal folder (both files, every setting
// given, alternating between two desired states so that every round really
// writes both files), against one plain QSaveFile write of the same bytes to
// the same two files, measured in the same run. aplicar runs in-process: the
// program's start-up is not what is measured. Goal: aplicar <= 2x the plain
// write.
#include "ConfigSchema.h"
#include "DailyPassword.h"
#include "VelmoConfig.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Every setting, in one of two states.
QByteArray desiredState(int variant)
{
    const QString v = QString::number(variant);
    QJsonObject object{
        { u"api_servidor"_s, u"api-"_s + v + u".velmo.local"_s },
        { u"api_porta"_s, u"808"_s + v },
        { u"api_usuario"_s, u"caixa"_s + v },
        { u"api_senha"_s, u"segredo-da-api-"_s + v },
        { u"impressora_modelo"_s, variant ? u"ppEscPosEpson"_s : u"ppEscSunmi"_s },
        { u"impressao_nfce"_s, variant ? u"REDUZIDA"_s : u"ESCPOS"_s },
        { u"impressora_porta"_s, u"COM"_s + v },
        { u"margem_e"_s, u"0,"_s + v },
        { u"espaco_l"_s, u"2"_s + v },
        { u"espaco_c"_s, u"5"_s + v },
        { u"cortar_papel"_s, variant ? u"S"_s : u"N"_s },
        { u"imp_logo"_s, variant ? u"N"_s : u"S"_s },
        { u"generica"_s, variant ? u"S"_s : u"N"_s },
        { u"enc_por_abastecimento"_s, variant ? u"N"_s : u"S"_s },
        { u"pdv_nao_fiscal"_s, variant ? u"S"_s : u"N"_s },
        { u"limpar_abastec_automatico"_s, u"N"_s },
        { u"atacado"_s, variant ? u"S"_s : u"N"_s },
        { u"enc_tot_bruto"_s, u"S"_s },
        { u"cor_estruturas"_s, u"$00FF800"_s + v },
        { u"cor_txt_estruturas"_s, u"1677721"_s + v },
        { u"logo_softwarehouse"_s, u"C:\\Velmo\\Imagens\\Logotipo Padrão "_s + v + u".png"_s },
        { u"logo_estabelecimento"_s, u"D:\\Lojas\\São João\\logo_loja"_s + v + u".bmp"_s },
        { u"banco_servidor"_s, u"10.0.0."_s + v + u"\\SQLEXPRESS"_s },
        { u"banco_nome"_s, u"VELMO_"_s + v },
        { u"banco_porta"_s, u"143"_s + v },
        { u"banco_usuario"_s, u"gerente"_s + v },
        { u"banco_senha"_s, u"segredo-do-banco-"_s + v },
    };
    return QJsonDocument(object).toJson();
}

int aplicar(const QString &folder, QByteArray json)
{
    QBuffer input(&json);
    input.open(QIODevice::ReadOnly);
    VelmoConfig::Context context;
    context.arguments = QStringList{ u"aplicar"_s, u"-"_s, u"--pasta"_s, folder };
    context.input = &input;
    context.dailyPasswordVariable = DailyPassword::of(QDate::currentDate());
    const VelmoConfig::Result result = VelmoConfig::run(context);
    if (result.exitCode != VelmoConfig::Changed)
        std::fprintf(stderr, "aplicar: %s\n", result.err.constData());
    return result.exitCode;
}

void BM_Aplicar(benchmark::State &state)
{
    const QString folder = workDir().filePath(u"aplicar"_s);
    QDir().mkpath(folder);
    const QByteArray states[2] = { desiredState(0), desiredState(1) };
    // The folder keeps the last state across the library's repeated runs.
    static int variant = 0;
    for (auto _ : state) {
        if (aplicar(folder, states[variant]) != VelmoConfig::Changed)
            std::abort();
        variant = 1 - variant;
    }
}

void BM_PlainWrite(benchmark::State &state)
{
    // The bytes aplicar leaves for each state, written as they are.
    const QString source = workDir().filePath(u"fonte"_s);
    QDir().mkpath(source);
    QByteArray bytes[2][2];
    for (int variant : { 0, 1 }) {
        aplicar(source, desiredState(variant));
        bytes[variant][0] = readPlain(ConfigSchema::filePath(source, u"ConfigGeral.ini"));
        bytes[variant][1] = readPlain(ConfigSchema::filePath(source, u"Config.ini"));
    }
    const QString folder = workDir().filePath(u"plano"_s);
    QDir().mkpath(folder);
    const QString paths[2]
        = { ConfigSchema::filePath(folder, u"ConfigGeral.ini"), ConfigSchema::filePath(folder, u"Config.ini") };
    int variant = 0;
    for (auto _ : state) {
        writePlain(paths[0], bytes[variant][0]);
        writePlain(paths[1], bytes[variant][1]);
        variant = 1 - variant;
    }
}

void settings(benchmark::internal::Benchmark *b)
{
    // Medians of five runs: the machine's disk and other load make single runs noisy.
    b->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Aplicar)->Apply(settings);
BENCHMARK(BM_PlainWrite)->Apply(settings);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double aplicarTime = reporter.median(u"BM_Aplicar"_s);
    const double plain = reporter.median(u"BM_PlainWrite"_s);
    if (aplicarTime < 0 || plain <= 0)
        return 1;
    std::printf("\naplicar / plain atomic write of the same two files (medians): %.2fx (goal <= 2x): %s\n",
        aplicarTime / plain, aplicarTime / plain <= 2 ? "Goal met." : "Goal NOT met.");
    return 0;
}
