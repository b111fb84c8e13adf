// The look every window shares: palette, accent colours, focus mark and checked buttons.
#include "ui/app/app_style.h"

#include "scale/scale_ui.h"
#include "ui/app/app_icon.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace merleg {
namespace {

// Colours of the light theme; AppPalette assigns them to roles and AppColourPairs pairs them for
// contrast checks.
const QColor kText{0x1b, 0x1f, 0x24};
const QColor kWindow{0xf3, 0xf4, 0xf6};
const QColor kBase{0xff, 0xff, 0xff};
const QColor kAlternateBase{0xee, 0xf2, 0xf7};
const QColor kButton{0xe4, 0xe7, 0xeb};
const QColor kSecondaryText{0x5a, 0x61, 0x6d}; // placeholders and disabled texts: lighter, still readable
const QColor kHighlight{0x0b, 0x57, 0xd0};
const QColor kDisabledHighlight{0x5f, 0x6b, 0x7c};
const QColor kLinkVisited{0x6a, 0x1b, 0x9a};
const QColor kToolTipBase{0xff, 0xfb, 0xe6};

// Turns an 8-bit sRGB channel into linear light: values up to 0.04045 are divided by 12.92, and
// the rest follow the 2.4 power curve. So 0 gives 0 and 255 gives 1.0.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance as a weighted sum of the linear channels, with green weighing most: white
// gives 1.0, black 0.0. toRgb lets colours given in another colour spec be read per channel.
double luminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Keeps one focus mark on whichever control has the keyboard, in whatever window.
class FocusMarkTracker : public QObject {
public:
    // Parented to the application, so it lives as long as the application does; every focus change
    // hands the newly focused widget to follow.
    explicit FocusMarkTracker(QApplication* app) : QObject(app) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    }

private:
    // A missing target, a window or a widget without a parent detaches the frame rather than
    // deleting it, so the next focus change can reuse it.
    void follow(QWidget* focused) {
        QWidget* target = FocusMarkTarget(focused);
        if (!target || target->isWindow() || !target->parentWidget()) {
            if (frame_)
                frame_->setWidget(nullptr);
            return;
        }
        // One frame is made lazily under the first target's parent and reused for later targets;
        // the object name lets it be found by name.
        if (!frame_) {
            frame_ = new QFocusFrame(target->parentWidget());
            frame_->setObjectName(QStringLiteral("focusMark"));
        }
        frame_->setWidget(target);
    }

    // QPointer turns null if the frame is destroyed together with its parent, and follow then
    // makes a new one.
    QPointer<QFocusFrame> frame_;
};

} // namespace

// Always "#rrggbb"; alpha is dropped.
QString CssColour(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

// The same colours go into all three groups first. The Disabled group then overrides its text,
// base, button and highlight roles, so disabled controls show the secondary text on the window
// colour.
QPalette AppPalette() {
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, kWindow);
        p.setColor(g, QPalette::WindowText, kText);
        p.setColor(g, QPalette::Base, kBase);
        p.setColor(g, QPalette::AlternateBase, kAlternateBase);
        p.setColor(g, QPalette::ToolTipBase, kToolTipBase);
        p.setColor(g, QPalette::ToolTipText, kText);
        p.setColor(g, QPalette::PlaceholderText, kSecondaryText);
        p.setColor(g, QPalette::Text, kText);
        p.setColor(g, QPalette::Button, kButton);
        p.setColor(g, QPalette::ButtonText, kText);
        p.setColor(g, QPalette::BrightText, kBase);
        p.setColor(g, QPalette::Light, kBase);
        p.setColor(g, QPalette::Midlight, QColor(0xf7, 0xf8, 0xfa));
        p.setColor(g, QPalette::Mid, QColor(0xa3, 0xa9, 0xb1));
        p.setColor(g, QPalette::Dark, QColor(0x70, 0x77, 0x80));
        p.setColor(g, QPalette::Shadow, QColor(0x3c, 0x40, 0x43));
        // The selection keeps its colour when the window is not active, so the chosen row stays visible.
        p.setColor(g, QPalette::Highlight, kHighlight);
        p.setColor(g, QPalette::HighlightedText, kBase);
        p.setColor(g, QPalette::Link, kHighlight);
        p.setColor(g, QPalette::LinkVisited, kLinkVisited);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, kSecondaryText);
    p.setColor(QPalette::Disabled, QPalette::Text, kSecondaryText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kSecondaryText);
    p.setColor(QPalette::Disabled, QPalette::Base, kWindow);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0xec, 0xee, 0xf1));
    p.setColor(QPalette::Disabled, QPalette::Highlight, kDisabledHighlight);
    return p;
}

// (lighter + 0.05) / (darker + 0.05): black on white gives 1.05 / 0.05 = 21, and two equal colours
// give 1.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Lists every foreground and background pair the program draws, each with a readable label, for
// contrast checks. It gives 11 role pairs for each of the 3 palette groups (33 entries), then the
// accent pairs. The entries given 3.0 are marks rather than text.
std::vector<ColourPair> AppColourPairs() {
    std::vector<ColourPair> pairs;
    const QPalette p = AppPalette();
    const std::pair<QPalette::ColorGroup, const char*> groups[] = {
        {QPalette::Active, "active"}, {QPalette::Inactive, "inactive"}, {QPalette::Disabled, "disabled"}};
    const std::tuple<QPalette::ColorRole, QPalette::ColorRole, const char*> roles[] = {
        {QPalette::WindowText, QPalette::Window, "window text"},
        {QPalette::WindowText, QPalette::Button, "label on a button face"},
        {QPalette::Text, QPalette::Base, "text"},
        {QPalette::Text, QPalette::AlternateBase, "text on an alternate row"},
        {QPalette::Text, QPalette::Window, "text on the window"},
        {QPalette::ButtonText, QPalette::Button, "button text"},
        {QPalette::HighlightedText, QPalette::Highlight, "selected text"},
        {QPalette::PlaceholderText, QPalette::Base, "placeholder"},
        {QPalette::ToolTipText, QPalette::ToolTipBase, "tooltip"},
        {QPalette::Link, QPalette::Base, "link"},
        {QPalette::LinkVisited, QPalette::Base, "visited link"},
    };
    // Each label joins the group and the role description, for example "disabled button text".
    for (const auto& [group, groupName] : groups)
        for (const auto& [fg, bg, what] : roles)
            pairs.push_back({QStringLiteral("%1 %2").arg(QLatin1String(groupName), QLatin1String(what)),
                             p.color(group, fg), p.color(group, bg)});

    using namespace AccentColour;
    // The accent pairs are checked against the Active group only.
    const QColor window = p.color(QPalette::Active, QPalette::Window);
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    const QColor button = p.color(QPalette::Active, QPalette::Button);
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    pairs.push_back({QStringLiteral("header text"), HeaderText, HeaderBackground});
    pairs.push_back({QStringLiteral("stable weight in the header"), kStableWeightColor, HeaderBackground});
    pairs.push_back({QStringLiteral("moving weight in the header"), kUnstableWeightColor, HeaderBackground});
    pairs.push_back({QStringLiteral("text on the ok badge"), OnColourText, OkBackground});
    pairs.push_back({QStringLiteral("text on the alarm badge"), OnColourText, AlarmBackground});
    pairs.push_back({QStringLiteral("error text on the window"), ErrorText, window});
    pairs.push_back({QStringLiteral("error text in a field"), ErrorText, base});
    pairs.push_back({QStringLiteral("error text in a read-only field"), ErrorText, ReadOnlyBackground});
    pairs.push_back({QStringLiteral("found name"), InfoText, window});
    pairs.push_back({QStringLiteral("muted value"), MutedText, window});
    pairs.push_back({QStringLiteral("read-only field"), text, ReadOnlyBackground});
    pairs.push_back({QStringLiteral("disabled field"), DisabledText, DisabledBackground});
    pairs.push_back({QStringLiteral("disabled label"), DisabledText, window});
    pairs.push_back({QStringLiteral("checked button text"), text, CheckedButton});
    // Marks that are not text need 3:1 against what surrounds them.
    pairs.push_back({QStringLiteral("focus mark on the window"), Focus, window, 3.0});
    pairs.push_back({QStringLiteral("focus mark on a field"), Focus, base, 3.0});
    pairs.push_back({QStringLiteral("focus mark on a button"), Focus, button, 3.0});
    pairs.push_back({QStringLiteral("checked button border"), CheckedButtonBorder, button, 3.0});
    return pairs;
}

// Built on Fusion so every platform starts from the same base drawing; the overrides below change
// only the focus mark, checked buttons and the dotted focus rectangle.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("merleg"));
}

// The focus frame's margin equals the mark width, so the frame reaches kFocusMarkWidth beyond the
// control on each side, and drawControl fills exactly that margin.
int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
        return kFocusMarkWidth;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_FocusFrame_AboveWidget:
        // Parented to the window, the mark is never cut off by a panel without margins.
        return 1;
    case SH_FocusFrame_Mask:
        // The mask keeps only a ring m pixels wide along the frame's edge; the middle is cut out,
        // so the control underneath stays visible and takes clicks. Without a mask return or an
        // option it answers 0, giving no mask.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData); mask && option) {
            const int m = kFocusMarkWidth;
            mask->region = QRegion(option->rect) - QRegion(option->rect.adjusted(m, m, -m, -m));
            return 1;
        }
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    if (element == CE_FocusFrame) {
        // A solid band right around the control, as wide as the frame's margin.
        const int m = kFocusMarkWidth;
        const QRect r = option->rect;
        painter->fillRect(QRect(r.left(), r.top(), r.width(), m), AccentColour::Focus);
        painter->fillRect(QRect(r.left(), r.bottom() - m + 1, r.width(), m), AccentColour::Focus);
        painter->fillRect(QRect(r.left(), r.top() + m, m, r.height() - 2 * m), AccentColour::Focus);
        painter->fillRect(QRect(r.right() - m + 1, r.top() + m, m, r.height() - 2 * m), AccentColour::Focus);
        return;
    }
    if (element == CE_PushButtonBevel && (option->state & State_On)) {
        // Flat in the switched-on colour with a strong border: never mistaken for a disabled or idle button.
        painter->save();
        painter->setPen(QPen(AccentColour::CheckedButtonBorder, 1));
        painter->setBrush(AccentColour::CheckedButton);
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the rectangle.
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    // The focus mark replaces the style's dotted focus rectangle around controls; item views keep it on
    // their current cell.
    if (element == PE_FrameFocusRect && widget && !qobject_cast<const QAbstractItemView*>(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (control == CC_ToolButton && (option->state & State_On)) {
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            // The panel is drawn here in the checked colours. The copy then loses On and Sunken
            // and becomes auto-raised, so the base style adds no pressed look of its own.
            QStyleOptionToolButton copy = *tool;
            copy.palette.setColor(QPalette::Button, AccentColour::CheckedButton);
            painter->save();
            painter->setPen(QPen(AccentColour::CheckedButtonBorder, 1));
            painter->setBrush(AccentColour::CheckedButton);
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
            painter->restore();
            copy.state &= ~(State_On | State_Sunken);
            copy.state |= State_AutoRaise;
            copy.subControls &= ~SC_ToolButton; // the panel drawn above; the style draws the label
            QProxyStyle::drawComplexControl(control, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Whatever palette the base style suggests is replaced with the application palette.
void AppStyle::polish(QPalette& palette) {
    palette = AppPalette();
}

// Combo boxes and spin boxes give focus to an inner editor, so the mark goes around the whole
// control. A focused scroll-area viewport likewise maps to the area, so the mark also surrounds
// the frame and the scroll bars.
QWidget* FocusMarkTarget(QWidget* focused) {
    if (!focused)
        return nullptr;
    QWidget* parent = focused->parentWidget();
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent); area && area->viewport() == focused)
        return area;
    return focused;
}

void InstallAppStyle(QApplication* app) {
    // The property makes repeated calls do nothing, so the style, palette, icon and tracker are
    // installed only once per application.
    if (!app || app->property("merlegStyled").toBool())
        return;
    app->setProperty("merlegStyled", true);
    // QApplication takes ownership of the style object.
    app->setStyle(new AppStyle);
    app->setPalette(AppPalette());
    // The icon of the desktop menu on every window and in the task bar, drawn in the sizes they ask for.
    QIcon icon;
    // Each size is rendered from the shapes, not scaled from one bitmap, so small icons stay
    // sharp.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(icon::Render(size)));
    app->setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("merleg"));
    // Owned by app as its parent, so no pointer to it is kept.
    new FocusMarkTracker(app);
}

} // namespace merleg
