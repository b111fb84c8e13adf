// Every window of the program, translated in every language: no caption may show its key.
#include "config/message_table.h"
#include "config/text_catalogue.h"
#include "ui/window_catalogue.h"
#include "ui/window_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Picks the text column by number: 0 takes hu, 1 takes en, and any other value takes ro. Every
// catalogue row is set under its key, so the table holds one language's text for every key.
MessageTable languageTable(const TextCatalogue& catalogue, int column, const QString& code) {
    MessageTable t;
    t.setLanguageCode(code);
    for (const CatalogueRow& r : catalogue.rows())
        t.set(r.key, column == 0 ? r.hu : column == 1 ? r.en : r.ro);
    return t;
}

// Matches the bare key and its ".hint" form, ignoring case. For example, prefix "flogin" and name
// "btnok" match both "FLOGIN.BTNOK" and "flogin.btnok.hint".
bool isKey(const QString& text, const QString& prefix, const QString& name) {
    const QString base = prefix + '.' + name;
    return text.compare(base, Qt::CaseInsensitive) == 0 || text.compare(base + ".hint", Qt::CaseInsensitive) == 0;
}

// Every text a person sees on the window's named components, with the key it would show when missing.
QStringList keysShowing(QWidget* window, const QString& prefix) {
    QStringList found;
    // The caption key is built from the prefix alone, so it is checked here and not through isKey,
    // which needs a component name.
    if (window->windowTitle().compare(prefix + ".caption", Qt::CaseInsensitive) == 0)
        found << window->windowTitle();
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString name = o->objectName();
        QStringList texts;
        if (auto* l = qobject_cast<QLabel*>(o))
            texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            texts << b->text() << b->toolTip();
        if (auto* g = qobject_cast<QGroupBox*>(o))
            texts << g->title();
        if (auto* a = qobject_cast<QAction*>(o))
            texts << a->text() << a->toolTip();
        if (auto* m = qobject_cast<QMenu*>(o))
            texts << m->title();
        // A tab's text is checked against the object name of the page it shows, not the name of
        // the tab widget itself.
        if (auto* tabs = qobject_cast<QTabWidget*>(o))
            for (int i = 0; i < tabs->count(); ++i)
                if (isKey(tabs->tabText(i), prefix, tabs->widget(i)->objectName()))
                    found << tabs->tabText(i);
        // A component without an object name has no key to show, so its texts are never reported.
        for (const QString& t : texts)
            if (!name.isEmpty() && isKey(t, prefix, name))
                found << t;
    }
    return found;
}

TEST(WindowCatalogue, EveryWindowIsTranslatedInEveryLanguage) {
    const TextCatalogue catalogue =
        TextCatalogue::ReadFile(QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("db/texts.tsv")));
    const auto windows = AllTranslatableWindows();
    ASSERT_FALSE(windows.empty());
    const char* codes[] = {"HU", "EN", "RO"};
    for (int lang = 0; lang < 3; ++lang) {
        MessageTable table = languageTable(catalogue, lang, QString::fromLatin1(codes[lang]));
        SetActiveMessages(&table);
        for (const TranslatableWindow& entry : windows) {
            std::unique_ptr<QWidget> w = entry.create();
            TranslateWindow(w.get(), entry.prefix);
            const QStringList keys = keysShowing(w.get(), entry.prefix);
            EXPECT_TRUE(keys.isEmpty()) << entry.prefix.toStdString() << " in " << codes[lang] << " shows "
                                        << keys.join(", ").toStdString();
            // Besides showing no key, the caption must equal the table's text exactly.
            EXPECT_EQ(w->windowTitle(), table.Message(entry.prefix + ".caption"));
        }
        // The table lives only for this turn of the loop, so the pointer to it is dropped before
        // the table is destroyed.
        SetActiveMessages(nullptr);
    }
}

// The detector is checked against itself: with an empty table, every window is expected to show at
// least one key. If it showed none, the test above could pass without checking anything.
TEST(WindowCatalogue, TheTestNoticesAKeyShowingThrough) {
    MessageTable empty;
    SetActiveMessages(&empty);
    for (const TranslatableWindow& entry : AllTranslatableWindows()) {
        std::unique_ptr<QWidget> w = entry.create();
        TranslateWindow(w.get(), entry.prefix);
        EXPECT_FALSE(keysShowing(w.get(), entry.prefix).isEmpty()) << entry.prefix.toStdString();
    }
    SetActiveMessages(nullptr);
}

} // namespace
