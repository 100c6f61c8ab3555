// Start-up of VelmoConfigurador against two baselines, all under the same X
// server (Xvfb through ./velmo bench) in the same run:
//   - an empty frameless window of the main window's size: what any Qt
//     program pays to show a window;
//   - the same window with one label in the design's face: the floor for a
//     program that draws text, which the goals are measured against.
// The editor is measured twice: to the first paint of its main window, and to
// the first paint of the password dialog (both files loaded, the editor
// waiting for the technician). It runs from a terminal folder of its own
// holding a valid ConfigGeral.ini and Config.ini, as on a terminal.
//
// bench_startup [EDITOR] measures another build of the editor in place of
// this one (to compare two versions against the same baselines).
//
// Every run starts a new process; the four kinds alternate, after one
// warm-up round, and medians are compared. The time runs from just before
// the process is started to the moment it hands the X server the watched
// frame; the preloaded probe notes that moment, the CPU time spent until then
// and the peak resident memory, then ends the process. On a busy machine the
// CPU time varies far less than the elapsed time.

#include "ConfigSchema.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 10;
// The goals, against the one-label window.
constexpr double MainWindowGoal = 1.15; // time and CPU
constexpr double PasswordDialogGoal = 1.4; // time
constexpr double MemoryGoalMiB = 10.0;

struct Sample
{
    double ms;
    double cpuMs;
    double peakMiB;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Program
{
    const char *name;
    QString path;
    QString frame; // VELMO_PROBE_FRAME: empty for the first window-sized frame
};

std::optional<Sample> runOnce(const Program &program, const QString &workDir)
{
    const QString out = workDir + u"/probe.txt"_s;
    QFile::remove(out);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s); // the real X11 platform, not offscreen
    env.remove(u"QT_SCALE_FACTOR"_s);
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(VELMO_PROBE));
    env.insert(u"VELMO_PROBE_OUT"_s, out);
    if (!program.frame.isEmpty())
        env.insert(u"VELMO_PROBE_FRAME"_s, program.frame);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = monotonicNs();
    process.start(program.path, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not paint within 30 s\n", program.name);
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s ended without painting (exit code %d)\n", program.name, process.exitCode());
        return std::nullopt;
    }
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    return Sample{ double(fields.at(0).toLongLong() - start) / 1e6, double(fields.at(2).toLongLong()) / 1e6,
        fields.at(1).toDouble() / 1024.0 };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary
{
    double medianMs, meanMs, minMs, maxMs, cpuMs, peakMiB;
};

Summary summarise(const std::vector<Sample> &samples)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<double> mem;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        cpu.push_back(s.cpuMs);
        mem.push_back(s.peakMiB);
    }
    return { median(ms), std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()),
        *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), median(cpu), median(mem) };
}

// A terminal folder: the editor beside a ConfigGeral.ini and a Config.ini
// that load without a fault. Returns the editor's path there.
QString terminalFolder(const QString &folder, const QString &program)
{
    const QString editor = folder + u"/"_s + QFileInfo(program).fileName();
    if (!QFile::copy(program, editor))
        return {};
    namespace S = ConfigSchema;
    const auto shown = [](const S::Setting &setting) -> QString {
        switch (setting.kind) {
        case S::ValueKind::Colour:
            return u"$00804020"_s;
        case S::ValueKind::SimNao:
            return u"S"_s;
        case S::ValueKind::PrinterModel:
            return S::PrinterModels[1].toString();
        case S::ValueKind::NfceItem:
            return S::NfceItems[0].toString();
        default:
            return u"valor de "_s + setting.key.toString().toLower();
        }
    };
    for (const S::File &file : S::Files) {
        TIniFile ini(S::filePath(folder, file.fileName));
        for (const S::Setting &setting : file.settings)
            ini.StageString(
                setting.section.toString(), setting.key.toString(), S::storedValue(setting, shown(setting)));
        ini.UpdateFile();
    }
    return editor;
}

void printRatio(const char *what, double ratio, double goal)
{
    std::printf("  %-44s %5.2fx  (goal <= %.2fx: %s)\n", what, ratio, goal, ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X server: run it through ./velmo bench or xvfb-run\n");
        return 2;
    }
    QTemporaryDir workDir; // the baselines start here
    QTemporaryDir terminal;
    if (!workDir.isValid() || !terminal.isValid())
        return 2;
    const QStringList arguments = QCoreApplication::arguments();
    const QString editor
        = terminalFolder(terminal.path(), arguments.size() > 1 ? arguments.at(1) : QStringLiteral(VELMO_APP));
    if (editor.isEmpty()) {
        std::fprintf(stderr, "could not set up the terminal folder\n");
        return 2;
    }

    enum { Empty, Label, MainWindow, PasswordDialog, Count };
    const std::array<Program, Count> programs{ {
        { "empty window", QStringLiteral(VELMO_BASELINE), {} },
        { "one-label window", QStringLiteral(VELMO_LABEL_BASELINE), {} },
        { "editor: main window", editor, {} },
        { "editor: password dialog", editor, u"384x180"_s },
    } };
    std::array<std::vector<Sample>, Count> samples;
    for (int run = -1; run < Runs; ++run) {
        for (int p = 0; p < Count; ++p) {
            const std::optional<Sample> s = runOnce(programs[size_t(p)], workDir.path());
            if (!s)
                return 1;
            if (run >= 0)
                samples[size_t(p)].push_back(*s);
        }
    }

    std::array<Summary, Count> s;
    for (int p = 0; p < Count; ++p)
        s[size_t(p)] = summarise(samples[size_t(p)]);
    std::printf("Start-up to first paint, %d runs each, alternating (after one warm-up round)\n", Runs);
    std::printf("%-26s %10s %10s %10s %10s %12s %10s\n", "", "median ms", "mean ms", "min ms", "max ms", "CPU ms (med)",
        "peak MiB");
    for (int p = 0; p < Count; ++p) {
        const Summary &r = s[size_t(p)];
        std::printf("%-26s %10.1f %10.1f %10.1f %10.1f %12.1f %10.1f\n", programs[size_t(p)].name, r.medianMs, r.meanMs,
            r.minMs, r.maxMs, r.cpuMs, r.peakMiB);
    }

    std::printf("Against the empty window (medians):\n");
    std::printf("  %-44s %5.2fx\n", "main window, time", s[MainWindow].medianMs / s[Empty].medianMs);
    std::printf("  %-44s %5.2fx\n", "main window, CPU", s[MainWindow].cpuMs / s[Empty].cpuMs);
    std::printf("  %-44s %+5.1f MiB\n", "main window, peak memory", s[MainWindow].peakMiB - s[Empty].peakMiB);
    std::printf("Against the one-label window (medians), the goals:\n");
    printRatio("main window, time", s[MainWindow].medianMs / s[Label].medianMs, MainWindowGoal);
    printRatio("main window, CPU", s[MainWindow].cpuMs / s[Label].cpuMs, MainWindowGoal);
    const double extra = s[MainWindow].peakMiB - s[Label].peakMiB;
    std::printf("  %-44s %+5.1f MiB (goal <= +%.0f MiB: %s)\n", "main window, peak memory", extra, MemoryGoalMiB,
        extra <= MemoryGoalMiB ? "met" : "MISSED");
    printRatio("password dialog, time", s[PasswordDialog].medianMs / s[Label].medianMs, PasswordDialogGoal);
    std::printf("  %-44s %5.2fx\n", "password dialog, CPU", s[PasswordDialog].cpuMs / s[Label].cpuMs);
    return 0;
}
