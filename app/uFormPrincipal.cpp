#include "uFormPrincipal.h"

#include "ComboBoxAccessible.h"
#include "DesignFont.h"
#include "Pictures.h"
#include "uFormPrincipalImages.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TFormPrincipal *FormPrincipal = nullptr;

namespace {

// The value names of the POS-printer model enumeration, in enumeration order.
// The configuration stores a model's position in this list, so the order is
// part of the file format and shared with the sales terminal.
const char16_t *const PrinterModels[] = {
    u"ppTexto",       u"ppEscPosEpson", u"ppEscBematech", u"ppEscDaruma",  u"ppEscVox",
    u"ppEscDiebold",  u"ppEscEpsonP2",  u"ppCustomPos",   u"ppEscPosStar", u"ppEscZJiang",
    u"ppEscGPrinter", u"ppEscDatecs",   u"ppEscSunmi",    u"ppExterno",
};

} // namespace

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
    centreOnScreen();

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
    for (const char16_t *model : PrinterModels)
        cbxImpAcbr->addItem(QString::fromUtf16(model));
    cbxImpAcbr->setCurrentIndex(-1);
}
