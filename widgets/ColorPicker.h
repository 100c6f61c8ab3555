#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLineEdit;
class QSpinBox;
class TColorGamut;
class TColorPreview;
class TColorSlider;

// The colour picker of the colour dialog, 484 x 342: a hue x saturation gamut
// with a lightness slider, an opacity slider, number editors for red, green,
// blue, hue, saturation, lightness and opacity, an HTML hexadecimal editor and
// a preview. The colour it holds is 8 bits per channel with opacity, the
// terminal's $AARRGGBB layout (QColor::rgba()).
class TColorPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TColorPicker)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    // The channels the picker has a number editor for, top to bottom; Count
    // is their number.
    enum class Channel { Red, Green, Blue, Hue, Saturation, Lightness, Opacity, Count };

    explicit TColorPicker(QWidget *parent = nullptr);
    ~TColorPicker() override;

    QColor color() const;
    // An invalid colour is ignored; any other is held as 8-bit RGB + opacity.
    void setColor(const QColor &color);

    // "#RRGGBB" for an opaque colour, "#AARRGGBB" otherwise, upper case.
    static QString htmlName(QRgb rgba);

    QSize sizeHint() const override;

Q_SIGNALS:
    // Every change of the held colour, by the user or by setColor; never
    // when the colour set equals the colour held.
    void colorChanged(const QColor &color);

private:
    void buildControls();
    // `source` is the control a change came from, so that it is not
    // rewritten while the user is still working in it; null when the program
    // sets the colour.
    void applyRgba(QRgb rgba, const QWidget *source);
    void applyHsl(double hue, double saturation, double lightness, const QWidget *source);
    void takeHslFrom(QRgb rgba);
    void refresh(const QWidget *source);
    int channelValue(Channel channel) const;
    void editorEdited(Channel channel, int value);
    void htmlEdited(const QString &text);

    QRgb m_rgba;
    // Hue (degrees) and saturation are kept apart from the colour: black,
    // white and greys have none, and the gamut must not lose its place when
    // the lightness passes through them.
    double m_hue = 0.0;
    double m_saturation = 1.0;
    double m_lightness = 0.5;

    TColorGamut *m_gamut = nullptr;
    TColorSlider *m_lightnessSlider = nullptr;
    TColorSlider *m_opacitySlider = nullptr;
    TColorPreview *m_preview = nullptr;
    std::array<QSpinBox *, std::size_t(Channel::Count)> m_editors{};
    QLineEdit *m_html = nullptr;
};
