#include "uFormPrincipal.h"

#include "ConfigTables.h"
#include "DialogGlobals.h"
#include "ExceptionText.h"
#include "MyUtil.h"
#include "OpenFileDialog.h"
#include "PageControl.h"
#include "VelmoError.h"
#include "WindowExposure.h"
#include "uFormCor.h"
#include "uFormSenha.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShowEvent>

#include <memory>

// The window's handlers and the two configuration methods.

using namespace Qt::StringLiterals;

namespace {

// Set while a save runs, up to the closing of its message: a second "Salvar"
// meanwhile must not write the files again or stack a second message.
bool saving = false;

void chooseLogo(TFormPrincipal &form, QLineEdit *target)
{
    if (!form.OpenDialog1) {
        form.OpenDialog1 = new QFileDialog(&form);
        form.OpenDialog1->setObjectName(u"OpenDialog1"_s);
    }
    QFileDialog &dialog = *form.OpenDialog1;
    dialog.setWindowTitle(u"Selecione a Imagem"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt takes the suffix without "*.".
    dialog.setDefaultSuffix(u"png"_s);
    const QStringList filters{ u"Arquivos PNG (*.png)"_s, u"Todos os Arquivos (*.*)"_s };
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    dialog.setDirectory(QCoreApplication::applicationDirPath());
    const QString chosen = OpenFileDialog::run(dialog);
    if (!chosen.isEmpty())
        target->setText(QDir::toNativeSeparators(chosen));
}

void chooseColour(TFormPrincipal &form, QLineEdit *field)
{
    const auto clearGlobal = qScopeGuard([] { FormCor = nullptr; });
    const std::unique_ptr<TFormCor> dialog(new TFormCor(&form));
    FormCor = dialog.get();
    if (dialog->exec() != QDialog::Accepted)
        return;
    field->setText(dialog->vCor);
    ConfigTables::updatePreview(&form, ConfigTables::previewOf(field->objectName()));
    // Repaint the preview now; a click queued meanwhile must not open a second
    // dialog inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void TFormPrincipal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_formShowQueued || !runFormShowOnFirstShow)
        return;
    m_formShowQueued = true;
    // The title strip shows the caption from the first paint on.
    LabelTitulo->setText(windowTitle());
    // No setting can be read until the day's password is given: the pages
    // stay hidden behind the frame, the title strip and the bottom bar.
    if (pcPrincipal)
        pcPrincipal->hide();
    // The load and the password dialog wait until the window's frame is on
    // screen: its first paint needs neither the pages nor the files.
    whenOnScreen(this, this, [this] { FormShow(); });
}

void TFormPrincipal::FormShow()
{
    LabelTitulo->setText(windowTitle());
    // Whatever the load throws, the password dialog follows.
    try {
        if (loadForTest)
            loadForTest();
        else
            CarregaConfig();
    } catch (...) {
        TUtil::ShowErrorBox(errorText(std::current_exception()));
    }

    bool accepted = false;
    {
        const auto clearGlobal = qScopeGuard([] { FormSenha = nullptr; });
        const std::unique_ptr<TFormSenha> dialog(new TFormSenha(this, m_today));
        FormSenha = dialog.get();
        // The pages are built while the technician types, hidden.
        whenOnScreen(dialog.get(), this, [this] { ensureBuilt(); });
        accepted = dialog->exec() == QDialog::Accepted;
    }
    if (accepted) {
        ensureBuilt();
        pcPrincipal->setActivePage(tabPDV);
        pcPrincipal->show();
        return;
    }
    // Refused: the editor ends and writes nothing.
    close();
    QCoreApplication::quit();
}

void TFormPrincipal::Ac_SalvarExecute()
{
    if (saving)
        return;
    const QScopedValueRollback guard(saving, true);
    try {
        GravaConfig();
    } catch (const VelmoError &error) {
        TUtil::ShowMessage(
            u"Não Foi Possível Gravar a Configuração: "_s + error.text(), u"Aviso"_s, { u"OK"_s }, MessageAviso);
        return;
    }
    TUtil::ShowMessage(
        u"Configuração Salva Com Sucesso, o Programa Será Fechado"_s, u"Aviso"_s, { u"OK"_s }, MessageAviso);
    close();
}

void TFormPrincipal::Ac_CancelarExecute()
{
    if (TUtil::ShowMessage(
            u"Deseja Cancelar Alterações e Sair?"_s, u"Pergunta"_s, { u"SIM"_s, u"NÃO"_s }, MessagePergunta)
        == 0)
        close();
}

void TFormPrincipal::btnFecharClick()
{
    Ac_Cancelar->trigger();
}

void TFormPrincipal::SpeedButton3Click()
{
    chooseLogo(*this, EditLogo);
}

void TFormPrincipal::SpeedButton1Click()
{
    chooseLogo(*this, EditLogoEst);
}

void TFormPrincipal::btCorEstClick()
{
    chooseColour(*this, EditCorEst);
}

void TFormPrincipal::btCorTextosClick()
{
    chooseColour(*this, EditCorTextos);
}

void TFormPrincipal::CarregaConfig()
{
    QString failures;
    try {
        ConfigTables::FileValues values = ConfigTables::read(m_configFolder);
        // Values that all show cleanly wait for the pages, which are built
        // after the password dialog is on screen; any fault is named by its
        // field now, before the dialog.
        if (!hasPages() && ConfigTables::showsCleanly(values)) {
            m_pendingLoad = std::move(values);
        } else {
            ensureBuilt();
            ConfigTables::show(this, values);
        }
    } catch (const VelmoError &error) {
        failures = error.text();
    }
    // Paint what was loaded before the password dialog opens. User input waits:
    // a click queued now must not reach "Salvar" before the password is given.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!failures.isEmpty())
        throw VelmoError(failures);
}

void TFormPrincipal::GravaConfig()
{
    ensureBuilt();
    ConfigTables::save(this, m_configFolder);
}
