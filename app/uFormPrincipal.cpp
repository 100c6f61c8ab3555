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

TFormPrincipal::TFormPrincipal(const QString &configFolder, std::function<QDate()> today, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ImgActions(makeImgActions())
    , ImageTabs(makeImageTabs())
    , m_configFolder(configFolder)
    , m_today(std::move(today))
{
    setObjectName(u"FormPrincipal"_s);
    setWindowTitle(u"Configurador do Sistema Velmo"_s);
    setWindowIcon(pictureIcon(u"velmo_configurador"_s));
    setFont(designFont(u"Tahoma"_s, 11));
    setFixedSize(750, 531);
    installComboBoxAccessibility();

    buildAreas();
    buildTitleStrip();
    buildPages();
    buildActions();
    buildBottomBar();
    connectHandlers();
    ::centreOnScreen(this);

    FormPrincipal = this;
    FormCreate();
}

TFormPrincipal::~TFormPrincipal()
{
    if (FormPrincipal == this)
        FormPrincipal = nullptr;
}

void TFormPrincipal::FormCreate()
{
    cbxImpAcbr->clear();
    // The file stores a model's position in this list (ConfigSchema).
    for (const QStringView model : ConfigSchema::PrinterModels)
        cbxImpAcbr->addItem(model.toString());
    cbxImpAcbr->setCurrentIndex(-1);
}
