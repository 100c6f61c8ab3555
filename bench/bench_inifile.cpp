// Saving and loading the 22 keys of ConfigGeral.ini in files that also hold
// 1,000, 10,000 and 100,000 lines of other programs, against one plain
// QSaveFile write and one QFile::readAll of the same bytes, measured in the
// same run. The ratios are printed at the end.
//
// Two layouts of the foreign lines: "spread" (other programs' sections of 50
// lines, half before and half after ours, as a shared terminal file grows)
// and "in PDV" (every foreign line inside our own [PDV] section before our
// keys, the worst case: every key lookup passes them all).
#include "IniFile.h"

#include "BenchSupport.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Key
{
    QString section;
    QString key;
    QString value;
};

const std::vector<Key> &configGeral()
{
    static const std::vector<Key> keys = {
        { u"DADOS"_s, u"SERVIDOR"_s, u"3CA1F40D8E2B71C65A"_s },
        { u"DADOS"_s, u"PORTA"_s, u"7FF71B0074"_s },
        { u"DADOS"_s, u"API_U"_s, u"0034A2"_s },
        { u"DADOS"_s, u"API_S"_s, u"FF144E8E42EC16DF1F0E37DE1FC463"_s },
        { u"PDV"_s, u"IMPMODELO"_s, u"1"_s },
        { u"PDV"_s, u"TIPOIMP"_s, u"2"_s },
        { u"PDV"_s, u"IMPPORTA"_s, u"COM3"_s },
        { u"PDV"_s, u"IMPMARGEM"_s, u"0,6"_s },
        { u"PDV"_s, u"IMPESPLINHA"_s, u"25"_s },
        { u"PDV"_s, u"IMPESPCUPOM"_s, u"5"_s },
        { u"PDV"_s, u"IMPCORTAP"_s, u"S"_s },
        { u"PDV"_s, u"IMPLOGO"_s, u"N"_s },
        { u"PDV"_s, u"IMPGENERICA"_s, u"N"_s },
        { u"PDV"_s, u"ENCABAST"_s, u"S"_s },
        { u"PDV"_s, u"NAOFISCAL"_s, u"N"_s },
        { u"PDV"_s, u"AUTOPOSTO"_s, u"N"_s },
        { u"PDV"_s, u"ATACADO"_s, u"S"_s },
        { u"PDV"_s, u"ENCTOTBRUTO"_s, u"N"_s },
        { u"CORES"_s, u"ESTRUTURA"_s, u"$00FF8000"_s },
        { u"CORES"_s, u"TEXTO"_s, u"16777215"_s },
        { u"CORES"_s, u"LOGO"_s, u"C:\\Velmo\\Imagens\\Logotipo Padrão.png"_s },
        { u"CORES"_s, u"LOGOEST"_s, u"D:\\Lojas\\São João\\logo_loja.bmp"_s },
    };
    return keys;
}

enum Layout { Spread = 0, InPdv = 1 };

QByteArray foreignLines(int count, int firstSection)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (firstSection >= 0 && i % 50 == 0)
            out += "[MODULO_" + QByteArray::number(firstSection + i / 50) + "]\r\n";
        if (i % 25 == 24)
            out += "\r\n";
        else if (i % 10 == 9)
            out += "; ajuste " + QByteArray::number(i) + " feito pelo suporte\r\n";
        else
            out += "PARAM_" + QByteArray::number(i) + "=valor de teste " + QByteArray::number(i * 7) + "\r\n";
    }
    return out;
}

// A ConfigGeral.ini the editor has saved before, among foreign lines.
QByteArray startFile(int lines, Layout layout)
{
    QByteArray headers[3];
    QByteArray keys[3];
    const char *names[3] = { "DADOS", "PDV", "CORES" };
    for (int s = 0; s < 3; ++s) {
        headers[s] = QByteArray("[") + names[s] + "]\r\n";
        for (const Key &k : configGeral())
            if (k.section == QLatin1String(names[s]))
                keys[s] += k.key.toLatin1() + "=0\r\n";
    }
    QByteArray out = "; Configuração do PDV\r\n";
    if (layout == Spread) {
        out += foreignLines(lines / 2, 0);
        for (int s = 0; s < 3; ++s)
            out += headers[s] + keys[s];
        out += foreignLines(lines - lines / 2, 100000);
    } else {
        // Before our keys, so that every lookup passes them all.
        out += headers[0] + keys[0] + headers[1] + foreignLines(lines, -1) + keys[1] + headers[2] + keys[2];
    }
    return out;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString filePath(const char *kind, int lines, Layout layout)
{
    return workDir().filePath(u"%1_%2_%3.ini"_s.arg(QLatin1String(kind)).arg(lines).arg(int(layout)));
}

void saveKeys(const QString &path, bool alternate)
{
    TIniFile ini(path);
    for (const Key &k : configGeral())
        ini.StageString(k.section, k.key, alternate ? k.value + u'9' : k.value);
    ini.UpdateFile();
}

void BM_Save(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const QString path = filePath("save", lines, layout);
    writePlain(path, startFile(lines, layout));
    bool alternate = false;
    for (auto _ : state) {
        // Each round changes every value, so every round really writes.
        saveKeys(path, alternate);
        alternate = !alternate;
    }
}

void BM_SaveBaseline(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const QString path = filePath("plain", lines, layout);
    writePlain(path, startFile(lines, layout));
    saveKeys(path, false);
    const QByteArray bytes = readPlain(path);
    for (auto _ : state)
        writePlain(path, bytes);
}

void BM_Load(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const QString path = filePath("load", lines, layout);
    writePlain(path, startFile(lines, layout));
    saveKeys(path, false);
    for (auto _ : state) {
        const TIniFile ini(path);
        for (const Key &k : configGeral())
            benchmark::DoNotOptimize(ini.ReadString(k.section, k.key, QString()));
    }
}

void BM_LoadBaseline(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const auto layout = Layout(state.range(1));
    const QString path = filePath("load", lines, layout);
    writePlain(path, startFile(lines, layout));
    saveKeys(path, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPlain(path));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int layout : { Spread, InPdv })
        for (int lines : { 1000, 10000, 100000 })
            b->Args({ lines, layout });
    // Medians of five runs: the machine's disk and other load make single runs noisy.
    b->ArgNames({ "lines", "layout" })->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_SaveBaseline)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_LoadBaseline)->Apply(sizes);

// The median of one size and layout of a benchmark.
double median(const MedianReporter &reporter, const char *name, int lines, int layout)
{
    return reporter.median(u"%1/lines:%2/layout:%3"_s.arg(QLatin1String(name)).arg(lines).arg(layout));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The goals: a file of the terminal loads in little more than its bytes
    // take to read, even with every foreign line inside [PDV]; saves stay
    // within twice a plain write; neither grows faster than linearly.
    constexpr double SmallLoadGoal = 1.5; // spread, 1,000 lines
    constexpr double LoadGoal = 2.0; // spread, every size
    constexpr double WorstLoadGoal = 3.0; // in PDV, every size
    constexpr double SaveGoal = 2.0; // spread, every size
    constexpr double GrowthGoal = 12.0; // spread, 100k/10k
    QStringList missed;
    auto check = [&missed](const char *what, double ratio, double goal) {
        const bool ok = ratio <= goal;
        if (!ok)
            missed << QString::fromLatin1(what);
        return ok ? "met" : "MISSED";
    };
    std::printf("\nRatios of the medians against the baselines (plain write, plain read), with their goals:\n");
    for (int layout : { Spread, InPdv }) {
        std::printf("layout %s:\n", layout == Spread ? "spread" : "in PDV (the worst)");
        for (int lines : { 1000, 10000, 100000 }) {
            const double save = median(reporter, "BM_Save", lines, layout);
            const double saveBase = median(reporter, "BM_SaveBaseline", lines, layout);
            const double load = median(reporter, "BM_Load", lines, layout);
            const double loadBase = median(reporter, "BM_LoadBaseline", lines, layout);
            if (save < 0 || saveBase < 0 || load < 0 || loadBase < 0)
                continue;
            const double saveRatio = save / saveBase;
            const double loadRatio = load / loadBase;
            if (layout == Spread) {
                const double loadGoal = lines == 1000 ? SmallLoadGoal : LoadGoal;
                std::printf("  %6d lines: save %.2fx (<= %.1fx: %s)  load %.2fx (<= %.1fx: %s)\n", lines, saveRatio,
                    SaveGoal, check("save, spread", saveRatio, SaveGoal), loadRatio, loadGoal,
                    check("load, spread", loadRatio, loadGoal));
            } else {
                std::printf("  %6d lines: save %.2fx  load %.2fx (<= %.1fx: %s)\n", lines, saveRatio, loadRatio,
                    WorstLoadGoal, check("load, in PDV", loadRatio, WorstLoadGoal));
            }
        }
        auto growth = [&](const char *name) {
            const double small = median(reporter, name, 10000, layout);
            const double large = median(reporter, name, 100000, layout);
            return small > 0 && large > 0 ? large / small : -1;
        };
        const double save = growth("BM_Save");
        const double load = growth("BM_Load");
        if (save > 0 && load > 0) {
            std::printf("  growth 100k/10k: save %.2fx  load %.2fx  (baselines: write %.2fx  readAll %.2fx)", save,
                load, growth("BM_SaveBaseline"), growth("BM_LoadBaseline"));
            if (layout == Spread)
                std::printf(" (<= %.0fx: %s)", GrowthGoal, check("growth, spread", std::max(save, load), GrowthGoal));
            std::printf("\n");
        }
    }
    missed.removeDuplicates();
    std::printf("%s\n", missed.isEmpty() ? "Goals met." : qPrintable(u"Goals NOT met: "_s + missed.join(u", "_s)));
    return 0;
}
