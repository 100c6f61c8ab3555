/*
 * Constructs the frameless, fixed-size main window: the areas, title strip, actions and bottom bar
 * are built at once, and the pages wait for ensureBuilt, run here or later. ensureBuilt does its
 * work once; afterwards it shows any values CarregaConfig kept while no pages existed. The global
 * FormPrincipal points at the newest window.
 */
#include "uFormPrincipal.h"

#include "ComboBoxAccessible.h"
#include "ConfigSchema.h"
#include "DesignFont.h"
#include "DesignPictures.h"
#include "WindowCentring.h"
#include "uFormPrincipalImages.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TFormPrincipal *FormPrincipal = nullptr;

TFormPrincipal::TFormPrincipal(const QString &configFolder, std::function<QDate()> today, QWidget *parent, Pages pages)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ImgActions(makeImgActions())
    , ImageTabs(makeImageTabs())
    , m_configFolder(configFolder)
    , m_today(std::move(today))
{
    setObjectName(u"FormPrincipal"_s);
    setWindowTitle(u"Configurador do Sistema Velmo"_s);
    setFont(designFont(u"Tahoma"_s, 11));
    setFixedSize(750, 531);
    installComboBoxAccessibility();

    buildAreas();
    buildTitleStrip();
    buildActions();
    buildBottomBar();
    connectHandlers();
    ::centreOnScreen(this);

    FormPrincipal = this;
    if (pages == Pages::WithWindow)
        ensureBuilt();
}

TFormPrincipal::~TFormPrincipal()
{
    // A later window may have taken the global; only this window's own pointer is cleared.
    if (FormPrincipal == this)
        FormPrincipal = nullptr;
}

void TFormPrincipal::ensureBuilt()
{
    // A non-null pcPrincipal means the pages already exist, so a second call does nothing.
    if (pcPrincipal)
        return;
    // Built inside a window on screen, the pages stay hidden until the day's
    // password is given.
    buildPages();
    connectPageHandlers();
    FormCreate();
    setWindowIcon(pictureIcon(u"velmo_configurador"_s));
    if (m_pendingLoad) {
        // Moved out and reset before showing, so kept values are shown once and a nested call
        // finds nothing pending.
        const ConfigTables::FileValues values = std::move(*m_pendingLoad);
        m_pendingLoad.reset();
        ConfigTables::show(this, values);
    }
}

void TFormPrincipal::FormCreate()
{
    cbxImpAcbr->clear();
    // The file stores a model's position in this list (ConfigSchema).
    for (const QStringView model : ConfigSchema::PrinterModels)
        cbxImpAcbr->addItem(model.toString());
    // No model is chosen until loaded values pick one; ensureBuilt shows them only after this.
    cbxImpAcbr->setCurrentIndex(-1);
}
