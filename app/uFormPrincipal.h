#pragma once

#include "ConfigTables.h"
#include "ImageList.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class TDockLayout;
class TPageControl;
class TPanel;
class TPictureBox;

// The editor's main window: a frameless, fixed-size window with its own title
// strip, three pages of settings ("PDV", "API", "Data Base") and a bottom bar
// with "Salvar" and "Cancelar". Every setting lives in one of its controls;
// there is no other copy of the configuration.
class TFormPrincipal final : public QWidget
{
    Q_OBJECT

public:
    // When the three pages (and the window's icon) are built. Nothing of
    // them shows before the day's password is given, so the program builds
    // them once its frame is on screen: while the password dialog waits for
    // the technician, or just before, when the load has a fault to name in
    // them. Tests of the window build them with it.
    enum class Pages { WithWindow, AfterFirstPaint };

    // configFolder: where ConfigGeral.ini and Config.ini live; today: the
    // date the access password is derived from.
    explicit TFormPrincipal(const QString &configFolder = QCoreApplication::applicationDirPath(),
        std::function<QDate()> today = &QDate::currentDate, QWidget *parent = nullptr, Pages pages = Pages::WithWindow);
    ~TFormPrincipal() override;
    Q_DISABLE_COPY_MOVE(TFormPrincipal)

    const QString &configFolder() const { return m_configFolder; }
    QDate today() const { return m_today(); }

    // Once the first show has put the window's frame on screen, FormShow
    // runs: the load, then the access password. Tests of the window alone
    // clear this before showing it.
    bool runFormShowOnFirstShow = true;
    // When set, FormShow runs this in place of CarregaConfig, so that tests
    // can make the load fail in any way.
    std::function<void()> loadForTest;

    // Fills both configuration files' values into the controls, and back.
    // Before the pages are built, CarregaConfig reads both files and, when
    // every value shows cleanly, keeps them for the pages to show once built;
    // otherwise it builds the pages and shows the values now, faults named.
    // GravaConfig builds the pages first if they are not built yet.
    void CarregaConfig();
    void GravaConfig();

    // Builds what the window's first paint does not need, unless it exists:
    // the three pages (hidden while the window is on screen and the password
    // not yet given), with the printer-model list filled, and the window's
    // icon.
    void ensureBuilt();
    bool hasPages() const { return pcPrincipal != nullptr; }

public Q_SLOTS:
    // Runs once, when the pages are built: fills the printer-model list.
    void FormCreate();
    void FormShow();
    void Ac_SalvarExecute();
    void Ac_CancelarExecute();
    void btnFecharClick();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void btCorEstClick();
    void btCorTextosClick();

public:
    // Frame, title strip, body and bottom bar.
    TPanel *Panel1 = nullptr;
    TPanel *pnlTopo = nullptr;
    TPanel *Panel3 = nullptr;
    TPanel *Panel2 = nullptr;

    TPictureBox *Image1 = nullptr;
    QLabel *LabelTitulo = nullptr;
    QToolButton *btnFechar = nullptr;
    QToolButton *btnMinimizar = nullptr;
    QToolButton *btnAjuda = nullptr;

    TPageControl *pcPrincipal = nullptr;
    QWidget *tabPDV = nullptr;
    QWidget *tabAPI = nullptr;
    QWidget *tabDataBase = nullptr;

    // Page "PDV".
    QScrollArea *ScrollBox1 = nullptr;
    TPanel *Panel4 = nullptr; // "Impressora"
    QComboBox *cbxImpAcbr = nullptr;
    QLineEdit *EditMargemImp = nullptr;
    QLineEdit *EditEspacoLinha = nullptr;
    QLineEdit *EditEspacoCupom = nullptr;
    QLineEdit *EditPortaAcbr = nullptr;
    QComboBox *cbxTipoImp = nullptr;
    QCheckBox *chkCortarPapel = nullptr;
    QCheckBox *chkImpLogo = nullptr;
    QCheckBox *chkImpGenerica = nullptr;
    TPanel *Panel5 = nullptr; // "Parametros"
    QCheckBox *chkEncAbast = nullptr;
    QCheckBox *chkNaoFiscal = nullptr;
    QCheckBox *chkAutoPosto = nullptr;
    QCheckBox *chkAtacado = nullptr;
    QCheckBox *chkEncTotBruto = nullptr;
    TPanel *Panel7 = nullptr; // "Visual"
    QLineEdit *EditCorEst = nullptr;
    QToolButton *btCorEst = nullptr;
    QLineEdit *EditCorTextos = nullptr;
    QToolButton *btCorTextos = nullptr;
    TPanel *PanelEst = nullptr;
    QLabel *LabelTxt = nullptr;
    QLineEdit *EditLogo = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLineEdit *EditLogoEst = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // Page "API".
    TPanel *Panel9 = nullptr; // "Conexão"
    QLineEdit *edServer = nullptr;
    QLineEdit *edPortaBD = nullptr;
    QLineEdit *edUserNameBD = nullptr;
    QLineEdit *edPasswordBD = nullptr;

    // Page "Data Base".
    TPanel *Panel11 = nullptr; // "Configuração"
    QLineEdit *editServerDB = nullptr;
    QLineEdit *EditPortaDB = nullptr;
    QLineEdit *EditUserDB = nullptr;
    QLineEdit *EditSenhaDB = nullptr;
    QLineEdit *edBD = nullptr;

    QToolButton *SpeedButton19 = nullptr; // runs Ac_Salvar
    QToolButton *SpeedButton18 = nullptr; // runs Ac_Cancelar

    // The action list. Only Ac_Salvar and Ac_Cancelar are bound to a control
    // and a handler; the others are enabled nowhere and their keys run nothing.
    QActionGroup *Acoes = nullptr;
    QAction *Ac_Incluir = nullptr;
    QAction *Ac_Cancelar = nullptr;
    QAction *Ac_Editar = nullptr;
    QAction *Ac_Visualizar = nullptr;
    QAction *Ac_Imprimir = nullptr;
    QAction *Ac_Excluir = nullptr;
    QAction *Ac_Salvar = nullptr;
    QAction *Ac_Fechar = nullptr;

    // The logo buttons' file chooser; made when first needed.
    QFileDialog *OpenDialog1 = nullptr;

    const TImageList ImgActions;
    const TImageList ImageTabs;

private:
    // uFormPrincipalLayout.cpp
    void buildAreas();
    void buildTitleStrip();
    void buildBottomBar();
    // uFormPrincipalPages.cpp
    void buildPages();
    QList<QWidget *> buildPagePDV();
    QList<QWidget *> buildPageAPI();
    QList<QWidget *> buildPageDataBase();
    // uFormPrincipalActions.cpp
    void buildActions();
    void connectHandlers();
    void connectPageHandlers();

    QString m_configFolder;
    std::function<QDate()> m_today;
    bool m_formShowQueued = false;
    // Read by CarregaConfig before the pages existed; shown once they do.
    std::optional<ConfigTables::FileValues> m_pendingLoad;

protected:
    // uFormPrincipalHandlers.cpp
    void showEvent(QShowEvent *event) override;
};

// The one main window, while it exists.
extern TFormPrincipal *FormPrincipal;
