/*
 * Stages every value of every file into its own TIniFile before any file is committed, so a
 * refused value stops everything with nothing written. write then commits the staged files one by
 * one, in the order given, and records in a Report what each commit did. A failure wraps the
 * Report of the files already committed into WriteFailed. check runs the same staging and discards
 * it. Report's two lists filter the committed files by how each was written.
 */
#include "ConfigWriter.h"

#include "FileWriteError.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace ConfigWriter {

namespace S = ConfigSchema;

// Leaves out files whose bytes did not change, and includes both replaced and in-place writes.
QStringList Report::written() const
{
    QStringList names;
    for (const Committed &file : files) {
        if (file.written != TIniFile::Written::Nothing)
            names << file.fileName;
    }
    return names;
}

QStringList Report::writtenInPlace() const
{
    QStringList names;
    for (const Committed &file : files) {
        if (file.written == TIniFile::Written::InPlace)
            names << file.fileName;
    }
    return names;
}

// The path and explanation start from the cause's full text and the absolute path of fileName; a
// FileWriteError cause replaces both with its own.
WriteFailed::WriteFailed(const VelmoError &cause, Report done, const QString &fileName)
    : VelmoError(cause.text())
    , m_done(std::move(done))
    , m_fileName(QFileInfo(fileName).fileName())
    , m_path(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()))
    , m_explanation(cause.text())
{
    // The file changed under us and a staged value no longer fits it: that
    // reason is Portuguese already.
    if (const auto *fileError = dynamic_cast<const FileWriteError *>(&cause)) {
        m_path = fileError->path();
        m_explanation = fileError->explanation();
    }
}

namespace {

struct Staged
{
    QString fileName;
    std::unique_ptr<TIniFile> ini;
};

std::vector<Staged> stage(const QString &folder, std::span<const FileValues> files)
{
    std::vector<Staged> staged;
    for (const FileValues &file : files) {
        const QString path = S::filePath(folder, file.file->fileName);
        auto ini = std::make_unique<TIniFile>(path);
        for (const Value &value : file.values) {
            const S::Setting &setting = *value.setting;
            try {
                ini->StageString(
                    setting.section.toString(), setting.key.toString(), S::storedValue(setting, value.shown));
            } catch (const VelmoError &error) {
                // The first value that fails stops staging; Refused carries its setting, so the
                // caller can name the row.
                throw Refused(setting, error.text());
            }
        }
        staged.push_back({ path, std::move(ini) });
    }
    return staged;
}

} // namespace

void check(const QString &folder, std::span<const FileValues> files)
{
    // The returned staging is discarded; only the Refused it may throw matters here.
    stage(folder, files);
}

Report write(const QString &folder, std::span<const FileValues> files)
{
    const std::vector<Staged> staged = stage(folder, files);
    Report report;
    for (const Staged &file : staged) {
        try {
            report.files.push_back({ QFileInfo(file.fileName).fileName(), file.ini->UpdateFile() });
        } catch (const VelmoError &error) {
            // report is moved in, so it lists exactly the files committed before the one that
            // failed.
            throw WriteFailed(error, std::move(report), file.fileName);
        }
    }
    return report;
}

} // namespace ConfigWriter
