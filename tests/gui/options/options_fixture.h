// The main window on a real site with its options page open, and the stored values the page writes.
#pragma once

#include "gui/mainwindow/main_window_fixture.h"
#include "ui/main/options_page.h"

#include <QPushButton>
#include <QToolButton>

namespace merleg::test {

class OptionsPageTest : public MainWindowTest {
protected:
    // Opens the site and the window; the options page is shown on its first tab.
    void openOptions(const QMap<QString, QString>& params = {}) {
        open(params);
        show();
        window->btnoptions->click();
        ASSERT_EQ(window->currentPage(), "mopt");
    }
    OptionsPage& page() { return *window->options; }

    // A TPAR column of a key as the table holds it; "<none>" when there is no row.
    QString tpar(const QString& key, const QString& column = QStringLiteral("ERTEK")) {
        fb::Statement st(data->dbvk());
        st.execute("SELECT " + column + " FROM TPAR WHERE KOD=" + QuoteText(key));
        const QString value = st.next() ? st.text(0) : QStringLiteral("<none>");
        st.close();
        data->dbvk().defaultTransaction().commit();
        return value;
    }
    void setTpar(const QString& key, const QString& value, const QString& def) {
        ExecSql(data->vksql(),
                "UPDATE OR INSERT INTO TPAR (KOD, ERTEK, DEF) VALUES (" + QuoteText(key) + ", " + QuoteText(value) +
                    ", " + QuoteText(def) + ")",
                true);
    }
    QString ts(const QString& key) { return ReadSystemValue(data->mkSQL(), key); }
    void setTs(const QString& key, const QString& value) { WriteSystemValue(data->mkSQL(), key, value); }
};

} // namespace merleg::test
