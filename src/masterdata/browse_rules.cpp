// The look-up browser's options and placement.
#include "masterdata/browse_rules.h"

#include "base/text_utils.h"

#include <QStringList>

namespace merleg {

BrowseOptions ParseBrowseOptions(const QString& options) {
    BrowseOptions o;
    // The whole text is lower-cased, split on '|', and empty items are skipped. The name is the
    // text before the first '=' and the value is everything after it. Unknown names are ignored
    // and a later item overrides an earlier one; for example, "EnblEdit=0|enbleditid=1" hides
    // editing and allows the identifier.
    for (const QString& item : options.toLower().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = item.section(QLatin1Char('='), 1).trimmed();
        if (name == QLatin1String("enbledit"))
            o.allowEdit = value != QLatin1String("0");
        else if (name == QLatin1String("enbleditid"))
            o.editableId = value == QLatin1String("1");
    }
    return o;
}

QRect BrowserGeometry(const QRect& screen, const QPoint& mouse, int width, int height) {
    // After centring, right and bottom are clamped before left and top, so the top-left corner
    // wins.
    QRect r(mouse.x() - width / 2, mouse.y() - height / 2, width, height);
    // Into the screen, the top-left corner winning when the window is larger than the screen.
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.top() < screen.top())
        r.moveTop(screen.top());

    const int sw = screen.width();
    const int sh = screen.height();
    // With a screen 1920 wide, w is 1440 and the left edge is screen.left() + 240. The height is
    // never reduced.
    if (r.width() > 0.75 * sw) {
        const int w = RoundHalfEven(0.75 * sw);
        r.setLeft(screen.left() + RoundHalfEven((sw - w) / 2.0));
        r.setWidth(w);
    }
    const int top = r.top() - screen.top();
    // With a screen 1080 high, a height of 900 and a top offset of 200: 1100 > 972, so t is 72.
    // Only when 0.9·sh is less than the height does t fall back to 50.
    if (top + r.height() > 0.9 * sh) {
        int t = RoundHalfEven(0.9 * sh - r.height());
        if (t < 0)
            t = 50;
        r.moveTop(screen.top() + t);
    }
    return r;
}

QString WithoutAccelerators(const QString& caption) {
    // Every '&' is removed, including both characters of "&&".
    return QString(caption).remove(QLatin1Char('&'));
}

} // namespace merleg
