#pragma once

#include <QAbstractButton>
#include <QColor>

// Colours of a glow button in one state: the upper half of the face runs from
// Face to FaceTo, the lower (mirror) half from Mirror to MirrorTo.
struct TGlowStateLook
{
    QColor Face;
    QColor FaceTo;
    QColor Mirror;
    QColor MirrorTo;
    QColor Border;
};

// Everything that makes up a glow button's look apart from font and cursor.
struct TGlowAppearance
{
    TGlowStateLook Normal;
    TGlowStateLook Hot;
    TGlowStateLook Down;
    TGlowStateLook Checked;
    TGlowStateLook CheckedHot;
    TGlowStateLook Disabled;
    QColor BorderFocused;
    QColor Text;
    QColor TextDisabled;
};

// A push button drawn as a glow button: rounded face in two halves, one-pixel
// border, centred caption. Pressed by mouse, Space or Enter; takes the focus
// by Tab and by click. Window designs keep a hidden one as the template whose
// look run-time buttons copy.
class TCustomGlowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TCustomGlowButton(QWidget *parent = nullptr);

    const TGlowAppearance &appearance() const { return m_appearance; }
    void setAppearance(const TGlowAppearance &appearance);

    // Takes over the template's appearance, font and cursor (not its size).
    void assignLook(const TCustomGlowButton &source);

    // The caption is shown as given: an '&' is drawn, not turned into a
    // keyboard shortcut.
    void setCaption(const QString &caption);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const TGlowStateLook &currentLook() const;

    TGlowAppearance m_appearance;
};

// The glow button that windows create at run time. Tag is a free integer the
// creator uses to tell its buttons apart (the message window keeps the
// button's index in the caller's caption list there).
class TGlowButton final : public TCustomGlowButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGlowButton)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TGlowButton(QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};
