/*
 * Builds a colour editor from a hue and saturation field, lightness and opacity sliders, a
 * preview, one spin box per channel and an HTML field, and keeps them all showing one colour. Each
 * edit ends in applyRgba or applyHsl. These store the colour in m_rgba and its hue, saturation and
 * lightness in separate fields, then call refresh to rewrite the other controls with their signals
 * blocked. The HSL fields are kept apart so that hue and saturation survive at black, white and
 * greys, where the RGB value carries none. colorChanged fires only when m_rgba changes.
 */
#include "ColorPicker.h"

#include "ColorGamut.h"
#include "ColorPainting.h"
#include "ColorPreview.h"
#include "ColorSlider.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The picker is fixed at this size, and sizeHint reports it too.
constexpr QSize PickerSize(484, 342);

// Positions within the 484 x 342 picker. Captions sit above the gamut, the
// sliders and the preview; editors run down the right-hand column.
constexpr int CaptionTop = 4;
constexpr int CaptionHeight = 16;
constexpr int AreaTop = 18;
constexpr int AreaHeight = 318;
constexpr QRect GamutRect(2, AreaTop, 226, AreaHeight);
constexpr QRect LightnessColumn(226, AreaTop, 36, AreaHeight);
constexpr QRect OpacityColumn(264, AreaTop, 36, AreaHeight);
constexpr QRect PreviewRect(310, 24, 166, 56);
constexpr int EditorLabelLeft = 310;
constexpr int EditorLabelWidth = 84;
constexpr int EditorLeft = 398;
constexpr int EditorWidth = 78;
constexpr int EditorHeight = 22;

struct CaptionRow
{
    const char16_t *name;
    const char16_t *text;
    const char16_t *toolTip;
    QRect geometry;
    Qt::Alignment alignment;
};

// Order matters: buildControls refers to these rows by index, with 0 the gamut, 1 lightness, 2
// opacity and 3 the preview.
const CaptionRow Captions[] = {
    { u"gamutLabel", u"Matiz e saturação", u"Matiz da esquerda para a direita, saturação de baixo para cima",
        { GamutRect.left() + 6, CaptionTop, GamutRect.width() - 12, CaptionHeight }, Qt::AlignLeft },
    { u"lightnessSliderLabel", u"Lum.", u"Luminosidade",
        { LightnessColumn.left(), CaptionTop, LightnessColumn.width(), CaptionHeight }, Qt::AlignHCenter },
    { u"opacitySliderLabel", u"Opac.", u"Opacidade",
        { OpacityColumn.left(), CaptionTop, OpacityColumn.width(), CaptionHeight }, Qt::AlignHCenter },
    { u"previewLabel", u"Amostra", u"À esquerda sem opacidade, à direita como fica",
        { PreviewRect.left(), CaptionTop, PreviewRect.width(), CaptionHeight }, Qt::AlignLeft },
};

using Channel = TColorPicker::Channel;

struct EditorRow
{
    Channel channel;
    const char16_t *name;
    const char16_t *labelName;
    const char16_t *caption;
    const char16_t *accessibleName;
    const char16_t *description;
    int maximum;
    const char16_t *suffix;
    int top;
};

// One row per channel, in the order of TColorPicker::Channel.
constexpr EditorRow Editors[] = {
    { Channel::Red, u"redSpinBox", u"redLabel", u"Vermelho", u"Vermelho", u"Componente vermelho, de 0 a 255", 255, u"",
        90 },
    { Channel::Green, u"greenSpinBox", u"greenLabel", u"Verde", u"Verde", u"Componente verde, de 0 a 255", 255, u"",
        118 },
    { Channel::Blue, u"blueSpinBox", u"blueLabel", u"Azul", u"Azul", u"Componente azul, de 0 a 255", 255, u"", 146 },
    { Channel::Hue, u"hueSpinBox", u"hueLabel", u"Matiz", u"Matiz", u"Matiz em graus, de 0 a 359", 359, u"°", 180 },
    { Channel::Saturation, u"saturationSpinBox", u"saturationLabel", u"Saturação", u"Saturação",
        u"Saturação em porcentagem", 100, u" %", 208 },
    { Channel::Lightness, u"lightnessSpinBox", u"lightnessLabel", u"Luminosidade", u"Luminosidade",
        u"Luminosidade em porcentagem", 100, u" %", 236 },
    { Channel::Opacity, u"opacitySpinBox", u"opacityLabel", u"Opacidade", u"Opacidade",
        u"Opacidade, de 0 (transparente) a 255 (opaca)", 255, u"", 270 },
};

// refresh and editorEdited index m_editors by channel, so row i must hold Channel(i); otherwise
// the static_assert below stops the build.
constexpr bool everyChannelHasItsRow()
{
    if (std::size(Editors) != std::size_t(Channel::Count))
        return false;
    for (std::size_t i = 0; i < std::size(Editors); ++i) {
        if (Editors[i].channel != Channel(i))
            return false;
    }
    return true;
}
static_assert(everyChannelHasItsRow(), "Editors needs one row per TColorPicker::Channel, in the enum's order");

constexpr int HtmlTop = 298;

// Reads a null-terminated UTF-16 literal from the tables.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The lightness and opacity sliders: a column of the picker, a range from 0 and
// what a screen reader and a tooltip say of them.
struct SliderRow
{
    bool checkered;
    QString name;
    QRect column;
    int maximum;
    int pageStep;
    QString accessibleName;
    QString description;
    QString toolTip;
};

TColorSlider *makeSlider(const SliderRow &row, QWidget *parent)
{
    auto *slider = new TColorSlider(row.checkered, parent);
    slider->setObjectName(row.name);
    // Insets the slider 5 pixels on each side, so a 36-pixel column holds a 26-pixel slider.
    slider->setGeometry(row.column.adjusted(5, 0, -5, 0));
    slider->setRange(0, row.maximum);
    slider->setPageStep(row.pageStep);
    slider->setAccessibleName(row.accessibleName);
    slider->setAccessibleDescription(row.description);
    slider->setToolTip(row.toolTip);
    return slider;
}

} // namespace

TColorPicker::TColorPicker(QWidget *parent)
    : QWidget(parent)
    , m_rgba(qRgba(0, 0, 0, 255))
{
    setFixedSize(PickerSize);
    setAutoFillBackground(true);
    // The editor's forms use Tahoma at 8 points (11 pixels at 96 dpi).
    QFont face(u"Tahoma"_s);
    face.setPixelSize(11);
    setFont(face);

    // buildControls must run before refresh, which writes to every control. A nullptr source
    // leaves none of them out.
    buildControls();
    takeHslFrom(m_rgba);
    refresh(nullptr);
}

TColorPicker::~TColorPicker()
{
    // ~QWidget still hides the children, and an editor losing the focus then
    // reports; nothing of this class may run by that time.
    for (QObject *child : children())
        child->disconnect(this);
}

QColor TColorPicker::color() const
{
    return QColor::fromRgba(m_rgba);
}

void TColorPicker::setColor(const QColor &color)
{
    // An invalid colour leaves the picker unchanged and emits nothing.
    if (!color.isValid())
        return;
    applyRgba(color.rgba(), nullptr);
}

// Opaque colours read #RRGGBB and others #AARRGGBB, in capitals: qRgba(255, 128, 0, 128) gives
// #80FF8000.
QString TColorPicker::htmlName(QRgb rgba)
{
    const QColor color = QColor::fromRgba(rgba);
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

QSize TColorPicker::sizeHint() const
{
    return PickerSize;
}

void TColorPicker::buildControls()
{
    // Kept so each caption can become the buddy of the control it names.
    QLabel *captionLabels[std::size(Captions)];
    for (std::size_t i = 0; i < std::size(Captions); ++i) {
        const CaptionRow &row = Captions[i];
        auto *label = new QLabel(text(row.text), this);
        label->setObjectName(text(row.name));
        label->setToolTip(text(row.toolTip));
        label->setGeometry(row.geometry);
        label->setAlignment(row.alignment | Qt::AlignVCenter);
        captionLabels[i] = label;
    }

    m_gamut = new TColorGamut(this);
    m_gamut->setObjectName(u"gamutArea"_s);
    m_gamut->setGeometry(GamutRect);
    m_gamut->setAccessibleName(u"Área de matiz e saturação"_s);
    m_gamut->setToolTip(text(Captions[0].toolTip));
    captionLabels[0]->setBuddy(m_gamut);
    // Dragging in the field keeps the current lightness.
    connect(m_gamut, &TColorGamut::edited, this,
        [this](double hue, double saturation) { applyHsl(hue, saturation, m_lightness, m_gamut); });

    m_lightnessSlider
        = makeSlider({ false, u"lightnessSlider"_s, LightnessColumn, 100, 10, u"Controle de luminosidade"_s,
                         u"Luminosidade em porcentagem: 0 é preto, 100 é branco"_s, u"Luminosidade"_s },
            this);
    captionLabels[1]->setBuddy(m_lightnessSlider);
    connect(m_lightnessSlider, &QAbstractSlider::valueChanged, this,
        [this](int value) { applyHsl(m_hue, m_saturation, value / 100.0, m_lightnessSlider); });

    m_opacitySlider = makeSlider({ true, u"opacitySlider"_s, OpacityColumn, 255, 16, u"Controle de opacidade"_s,
                                     u"Opacidade, de 0 (transparente) a 255 (opaca)"_s, u"Opacidade"_s },
        this);
    captionLabels[2]->setBuddy(m_opacitySlider);
    // An opacity change keeps the RGB part, so applyRgba leaves hue, saturation and lightness as
    // they were.
    connect(m_opacitySlider, &QAbstractSlider::valueChanged, this,
        [this](int value) { applyRgba(withAlpha(m_rgba, value), m_opacitySlider); });

    m_preview = new TColorPreview(this);
    m_preview->setObjectName(u"previewArea"_s);
    m_preview->setGeometry(PreviewRect);
    m_preview->setAccessibleName(u"Amostra da cor"_s);
    m_preview->setToolTip(text(Captions[3].toolTip));
    captionLabels[3]->setBuddy(m_preview);

    for (const EditorRow &row : Editors) {
        auto *label = new QLabel(text(row.caption), this);
        label->setObjectName(text(row.labelName));
        label->setGeometry(EditorLabelLeft, row.top, EditorLabelWidth, EditorHeight);

        auto *editor = new QSpinBox(this);
        editor->setObjectName(text(row.name));
        editor->setGeometry(EditorLeft, row.top, EditorWidth, EditorHeight);
        editor->setRange(0, row.maximum);
        editor->setSuffix(text(row.suffix));
        editor->setAlignment(Qt::AlignRight);
        editor->setAccessibleName(text(row.accessibleName));
        editor->setAccessibleDescription(text(row.description));
        // Hue is a circle: stepping past 359 comes back to 0.
        editor->setWrapping(row.channel == Channel::Hue);
        label->setBuddy(editor);
        const Channel channel = row.channel;
        // The channel is captured by value, so each editor reports its own.
        connect(editor, &QSpinBox::valueChanged, this, [this, channel](int value) { editorEdited(channel, value); });
        m_editors[std::size_t(channel)] = editor;
    }

    auto *htmlLabel = new QLabel(u"HTML"_s, this);
    htmlLabel->setObjectName(u"htmlLabel"_s);
    htmlLabel->setGeometry(EditorLabelLeft, HtmlTop, EditorLabelWidth, EditorHeight);
    htmlLabel->setToolTip(u"#RRGGBB para cor opaca, #AARRGGBB com opacidade"_s);

    m_html = new QLineEdit(this);
    m_html->setObjectName(u"htmlLineEdit"_s);
    m_html->setGeometry(EditorLeft, HtmlTop, EditorWidth, EditorHeight);
    // Nine characters are '#' and eight digits. The validator also accepts anything shorter, so
    // partial text can be typed.
    m_html->setMaxLength(9);
    m_html->setValidator(new QRegularExpressionValidator(QRegularExpression(u"#?[0-9A-Fa-f]{0,8}"_s), m_html));
    m_html->setAccessibleName(u"Cor em notação HTML"_s);
    m_html->setAccessibleDescription(u"#RRGGBB para cor opaca, #AARRGGBB com opacidade, em hexadecimal"_s);
    m_html->setToolTip(htmlLabel->toolTip());
    htmlLabel->setBuddy(m_html);
    connect(m_html, &QLineEdit::textEdited, this, &TColorPicker::htmlEdited);
    // Whatever was typed, leaving the editor shows the held colour in the
    // usual notation.
    connect(m_html, &QLineEdit::editingFinished, this, [this] {
        // Blocked so that rewriting the text emits nothing.
        const QSignalBlocker blocker(m_html);
        m_html->setText(htmlName(m_rgba));
    });
}

int TColorPicker::channelValue(Channel channel) const
{
    switch (channel) {
    case Channel::Red:
        return qRed(m_rgba);
    case Channel::Green:
        return qGreen(m_rgba);
    case Channel::Blue:
        return qBlue(m_rgba);
    case Channel::Hue:
        // Hue up to 359.999 can round to 360, which the modulo shows as 0; for example, 359.6
        // appears as 0 degrees.
        return int(std::lround(m_hue)) % 360;
    case Channel::Saturation:
        return int(std::lround(m_saturation * 100.0));
    case Channel::Lightness:
        return int(std::lround(m_lightness * 100.0));
    case Channel::Opacity:
        return qAlpha(m_rgba);
    case Channel::Count:
        break;
    }
    Q_UNREACHABLE();
    return 0;
}

// Red, green, blue and opacity edit the RGB value. Hue, saturation and lightness go through
// applyHsl, with percentages divided by 100.
void TColorPicker::editorEdited(Channel channel, int value)
{
    const QWidget *source = m_editors[std::size_t(channel)];
    switch (channel) {
    case Channel::Red:
        applyRgba(qRgba(value, qGreen(m_rgba), qBlue(m_rgba), qAlpha(m_rgba)), source);
        break;
    case Channel::Green:
        applyRgba(qRgba(qRed(m_rgba), value, qBlue(m_rgba), qAlpha(m_rgba)), source);
        break;
    case Channel::Blue:
        applyRgba(qRgba(qRed(m_rgba), qGreen(m_rgba), value, qAlpha(m_rgba)), source);
        break;
    case Channel::Opacity:
        applyRgba(withAlpha(m_rgba, value), source);
        break;
    case Channel::Hue:
        applyHsl(value, m_saturation, m_lightness, source);
        break;
    case Channel::Saturation:
        applyHsl(m_hue, value / 100.0, m_lightness, source);
        break;
    case Channel::Lightness:
        applyHsl(m_hue, m_saturation, value / 100.0, source);
        break;
    case Channel::Count:
        break;
    }
}

void TColorPicker::htmlEdited(const QString &typed)
{
    QString digits = typed.trimmed();
    // A leading '#' is optional, and surrounding spaces are dropped.
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Only complete notations apply; "#12345" is still being typed.
    if (digits.size() != 6 && digits.size() != 8)
        return;
    // Eight digits read as #AARRGGBB, so "80FF0000" is red at opacity 128. The line edit is the
    // source, so refresh leaves the typed text as it is. An invalid parse is ignored.
    const QColor parsed = QColor::fromString(QString(u"#"_s + digits));
    if (parsed.isValid())
        applyRgba(parsed.rgba(), m_html);
}

void TColorPicker::applyRgba(QRgb rgba, const QWidget *source)
{
    if (rgba == m_rgba)
        return;
    // HSL is derived again only when red, green or blue change. An opacity-only change keeps the
    // hue, saturation and lightness the user set.
    if ((rgba & RGB_MASK) != (m_rgba & RGB_MASK))
        takeHslFrom(rgba);
    m_rgba = rgba;
    refresh(source);
    Q_EMIT colorChanged(color());
}

void TColorPicker::applyHsl(double hue, double saturation, double lightness, const QWidget *source)
{
    // Hue stays below 360, so fromHslF gets a fraction below 1. The held colour's alpha is carried
    // over.
    m_hue = std::clamp(hue, 0.0, 359.999);
    m_saturation = std::clamp(saturation, 0.0, 1.0);
    m_lightness = std::clamp(lightness, 0.0, 1.0);
    const QColor mixed = QColor::fromHslF(float(m_hue / 360.0), float(m_saturation), float(m_lightness));
    const QRgb rgba = withAlpha(mixed.rgb(), qAlpha(m_rgba));
    const bool changed = rgba != m_rgba;
    m_rgba = rgba;
    // Refreshed even when the colour stays: at black or white the gamut
    // marker and the editors still move.
    refresh(source);
    if (changed)
        Q_EMIT colorChanged(color());
}

void TColorPicker::takeHslFrom(QRgb rgba)
{
    const QColor c = QColor::fromRgba(rgba);
    m_lightness = c.lightnessF();
    // lightnessF is 0 only for black and 1 only for white, where any hue and saturation give the
    // same colour. Keeping them lets a later lightness change return to the user's hue.
    if (m_lightness <= 0.0 || m_lightness >= 1.0)
        return; // black and white: hue and saturation stay where they were
    m_saturation = c.hslSaturationF();
    if (c.hslHueF() >= 0.0)
        m_hue = c.hslHueF() * 360.0; // greys have no hue; keep the last one
}

// Writes the held colour into every control except source, the one the user is working in, so text
// being typed or a slider being dragged is not reset under them. Each write runs under a
// QSignalBlocker. Otherwise setValue and setText would report back through editorEdited or the
// slider handlers and start another apply.
void TColorPicker::refresh(const QWidget *source)
{
    for (std::size_t i = 0; i < m_editors.size(); ++i) {
        QSpinBox *editor = m_editors[i];
        if (editor == source)
            continue;
        const QSignalBlocker blocker(editor);
        // channelValue rounds, so each editor shows whole numbers while the HSL fields keep their
        // fractions.
        editor->setValue(channelValue(Channel(i)));
    }
    if (source != m_html) {
        const QSignalBlocker blocker(m_html);
        m_html->setText(htmlName(m_rgba));
    }

    m_gamut->setPosition(m_hue, m_saturation);
    m_gamut->setAccessibleDescription(
        u"Matiz %1°, saturação %2 %"_s.arg(channelValue(Channel::Hue)).arg(channelValue(Channel::Saturation)));

    const QColor pure = QColor::fromHslF(float(m_hue / 360.0), float(m_saturation), 0.5f);
    // The lightness slider runs from black, through the pure colour at lightness 0.5, to white. It
    // shows the colours it can reach at the current hue and saturation.
    m_lightnessSlider->setStops({ { 0.0, Qt::black }, { 0.5, pure }, { 1.0, Qt::white } });
    if (source != m_lightnessSlider) {
        const QSignalBlocker blocker(m_lightnessSlider);
        m_lightnessSlider->setValue(channelValue(Channel::Lightness));
    }

    // The opacity slider runs from the colour fully transparent to the same colour fully opaque.
    m_opacitySlider->setStops(
        { { 0.0, QColor::fromRgba(withAlpha(m_rgba, 0)) }, { 1.0, QColor::fromRgb(withAlpha(m_rgba, 255)) } });
    if (source != m_opacitySlider) {
        const QSignalBlocker blocker(m_opacitySlider);
        m_opacitySlider->setValue(channelValue(Channel::Opacity));
    }

    m_preview->setRgba(m_rgba);
    // A screen reader describes the preview by the colour's HTML name.
    m_preview->setAccessibleDescription(htmlName(m_rgba));
}
