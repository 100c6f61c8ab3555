// Start-up of VelmoConfigurador to the first paint of its main window,
// against a baseline program that shows an empty frameless window of the
// same size. Both run under the same X server (Xvfb through ./velmo bench)
// in the same run, alternately, after one warm-up run each.
//
// The time runs from just before the process is started to the moment it
// hands the X server its first window-sized frame; the preloaded probe notes
// that moment, the CPU time spent until then and the peak resident memory,
// then ends the process. The CPU time is printed too: on a busy machine it
// varies far less than the elapsed time.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 10;
constexpr double TimeRatioGoal = 1.3;
constexpr double MemoryGoalMiB = 15.0;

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

std::optional<Sample> runOnce(const QString &program, const QString &workDir)
{
    const QString out = workDir + u"/probe.txt"_s;
    QFile::remove(out);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s); // the real X11 platform, not offscreen
    env.remove(u"QT_SCALE_FACTOR"_s);
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(VELMO_PROBE));
    env.insert(u"VELMO_PROBE_OUT"_s, out);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = monotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not paint within 30 s\n", qPrintable(program));
        return std::nullopt;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s ended without painting (exit code %d)\n", qPrintable(program), process.exitCode());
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X server: run it through ./velmo bench or xvfb-run\n");
        return 2;
    }
    QTemporaryDir workDir; // the editor looks for its files beside itself, never here
    if (!workDir.isValid())
        return 2;

    const QString programs[2] = { QStringLiteral(VELMO_BASELINE), QStringLiteral(VELMO_APP) };
    std::vector<Sample> samples[2];
    for (int run = -1; run < Runs; ++run) {
        for (int p = 0; p < 2; ++p) {
            const std::optional<Sample> s = runOnce(programs[p], workDir.path());
            if (!s)
                return 1;
            if (run >= 0)
                samples[p].push_back(*s);
        }
    }

    const Summary base = summarise(samples[0]);
    const Summary velmo = summarise(samples[1]);
    std::printf("Start-up to first paint, %d runs each (after one warm-up run)\n", Runs);
    std::printf("%-20s %10s %10s %10s %10s %12s %10s\n", "", "median ms", "mean ms", "min ms", "max ms", "CPU ms (med)",
        "peak MiB");
    for (const auto &[name, s] : { std::pair{ "baseline (empty)", base }, std::pair{ "VelmoConfigurador", velmo } })
        std::printf("%-20s %10.1f %10.1f %10.1f %10.1f %12.1f %10.1f\n", name, s.medianMs, s.meanMs, s.minMs, s.maxMs,
            s.cpuMs, s.peakMiB);
    const double ratio = velmo.medianMs / base.medianMs;
    const double extra = velmo.peakMiB - base.peakMiB;
    std::printf("time ratio (medians): %.2f (goal <= %.1f: %s)\n", ratio, TimeRatioGoal,
        ratio <= TimeRatioGoal ? "met" : "MISSED");
    std::printf("CPU time ratio (medians): %.2f\n", velmo.cpuMs / base.cpuMs);
    std::printf("peak memory over baseline: %+.1f MiB (goal <= %.0f MiB: %s)\n", extra, MemoryGoalMiB,
        extra <= MemoryGoalMiB ? "met" : "MISSED");
    return 0;
}
