#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class TCustomGlowButton;

// The window of TUtil::ShowMessage: black title strip, the picture of the
// message kind, a bold title line, the message text and a bottom strip over
// which ShowMessage lays the caller's buttons. Its Tag is the result slot the
// buttons write their index into.
class TFormMensagem final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormMensagem)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    // Design values the button row is computed from.
    static constexpr int Largura = 600;
    static constexpr int Altura = 300;
    static constexpr int MargemPanel1 = 3;
    static constexpr int AlturaPanelBaixo = 70;
    static constexpr int MargemBaixoBtnPadrao = 15;
    static constexpr int EspacoBotoes = 5;
    static constexpr int ComprimentoMinimo = 15; // captions shorter than this still get buttons this wide
    static constexpr int PixelsPorCaractere = 8;

    // Where ShowMessage puts its buttons. 64-bit, since 9·L·n overflows 32
    // bits for huge caption lists; a row may start left of the window.
    struct TLinhaBotoes
    {
        qint64 Inicio; // left of the first button, in window pixels
        qint64 Largura; // width of every button
        qint64 Topo;
    };
    static TLinhaBotoes linhaBotoes(const QStringList &Botoes);

    explicit TFormMensagem(QWidget *parent = nullptr);
    ~TFormMensagem() override;

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Opacity as the window design counts it, 0..255.
    int alphaBlendValue() const { return m_alphaBlendValue; }

    // Controls of the design, owned through their Qt parents.
    QWidget *pnlTopo = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *PanelIcone = nullptr;
    QLabel *imgErro = nullptr;
    QLabel *imgPergunta = nullptr;
    QLabel *imgConfirma = nullptr;
    QLabel *imgAviso = nullptr;
    QWidget *PanelMensagem = nullptr;
    QWidget *PanelTopo = nullptr;
    QLabel *LabelTitulo = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QPlainTextEdit *MemoMensagem = nullptr;
    QWidget *PanelBaixo = nullptr;
    TCustomGlowButton *btnPadrao = nullptr;
    QTimer *FadeIn = nullptr;

public Q_SLOTS:
    void FadeInTimer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void renderPictures();

    QWidget *ScrollBoxContents = nullptr; // parent of the controls inside ScrollBox1
    int m_tag = 0;
    int m_alphaBlendValue = 240;
};
