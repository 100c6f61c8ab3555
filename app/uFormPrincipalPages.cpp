/*
 * Builds the main window's page control and its three pages inside Panel3, so buildAreas must
 * already have created Panel3, and ImageTabs must hold the tab icons. buildPages makes the pages,
 * then calls one builder per page. Each builder describes its fields as a GroupPanel::Group table,
 * and GroupPanel::build turns the table into controls, stores each control in the member its slot
 * points to, and returns the group's focus list. The PDV page puts its three groups inside a
 * scroll area, while API and Data Base dock their single group straight into the page. buildPages
 * joins the returned lists, in page order, into one tab chain.
 */
#include "uFormPrincipal.h"

#include "BuildSettings.h"
#include "ConfigSchema.h"
#include "Controls.h"
#include "DesignFont.h"
#include "DockLayout.h"
#include "GroupPanel.h"
#include "PageControl.h"
#include "Panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

// The page control and its three pages, one table row per field. Positions
// are in the field's group; "focus" is the field's place in its group's
// keyboard order.

using namespace Qt::StringLiterals;
using GroupPanel::FieldControl;

namespace {

// Each page is created without a parent; its name is the object name, so it can be found by name.
QWidget *makePage(const QString &name)
{
    // Pages and groups have no colour of their own: they show the face colour.
    auto *page = new QWidget;
    page->setObjectName(name);
    QPalette pal = page->palette();
    // The Button role holds the face colour, copied here into Window. Without
    // setAutoFillBackground a child widget would not paint its Window colour, and the parent's
    // colour would show through.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    page->setPalette(pal);
    page->setAutoFillBackground(true);
    return page;
}

QString defaultDbPassword()
{
    // Both database password fields, on the API page and on the Data Base page, start with this
    // value.
    return QString::fromUtf16(BuildSettings::DefaultDbPassword);
}

// The file stores the position of the chosen item in this list.
QStringList nfceItems()
{
    // Copies each view into an owned string without reordering, so that index i of the combo is
    // index i of the schema list.
    QStringList items;
    for (const QStringView item : ConfigSchema::NfceItems)
        items << item.toString();
    return items;
}

} // namespace

void TFormPrincipal::buildPages()
{
    // Parented to Panel3, next to Panel2, which buildAreas docked at Panel3's bottom.
    pcPrincipal = new TPageControl(u"pcPrincipal"_s, Panel3);
    // Docked into a window on screen, it would show at the next turn of the
    // event loop; it waits for the day's password instead.
    if (isVisible())
        pcPrincipal->hide();
    // Every page, and every child that keeps the inherited font, gets this 13-pixel Tahoma.
    pcPrincipal->setFont(designFont(u"Tahoma"_s, 13));
    // Margins are 3 on the left, 5 on top and none on the right or bottom.
    TDockLayout::of(Panel3)->addDocked(pcPrincipal, TDockLayout::Dock::Fill, { 3, 5, 0, 0 });

    tabPDV = makePage(u"tabPDV"_s);
    tabAPI = makePage(u"tabAPI"_s);
    tabDataBase = makePage(u"tabDataBase"_s);
    // Icon indices 0, 1 and 2 follow the order of makeImageTabs: bar code, API, database.
    pcPrincipal->addPage(tabPDV, u"PDV"_s, ImageTabs.icon(0));
    pcPrincipal->addPage(tabAPI, u"API"_s, ImageTabs.icon(1));
    pcPrincipal->addPage(tabDataBase, u"Data Base"_s, ImageTabs.icon(2));

    // One focus chain through every page; a hidden page's fields are skipped.
    QList<QWidget *> order = buildPagePDV();
    // The lists are appended in tab order (PDV, API, Data Base), so Tab leaves the last PDV field
    // for the first API field.
    order += buildPageAPI();
    order += buildPageDataBase();
    // Starts at 1 so that each widget is linked after the one before it. For three widgets [a, b,
    // c] this calls setTabOrder(a, b) and then setTabOrder(b, c).
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The joined list must not be empty. The first widget is the head of the Parametros list,
    // because buildPagePDV returns that group first.
    order.constFirst()->setFocus();

    // Opens on PDV whatever page addPage left active.
    pcPrincipal->setActivePage(tabPDV);
}

QList<QWidget *> TFormPrincipal::buildPagePDV()
{
    // The scroll area is parented to the page and docked to fill it, so the PDV fields scroll when
    // the window is smaller than the groups.
    ScrollBox1 = new QScrollArea(tabPDV);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // NoFocus keeps the scroll area itself out of the Tab chain, so Tab moves from field to field
    // only.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // With a resizable widget the content is stretched to the viewport, and scroll bars appear
    // only when the content's minimum size is larger.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TDockLayout::of(tabPDV)->addDocked(ScrollBox1, TDockLayout::Dock::Fill, {});
    // content has no parent until setWidget at the end of this method, where the scroll area takes
    // ownership of it.
    auto *content = new QWidget;
    content->setObjectName(u"ScrollBox1Conteudo"_s);
    // The three groups dock into this layout in the order they are built.
    auto *docks = new TDockLayout(content);

    // Focus numbers do not follow screen position. Model (1) and Porta (2) lead down the left
    // side, then Margem E (3), Cortar Papel (4), Genérica (5), Impressão NFCE (6), Imp. Logo (7),
    // Espaço L (8) and Espaço C (9).
    const GroupPanel::Group impressora{ &Panel4, u"Panel4"_s, u"Impressora"_s, 123,
        {
            { .slot = &cbxImpAcbr,
                .name = u"cbxImpAcbr"_s,
                .kind = FieldControl::DropDownList,
                .geometry = { 15, 47, 158, 24 },
                .focus = 1,
                .caption = u"Modelo"_s,
                .captionAt = { 15, 28 } },
            { .slot = &EditMargemImp,
                .name = u"EditMargemImp"_s,
                .kind = FieldControl::Edit,
                .geometry = { 179, 47, 52, 24 },
                .focus = 3,
                .text = u"0,6"_s,
                .caption = u"Margem E"_s,
                .captionAt = { 179, 28 } },
            { .slot = &EditEspacoLinha,
                .name = u"EditEspacoLinha"_s,
                .kind = FieldControl::Edit,
                .geometry = { 237, 47, 52, 24 },
                .focus = 8,
                .text = u"25"_s,
                .caption = u"Espaço L"_s,
                .captionAt = { 237, 28 } },
            { .slot = &EditEspacoCupom,
                .name = u"EditEspacoCupom"_s,
                .kind = FieldControl::Edit,
                .geometry = { 295, 47, 52, 24 },
                .focus = 9,
                .text = u"5"_s,
                .caption = u"Espaço C"_s,
                .captionAt = { 295, 28 } },
            { .slot = &EditPortaAcbr,
                .name = u"EditPortaAcbr"_s,
                .kind = FieldControl::Edit,
                .geometry = { 15, 96, 256, 24 },
                .focus = 2,
                .caption = u"Porta"_s,
                .captionAt = { 15, 77 } },
            { .slot = &cbxTipoImp,
                .name = u"cbxTipoImp"_s,
                .kind = FieldControl::EditableCombo,
                .geometry = { 277, 96, 108, 24 },
                .focus = 6,
                .text = u"NORMAL"_s,
                .caption = u"Impressão NFCE"_s,
                .captionAt = { 277, 77 },
                .items = nfceItems() },
            { .slot = &chkCortarPapel,
                .name = u"chkCortarPapel"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 391, 61, 129, 19 },
                .focus = 4,
                .text = u"Cortar Papel"_s,
                .checked = true },
            { .slot = &chkImpLogo,
                .name = u"chkImpLogo"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 391, 81, 129, 19 },
                .focus = 7,
                .text = u"Imp. Logo"_s },
            { .slot = &chkImpGenerica,
                .name = u"chkImpGenerica"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 391, 101, 129, 19 },
                .focus = 5,
                .text = u"Genérica"_s },
        } };

    // The check boxes sit in three columns at x 15, 186 and 382, and focus runs down each column
    // in turn: 1 and 2, then 3 and 4, then 5.
    const GroupPanel::Group parametros{ &Panel5, u"Panel5"_s, u"Parametros"_s, 67,
        {
            { .slot = &chkEncAbast,
                .name = u"chkEncAbast"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 15, 28, 165, 17 },
                .focus = 1,
                .text = u"Enc. Por Abastecimento"_s },
            { .slot = &chkNaoFiscal,
                .name = u"chkNaoFiscal"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 15, 48, 124, 17 },
                .focus = 2,
                .text = u"PDV Não Fiscal"_s },
            { .slot = &chkAutoPosto,
                .name = u"chkAutoPosto"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 186, 28, 190, 17 },
                .focus = 3,
                .text = u"Limpar Abastec. Automatico"_s },
            { .slot = &chkAtacado,
                .name = u"chkAtacado"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 186, 48, 97, 17 },
                .focus = 4,
                .text = u"Atacado"_s },
            { .slot = &chkEncTotBruto,
                .name = u"chkEncTotBruto"_s,
                .kind = FieldControl::CheckBox,
                .geometry = { 382, 28, 129, 17 },
                .focus = 5,
                .text = u"Enc. Tot. Bruto"_s },
        } };

    // For PictureButton rows, .text holds a picture name and not a caption, like the name given to
    // Image1 in the title strip. Only btCorEst sets tahomaPixels.
    const GroupPanel::Group visual{ &Panel7, u"Panel7"_s, u"Visual"_s, 232,
        {
            { .slot = &EditCorEst,
                .name = u"EditCorEst"_s,
                .kind = FieldControl::Edit,
                .geometry = { 15, 47, 121, 24 },
                .focus = 1,
                .caption = u"Estruturas"_s,
                .captionAt = { 15, 28 } },
            { .slot = &btCorEst,
                .name = u"btCorEst"_s,
                .kind = FieldControl::FramedButton,
                .geometry = { 142, 50, 49, 21 },
                .text = u"..."_s,
                .tahomaPixels = 11 },
            { .slot = &EditCorTextos,
                .name = u"EditCorTextos"_s,
                .kind = FieldControl::Edit,
                .geometry = { 15, 96, 121, 24 },
                .focus = 2,
                .caption = u"Txt das Estruturas"_s,
                .captionAt = { 15, 77 } },
            { .slot = &btCorTextos,
                .name = u"btCorTextos"_s,
                .kind = FieldControl::FramedButton,
                .geometry = { 142, 99, 49, 21 },
                .text = u"..."_s },
            { .slot = &EditLogo,
                .name = u"EditLogo"_s,
                .kind = FieldControl::Edit,
                .geometry = { 15, 145, 370, 24 },
                .focus = 3,
                .caption = u"Logo SoftwareHouse"_s,
                .captionAt = { 15, 126 } },
            { .slot = &SpeedButton3,
                .name = u"SpeedButton3"_s,
                .kind = FieldControl::PictureButton,
                .geometry = { 387, 140, 32, 33 },
                .text = u"principal_pesquisa"_s,
                .hint = u"Efetuar Pesquisa"_s,
                .pictureSize = { 30, 30 } },
            { .slot = &EditLogoEst,
                .name = u"EditLogoEst"_s,
                .kind = FieldControl::Edit,
                .geometry = { 15, 194, 370, 24 },
                .focus = 4,
                .caption = u"Logo Estabelecimento"_s,
                .captionAt = { 15, 175 } },
            { .slot = &SpeedButton1,
                .name = u"SpeedButton1"_s,
                .kind = FieldControl::PictureButton,
                .geometry = { 387, 188, 32, 33 },
                .text = u"principal_pesquisa"_s,
                .hint = u"Efetuar Pesquisa"_s,
                .pictureSize = { 30, 30 } },
        } };

    // Built in screen order; focus visits "Parametros" first.
    const QList<QWidget *> focusImpressora = GroupPanel::build(content, docks, impressora);
    // The build order decides where the groups sit on screen; the focus order is fixed separately
    // in the return statement.
    const QList<QWidget *> focusParametros = GroupPanel::build(content, docks, parametros);
    const QList<QWidget *> focusVisual = GroupPanel::build(content, docks, visual);

    // The colour preview: its background is the structures' colour, its text
    // the texts' colour.
    PanelEst = new TPanel(u"PanelEst"_s, Panel7, clSilver);
    // The preview starts at x 204, to the right of the colour buttons, which end at 142 + 49 =
    // 191. It runs from y 47 to 47 + 73 = 120, the bottom of EditCorTextos (96 + 24).
    PanelEst->setGeometry(204, 47, 178, 73);
    LabelTxt = Controls::label(PanelEst, u"LabelTxt"_s, u"Textos"_s);
    // The bold text shows the texts' colour against the preview's background.
    LabelTxt->setFont(designFont(u"Tahoma"_s, 13, true));
    LabelTxt->setAlignment(Qt::AlignCenter);
    TDockLayout::of(PanelEst)->addDocked(LabelTxt, TDockLayout::Dock::Fill, {});

    // The buttons beside the fields say which field they serve.
    btCorEst->setAccessibleDescription(u"Estruturas"_s);
    // Each description repeats the caption of the field the button stands beside, since the
    // buttons themselves only show "..." or a picture.
    btCorTextos->setAccessibleDescription(u"Txt das Estruturas"_s);
    SpeedButton3->setAccessibleDescription(u"Logo SoftwareHouse"_s);
    SpeedButton1->setAccessibleDescription(u"Logo Estabelecimento"_s);

    // Set only after every group is in content, so the scroll area sizes itself to the finished
    // contents.
    ScrollBox1->setWidget(content);
    // Parametros comes first here even though Impressora is above it on screen.
    return focusParametros + focusImpressora + focusVisual;
}

// The API page has no scroll area; its one group docks straight into the page's own layout.
QList<QWidget *> TFormPrincipal::buildPageAPI()
{
    const GroupPanel::Group conexao{ &Panel9, u"Panel9"_s, u"Conexão"_s, 137,
        {
            { .slot = &edServer,
                .name = u"edServer"_s,
                .kind = FieldControl::Edit,
                .geometry = { 16, 48, 269, 24 },
                .focus = 1,
                .caption = u"Servidor"_s,
                .captionAt = { 16, 29 } },
            { .slot = &edPortaBD,
                .name = u"edPortaBD"_s,
                .kind = FieldControl::Edit,
                .geometry = { 291, 48, 56, 24 },
                .focus = 2,
                .text = u"1433"_s,
                .caption = u"Porta"_s,
                .captionAt = { 291, 29 } },
            { .slot = &edUserNameBD,
                .name = u"edUserNameBD"_s,
                .kind = FieldControl::Edit,
                .geometry = { 16, 97, 100, 24 },
                .focus = 3,
                .text = u"sa"_s,
                .caption = u"Usuário"_s,
                .captionAt = { 16, 78 } },
            { .slot = &edPasswordBD,
                .name = u"edPasswordBD"_s,
                .kind = FieldControl::PasswordEdit,
                .geometry = { 122, 97, 163, 24 },
                .focus = 4,
                .text = defaultDbPassword(),
                .caption = u"Senha"_s,
                .captionAt = { 122, 78 } },
        } };
    // The list returned here follows the PDV page's list in the chain that buildPages builds.
    return GroupPanel::build(tabAPI, TDockLayout::of(tabAPI), conexao);
}

QList<QWidget *> TFormPrincipal::buildPageDataBase()
{
    // The fields are laid out like the API page's fields, with 6 pixels between the fields of a
    // row. Usuário ends at 16 + 100 = 116 and Senha starts at 122; Senha ends at 122 + 173 = 295
    // and Nome Banco starts at 301.
    const GroupPanel::Group configuracao{ &Panel11, u"Panel11"_s, u"Configuração"_s, 137,
        {
            { .slot = &editServerDB,
                .name = u"editServerDB"_s,
                .kind = FieldControl::Edit,
                .geometry = { 16, 48, 269, 24 },
                .focus = 1,
                .caption = u"Servidor"_s,
                .captionAt = { 16, 29 } },
            { .slot = &EditPortaDB,
                .name = u"EditPortaDB"_s,
                .kind = FieldControl::Edit,
                .geometry = { 291, 48, 40, 24 },
                .focus = 2,
                .text = u"1433"_s,
                .caption = u"Porta"_s,
                .captionAt = { 291, 29 } },
            { .slot = &EditUserDB,
                .name = u"EditUserDB"_s,
                .kind = FieldControl::Edit,
                .geometry = { 16, 97, 100, 24 },
                .focus = 3,
                .text = u"sa"_s,
                .caption = u"Usuário"_s,
                .captionAt = { 16, 78 } },
            { .slot = &EditSenhaDB,
                .name = u"EditSenhaDB"_s,
                .kind = FieldControl::PasswordEdit,
                .geometry = { 122, 97, 173, 24 },
                .focus = 4,
                .text = defaultDbPassword(),
                .caption = u"Senha"_s,
                .captionAt = { 122, 78 } },
            { .slot = &edBD,
                .name = u"edBD"_s,
                .kind = FieldControl::Edit,
                .geometry = { 301, 97, 156, 24 },
                .focus = 5,
                .caption = u"Nome Banco"_s,
                .captionAt = { 301, 78 } },
        } };
    // The last list in the chain, so this group's last field is the last stop before Tab wraps.
    return GroupPanel::build(tabDataBase, TDockLayout::of(tabDataBase), configuracao);
}
