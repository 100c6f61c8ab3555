#pragma once

// What every benchmark shares: the plain file access its baselines measure,
// and a reporter that keeps each benchmark's median for the ratios printed at
// the end.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

// One plain atomic write: the baseline of a save.
inline void writePlain(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

// One plain read: the baseline of a load.
inline QByteArray readPlain(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Keeps the median of each benchmark's repetitions, named "function" or
// "function/args" as Google Benchmark names its runs.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += '/' + run.run_name.args;
            m_medians[QString::fromStdString(name)] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median, or -1 when the benchmark did not run.
    double median(const QString &name) const { return m_medians.value(name, -1); }

private:
    QMap<QString, double> m_medians;
};
