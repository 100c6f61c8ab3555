/*
 * A push button painted by hand from per-state colour sets. currentLook picks the state's colours.
 * paintEvent clips two vertical gradients, split at mid-height, to a rounded outline, then draws
 * the border, the centred caption and, with focus, a dotted rectangle. The appearance is held by
 * value, so assignLook copies a template's look as it is at the time of the call; later changes to
 * the template do not reach the copies.
 */
#include "GlowButton.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal CornerRadius = 3.0;

// A neutral grey look, so that a button nobody styled is still readable.
TGlowAppearance defaultAppearance()
{
    const TGlowStateLook normal{ QColor(0xF4F4F4), QColor(0xE8E8E8), QColor(0xDCDCDC), QColor(0xEEEEEE),
        QColor(0x8C8C8C) };
    const TGlowStateLook hot{ QColor(0xFFF4D6), QColor(0xFFE7A8), QColor(0xFFD97A), QColor(0xFFEBB0),
        QColor(0xC2A154) };
    const TGlowStateLook down{ QColor(0xFFD27A), QColor(0xFFC34D), QColor(0xFFB21F), QColor(0xFFCB66),
        QColor(0x9E7C2E) };
    const TGlowStateLook disabled{ QColor(0xF4F4F4), QColor(0xF4F4F4), QColor(0xF4F4F4), QColor(0xF4F4F4),
        QColor(0xC0C0C0) };
    // Checked and CheckedHot reuse the down look, so a checked button looks pressed whether or not
    // the mouse is over it.
    return { normal, hot, down, down, down, disabled, QColor(0x6A6A6A), QColor(Qt::black), QColor(0x8D8D8D) };
}

} // namespace

TCustomGlowButton::TCustomGlowButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_appearance(defaultAppearance())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover); // repaint in the hot look when the mouse enters or leaves
}

void TCustomGlowButton::setAppearance(const TGlowAppearance &appearance)
{
    m_appearance = appearance;
    // A new appearance changes no widget state, so a repaint has to be requested here.
    update();
}

void TCustomGlowButton::assignLook(const TCustomGlowButton &source)
{
    setAppearance(source.m_appearance);
    setFont(source.font());
    setCursor(source.cursor());
}

void TCustomGlowButton::setCaption(const QString &caption)
{
    setText(caption);
    // QAbstractButton::setText installs a mnemonic shortcut from an '&', so clearing it must come
    // after setText.
    setShortcut(QKeySequence());
}

QSize TCustomGlowButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The caption gets 24 pixels of width and 16 of height as padding. A 60-pixel caption in a
    // font 13 pixels high asks for 84 x 29.
    return { metrics.horizontalAdvance(text()) + 24, metrics.height() + 16 };
}

const TGlowStateLook &TCustomGlowButton::currentLook() const
{
    // The checks run in order of precedence: disabled first, then down, so a checked button being
    // pressed shows Down.
    if (!isEnabled())
        return m_appearance.Disabled;
    if (isDown())
        return m_appearance.Down;
    if (isChecked())
        return underMouse() ? m_appearance.CheckedHot : m_appearance.Checked;
    return underMouse() ? m_appearance.Hot : m_appearance.Normal;
}

void TCustomGlowButton::paintEvent(QPaintEvent *)
{
    const TGlowStateLook &look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the 1-pixel border on pixel centres, so the antialiased outline
    // stays crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, CornerRadius, CornerRadius);

    const qreal middle = height() / 2.0;
    QLinearGradient upper(0, 0, 0, middle);
    upper.setColorAt(0, look.Face);
    upper.setColorAt(1, look.FaceTo);
    QLinearGradient lower(0, middle, 0, height());
    lower.setColorAt(0, look.Mirror);
    lower.setColorAt(1, look.MirrorTo);
    painter.save();
    // Clipping to the outline stops the square fills from covering the rounded corners.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, width(), middle), upper);
    // The lower fill starts at the same fractional middle, so an odd height such as 25 splits into
    // two halves of 12.5 with no gap.
    painter.fillRect(QRectF(0, middle, width(), height() - middle), lower);
    painter.restore();

    const bool focused = hasFocus() && isEnabled();
    painter.setPen(QPen(focused ? m_appearance.BorderFocused : look.Border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    const QColor textColor = isEnabled() ? m_appearance.Text : m_appearance.TextDisabled;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());

    // The border colours may all be the same, so the keyboard focus gets its
    // own dotted rectangle, as the platform's buttons draw it.
    if (focused) {
        painter.setPen(QPen(textColor, 1, Qt::DotLine));
        // Right and bottom are pulled in by one pixel more than left and top, because drawRect
        // extends one pixel past its rectangle on those sides.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void TCustomGlowButton::keyPressEvent(QKeyEvent *event)
{
    // Space is handled by QAbstractButton (press on key down, click on key up).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

TGlowButton::TGlowButton(QWidget *parent)
    : TCustomGlowButton(parent)
{
}
