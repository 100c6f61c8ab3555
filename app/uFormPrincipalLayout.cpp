#include "uFormPrincipal.h"

#include "Controls.h"
#include "DesignFont.h"
#include "DockLayout.h"
#include "Panel.h"
#include "PictureBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

// The window's frame, title strip and bottom bar: where each area and control
// sits, from the design's docking and margins.

using namespace Qt::StringLiterals;
using Dock = TDockLayout::Dock;

namespace {

struct DockRow
{
    QWidget *widget;
    Dock dock;
    QMargins margins; // left, top, right, bottom
    int extent; // height when docked top or bottom, width when left or right; -1: from the content
};

void dock(QWidget *parent, std::initializer_list<DockRow> rows)
{
    TDockLayout *docks = TDockLayout::of(parent);
    for (const DockRow &row : rows)
        docks->addDocked(row.widget, row.dock, row.margins, row.extent);
}

} // namespace

void TFormPrincipal::buildAreas()
{
    // The black frame shows as a 3-pixel border around the lighter panels.
    Panel1 = new TPanel(u"Panel1"_s, this, clBlack);
    pnlTopo = new TPanel(u"pnlTopo"_s, Panel1, QColor(0xF6, 0xF6, 0xF6));
    Panel3 = new TPanel(u"Panel3"_s, Panel1, QColor(0xFB, 0xFB, 0xFB));
    Panel2 = new TPanel(u"Panel2"_s, Panel3, QColor(0xFB, 0xFB, 0xFB));

    dock(this, { { Panel1, Dock::Fill, { 0, 0, 0, 0 }, -1 } });
    dock(Panel1,
        {
            { pnlTopo, Dock::Top, { 3, 3, 3, 0 }, 30 },
            { Panel3, Dock::Fill, { 3, 0, 3, 3 }, -1 },
        });
    // pcPrincipal fills the rest of Panel3 once the pages exist.
    dock(Panel3, { { Panel2, Dock::Bottom, { 0, 0, 3, 3 }, 60 } });
}

void TFormPrincipal::buildTitleStrip()
{
    Image1 = new TPictureBox(u"Image1"_s, u"principal_engrenagem"_s, { 24, 24 }, pnlTopo);

    LabelTitulo = Controls::label(pnlTopo, u"LabelTitulo"_s, u"LabelTitulo"_s);
    LabelTitulo->setFont(designFont(u"Trebuchet MS"_s, 19));
    LabelTitulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    btnFechar = Controls::flatButton(pnlTopo, u"btnFechar"_s, u"X"_s, u"Fechar"_s);
    btnMinimizar = Controls::flatButton(pnlTopo, u"btnMinimizar"_s, u"\u2500"_s, u"Minimizar"_s);
    btnAjuda = Controls::flatButton(pnlTopo, u"btnAjuda"_s, u"?"_s, u"Ajuda"_s);
    for (QToolButton *b : { btnFechar, btnMinimizar, btnAjuda })
        b->setFont(designFont(u"MS Sans Serif"_s, 19));
    // Neither ever shows; hidden, they leave "X" alone at the strip's right end.
    btnMinimizar->hide();
    btnAjuda->hide();

    for (QWidget *w : std::initializer_list<QWidget *>{ LabelTitulo, btnFechar, btnMinimizar, btnAjuda }) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, clBlack);
        pal.setColor(QPalette::ButtonText, clBlack);
        w->setPalette(pal);
    }

    dock(pnlTopo,
        {
            { Image1, Dock::Left, { 10, 3, 3, 3 }, 23 },
            { LabelTitulo, Dock::Left, { 5, 3, 3, 3 }, -1 },
            { btnFechar, Dock::Right, { 0, 2, 5, 3 }, 30 },
            { btnMinimizar, Dock::Right, { 0, 2, 1, 3 }, 30 },
            { btnAjuda, Dock::Right, { 0, 2, 10, 3 }, 30 },
        });
}

void TFormPrincipal::buildBottomBar()
{
    // Caption, hint and picture come from the bound action.
    SpeedButton19 = Controls::flatButton(Panel2, u"SpeedButton19"_s, {});
    SpeedButton18 = Controls::flatButton(Panel2, u"SpeedButton18"_s, {});
    const std::pair<QToolButton *, QAction *> bindings[]
        = { { SpeedButton19, Ac_Salvar }, { SpeedButton18, Ac_Cancelar } };
    for (const auto &[button, action] : bindings) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(ImgActions.size());
        button->setFont(designFont(u"Tahoma"_s, 15));
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, clBlack);
        button->setPalette(pal);
        button->setDefaultAction(action);
    }

    dock(Panel2,
        {
            { SpeedButton18, Dock::Right, { 3, 3, 3, 3 }, 75 },
            { SpeedButton19, Dock::Right, { 3, 3, 3, 3 }, 75 },
        });
}
