#pragma once

#include "ApplyValues.h"
#include "ConfigSchema.h"
#include "VelmoConfig.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace VelmoConfig {

struct CliError;

// Why a stored value does not load, in Portuguese; empty when it loads.
QString reasonOf(const ConfigSchema::Loaded &loaded);

// What velmo-config writes to standard output and standard error: text for
// people, or with --json one JSON object. A secret is only ever said to be
// set or not.
class ResultOutput
{
public:
    explicit ResultOutput(bool json);

    // Text that --json leaves as it is: --help and --version.
    void text(const QString &out);
    // The command line lacks the command: the help, on standard error.
    void usage(const QString &err);

    // mostrar: every setting of both files.
    void settings(const QString &folder, const std::vector<ConfigSchema::Loaded> &all);
    // obter: one setting; a value that does not load is not shown, and its
    // reason goes to standard error.
    void setting(const ConfigSchema::Loaded &loaded);
    // verificar: the stored values that do not load.
    void problems(const std::vector<ConfigSchema::Loaded> &problems);

    // definir and aplicar: the plan about to be written. What changes() and
    // error() report of a write is told from it.
    void writing(const ApplyValues::Plan &plan);
    // The files written, or with --simular those that would be.
    void changes(const QStringList &files, const QStringList &writtenInPlace, bool simulated);

    // The command failed: nothing on standard output but the JSON result.
    void error(const CliError &error);

    Result result(int exitCode) const;

private:
    bool m_json;
    QString m_out;
    QString m_err;
    std::optional<ApplyValues::Plan> m_plan;
};

} // namespace VelmoConfig
