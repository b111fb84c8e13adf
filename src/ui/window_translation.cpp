// Translating a window's captions and hints by component name, and its help file and help keywords.
#include "ui/window_translation.h"

#include "base/keyed_record_file.h"
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "config/window_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QWidget>

namespace merleg {
namespace {

constexpr char kDesignCaption[] = "merlegDesignCaption";
constexpr char kDesignHint[] = "merlegDesignHint";
constexpr char kHelpKeyword[] = "helpKeyword";
constexpr char kHelpFile[] = "helpFile";

// The design text: remembered at the first translation, so that a later one starts from the same text.
QString designText(QObject* o, const char* property, const QString& current) {
    const QVariant v = o->property(property);
    if (v.isValid())
        return v.toString();
    o->setProperty(property, current);
    return current;
}

// Qt's own helper widgets (calendar buttons, tab scrollers) carry "qt_" names or none: they are no
// components of the window.
bool isComponent(const QObject* o) {
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A tool button that shows an action (as a tool bar makes them) takes its caption and hint from the action, which
// is translated by its own name; a key of the button's name would overwrite them.
bool followsAction(const QObject* o) {
    const auto* tb = qobject_cast<const QToolButton*>(o);
    return tb && tb->defaultAction();
}

// An action's tooltip is its own only when it was set; otherwise Qt derives it from the text.
bool hasOwnToolTip(const QAction* a) {
    QString derived = a->text();
    derived.remove(QLatin1Char('&'));
    return a->toolTip() != derived && a->toolTip() != derived.trimmed();
}

void translateHint(QObject* o, const QString& prefix) {
    const QString name = o->objectName();
    if (auto* tb = qobject_cast<QToolButton*>(o)) {
        if (const auto hint = TranslatedHint(prefix, name, designText(o, kDesignHint, tb->toolTip())))
            tb->setToolTip(*hint);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        const QString design = designText(o, kDesignHint, hasOwnToolTip(a) ? a->toolTip() : QString());
        if (const auto hint = TranslatedHint(prefix, name, design))
            a->setToolTip(*hint);
    }
}

void translateCaption(QObject* o, const QString& prefix) {
    const QString name = o->objectName();
    if (auto* l = qobject_cast<QLabel*>(o)) {
        if (const auto t = TranslatedCaption(prefix, name, designText(o, kDesignCaption, l->text())))
            l->setText(*t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        if (const auto t = TranslatedCaption(prefix, name, designText(o, kDesignCaption, b->text())))
            b->setText(*t);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        if (const auto t = TranslatedCaption(prefix, name, designText(o, kDesignCaption, g->title())))
            g->setTitle(*t);
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        if (const auto t = TranslatedCaption(prefix, name, designText(o, kDesignCaption, m->title())))
            m->setTitle(*t);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        if (const auto t = TranslatedCaption(prefix, name, designText(o, kDesignCaption, a->text())))
            a->setText(*t);
    }
}

// Tab sheets and tool-box pages: the caption belongs to the container, the name to the page.
void translatePages(QObject* o, const QString& prefix) {
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (!isComponent(page))
                continue;
            if (const auto t =
                    TranslatedCaption(prefix, page->objectName(), designText(page, kDesignCaption, tabs->tabText(i))))
                tabs->setTabText(i, *t);
        }
    } else if (auto* box = qobject_cast<QToolBox*>(o)) {
        for (int i = 0; i < box->count(); ++i) {
            QWidget* page = box->widget(i);
            if (!isComponent(page))
                continue;
            if (const auto t =
                    TranslatedCaption(prefix, page->objectName(), designText(page, kDesignCaption, box->itemText(i))))
                box->setItemText(i, *t);
        }
    }
}

// Depth first through panels, notebooks and toolbars; other windows owned by this one (dialogs kept for
// later) translate themselves with their own prefix. Menus are windows too but belong to their owner.
void walk(QObject* parent, const QString& prefix) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        translatePages(o, prefix);
        if (isComponent(o) && !followsAction(o)) {
            translateHint(o, prefix);
            translateCaption(o, prefix);
        }
        walk(o, prefix);
    }
}

QObject* findComponent(QWidget* window, const QString& name) {
    const auto all = window->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

} // namespace

void TranslateWindow(QWidget* window, const QString& prefix) {
    if (!window)
        return;
    window->setWindowTitle(WindowCaptionText(prefix));
    walk(window, prefix);
    ApplyHelpKeywords(window);
}

void ApplyHelpKeywords(QWidget* window) {
    if (!window || window->objectName().isEmpty())
        return;
    try {
        TDataFile index(QDir(HelpProgramFolder()).filePath(QString::fromLatin1(kHelpIndexFileName)));
        for (const HelpKeywordAssignment& a : ReadHelpKeywords(index, window->objectName())) {
            if (a.component.compare(window->objectName(), Qt::CaseInsensitive) == 0)
                SetHelpKeyword(window, a.keyword);
            else if (QObject* c = findComponent(window, a.component))
                SetHelpKeyword(c, a.keyword);
        }
    } catch (const std::exception&) {
        // An unreadable index only costs the help keywords; the window works without them.
    }
}

void SetHelpFile(QWidget* window) {
    if (window)
        window->setProperty(kHelpFile, HelpFilePath(HelpProgramFolder(), Messages().language()));
}

QString NotebookHelpKeywords() {
    try {
        TDataFile index(QDir(HelpProgramFolder()).filePath(QString::fromLatin1(kHelpIndexFileName)));
        return NotebookHelpKeywords(index);
    } catch (const std::exception&) {
        return {};
    }
}

QString HelpKeyword(const QObject* object) {
    return object ? object->property(kHelpKeyword).toString() : QString();
}

void SetHelpKeyword(QObject* object, const QString& keyword) {
    if (object)
        object->setProperty(kHelpKeyword, keyword);
}

QString HelpFile(const QWidget* window) {
    return window ? window->window()->property(kHelpFile).toString() : QString();
}

QString EffectiveHelpKeyword(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString k = HelpKeyword(w);
        if (!k.isEmpty())
            return k;
        if (w->isWindow())
            break;
    }
    return {};
}

} // namespace merleg
