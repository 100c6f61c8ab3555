// velmo-config's aplicar on a terminal folder (both files, every setting
// given, alternating between two desired states so that every round really
// writes both files), against one plain QSaveFile write of the same bytes to
// the same two files, measured in the same run. aplicar runs in-process: the
// program's start-up is not what is measured. Goal: aplicar <= 2x the plain
// write.
#include "ConfigSchema.h"
#include "DailyPassword.h"
#include "VelmoConfig.h"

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
        { u"api_servidor"_qs, u"api-"_qs + v + u".velmo.local"_qs }, { u"api_porta"_qs, u"808"_qs + v },
        { u"api_usuario"_qs, u"caixa"_qs + v }, { u"api_senha"_qs, u"segredo-da-api-"_qs + v },
        { u"impressora_modelo"_qs, variant ? u"ppEscPosEpson"_qs : u"ppEscSunmi"_qs },
        { u"impressao_nfce"_qs, variant ? u"REDUZIDA"_qs : u"ESCPOS"_qs }, { u"impressora_porta"_qs, u"COM"_qs + v },
        { u"margem_e"_qs, u"0,"_qs + v }, { u"espaco_l"_qs, u"2"_qs + v }, { u"espaco_c"_qs, u"5"_qs + v },
        { u"cortar_papel"_qs, variant ? u"S"_qs : u"N"_qs }, { u"imp_logo"_qs, variant ? u"N"_qs : u"S"_qs },
        { u"generica"_qs, variant ? u"S"_qs : u"N"_qs }, { u"enc_por_abastecimento"_qs, variant ? u"N"_qs : u"S"_qs },
        { u"pdv_nao_fiscal"_qs, variant ? u"S"_qs : u"N"_qs }, { u"limpar_abastec_automatico"_qs, u"N"_qs },
        { u"atacado"_qs, variant ? u"S"_qs : u"N"_qs }, { u"enc_tot_bruto"_qs, u"S"_qs },
        { u"cor_estruturas"_qs, u"$00FF800"_qs + v }, { u"cor_txt_estruturas"_qs, u"1677721"_qs + v },
        { u"logo_softwarehouse"_qs, u"C:\\Velmo\\Imagens\\Logotipo Padrão "_qs + v + u".png"_qs },
        { u"logo_estabelecimento"_qs, u"D:\\Lojas\\São João\\logo_loja"_qs + v + u".bmp"_qs },
        { u"banco_servidor"_qs, u"10.0.0."_qs + v + u"\\SQLEXPRESS"_qs }, { u"banco_nome"_qs, u"VELMO_"_qs + v },
        { u"banco_porta"_qs, u"143"_qs + v }, { u"banco_usuario"_qs, u"gerente"_qs + v },
        { u"banco_senha"_qs, u"segredo-do-banco-"_qs + v },
    };
    return QJsonDocument(object).toJson();
}

int aplicar(const QString &folder, QByteArray json)
{
    QBuffer input(&json);
    input.open(QIODevice::ReadOnly);
    VelmoConfig::Context context;
    context.arguments = QStringList{ u"aplicar"_qs, u"-"_qs, u"--pasta"_qs, folder };
    context.input = &input;
    context.dailyPasswordVariable = DailyPassword::of(QDate::currentDate());
    const VelmoConfig::Result result = VelmoConfig::run(context);
    if (result.exitCode != VelmoConfig::Changed)
        std::fprintf(stderr, "aplicar: %s\n", result.err.constData());
    return result.exitCode;
}

QByteArray readPlain(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

void BM_Aplicar(benchmark::State &state)
{
    const QString folder = workDir().filePath(u"aplicar"_qs);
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
    const QString source = workDir().filePath(u"fonte"_qs);
    QDir().mkpath(source);
    QByteArray bytes[2][2];
    for (int variant : { 0, 1 }) {
        aplicar(source, desiredState(variant));
        bytes[variant][0] = readPlain(ConfigSchema::filePath(source, u"ConfigGeral.ini"));
        bytes[variant][1] = readPlain(ConfigSchema::filePath(source, u"Config.ini"));
    }
    const QString folder = workDir().filePath(u"plano"_qs);
    QDir().mkpath(folder);
    const QString paths[2] = { ConfigSchema::filePath(folder, u"ConfigGeral.ini"),
        ConfigSchema::filePath(folder, u"Config.ini") };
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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[QString::fromStdString(run.run_name.function_name)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    QMap<QString, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double aplicarTime = reporter.times.value(u"BM_Aplicar"_qs, -1);
    const double plain = reporter.times.value(u"BM_PlainWrite"_qs, -1);
    if (aplicarTime < 0 || plain <= 0)
        return 1;
    std::printf("\naplicar / plain atomic write of the same two files (medians): %.2fx (goal <= 2x): %s\n",
        aplicarTime / plain, aplicarTime / plain <= 2 ? "Goal met." : "Goal NOT met.");
    return 0;
}
