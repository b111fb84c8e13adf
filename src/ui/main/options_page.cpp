// The main window's options page.
#include "ui/main/options_page.h"

#include "app/data_module.h"
#include "base/text_utils.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/sql_helpers.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/main_window.h"
#include "ui/main/users_tab.h"
#include "weighing/data_queries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace merleg {

OptionsPage::OptionsPage(Tfmerlegmain* main) : QWidget(main), main_(main) {
    setObjectName(QStringLiteral("mopt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    pcopt = new QTabWidget(this);
    pcopt->setObjectName(QStringLiteral("pcopt"));
    pcopt->setTabPosition(QTabWidget::South);
    layout->addWidget(pcopt);

    auto tab = [&](QWidget*& page, const char* name, const char* caption) {
        page = new QWidget(pcopt);
        page->setObjectName(QString::fromLatin1(name));
        pcopt->addTab(page, QString::fromUtf8(caption));
    };
    tab(pcoptreg, "pcoptreg", "személyes");
    tab(pcoptpar, "pcoptpar", "a program paraméterei");
    tab(pcoptdef, "pcoptdef", "definiálható mezők");
    tab(pcoptdeflist, "pcoptdeflist", "definiálható listák");
    tab(pcoptfelh, "pcoptfelh", "felhasználók");
    for (QWidget* page : {pcoptreg, pcoptdef, pcoptdeflist}) {
        auto* l = new QVBoxLayout(page);
        auto* text = new QLabel(page);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        l->addWidget(text);
        notYet_ << text;
    }

    auto* felh = new QVBoxLayout(pcoptfelh);
    usersTab = new UsersTab(pcoptfelh);
    felh->addWidget(usersTab);

    auto* par = new QVBoxLayout(pcoptpar);
    grdopt = new QTableView(pcoptpar);
    grdopt->setObjectName(QStringLiteral("grdopt"));
    grdopt->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdopt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdopt->setAlternatingRowColors(true);
    grdopt->verticalHeader()->hide();
    parameters = new QStandardItemModel(0, 3, this);
    grdopt->setModel(parameters);
    grdopt->horizontalHeader()->setStretchLastSection(true);
    par->addWidget(grdopt, 1);
    auto* bar = new QHBoxLayout;
    lblszekciok = new QLabel(QStringLiteral("Szekciók:"), pcoptpar);
    lblszekciok->setObjectName(QStringLiteral("lblszekciok"));
    eszekciok = new QComboBox(pcoptpar);
    eszekciok->setObjectName(QStringLiteral("eszekciok"));
    eszekciok->setMinimumWidth(180);
    btnoptjav = new QPushButton(QStringLiteral("módosítások érvényesítése"), pcoptpar);
    btnoptjav->setObjectName(QStringLiteral("btnoptjav"));
    btnoptdef = new QPushButton(QStringLiteral("alapértelmezett érték"), pcoptpar);
    btnoptdef->setObjectName(QStringLiteral("btnoptdef"));
    bar->addWidget(lblszekciok);
    bar->addWidget(eszekciok);
    bar->addStretch(1);
    bar->addWidget(btnoptjav);
    bar->addWidget(btnoptdef);
    par->addLayout(bar);

    connect(eszekciok, &QComboBox::activated, this, &OptionsPage::SectionChanged);
    // Changing parameters belongs to the options part of the program.
    connect(btnoptjav, &QPushButton::clicked, this, [this] { main_->notAvailable(btnoptjav->text()); });
    connect(btnoptdef, &QPushButton::clicked, this, [this] { main_->notAvailable(btnoptdef->text()); });
}

void OptionsPage::retranslate() {
    for (QLabel* l : notYet_)
        l->setText(Message(QStringLiteral("nemelerheto.lap")));
    usersTab->retranslate();
    parameters->setHorizontalHeaderLabels({MessageOr(QStringLiteral("topt.kod"), QStringLiteral("KOD")),
                                           MessageOr(QStringLiteral("topt.ertek"), QStringLiteral("ERTEK")),
                                           MessageOr(QStringLiteral("topt.nev"), QStringLiteral("NEV"))});
    if (shown_)
        ShowParameterControls(true);
}

void OptionsPage::showFirstTab() {
    pcopt->setCurrentIndex(0);
}

void OptionsPage::ShowParameterControls(bool on) {
    shown_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{grdopt, lblszekciok, eszekciok, btnoptjav, btnoptdef})
        w->setVisible(on);
    if (!on) {
        parameters->removeRows(0, parameters->rowCount());
        return;
    }
    eszekciok->clear();
    eszekciok->addItems(Message(QStringLiteral("sys.szekciok")).split(QLatin1Char('|')));
    eszekciok->setCurrentIndex(0);
    SectionChanged(0);
}

QString OptionsPage::SectionPrefix(int index) {
    const QString prefix =
        index < 0 ? QString() : FieldN(index + 1, QLatin1Char('|'), GetParam(QStringLiteral("sys.szekcio")));
    return prefix.isEmpty() ? QStringLiteral("prg") : prefix;
}

void OptionsPage::SectionChanged(int index) {
    fillParameters(SectionPrefix(index));
}

void OptionsPage::fillParameters(const QString& prefix) {
    parameters->removeRows(0, parameters->rowCount());
    TData* data = main_->data();
    if (!data || !data->dbvk().isOpen())
        return;
    DataQueries& q = data->queries();
    q.optionsQuery.where = LikeFilter(QStringLiteral("P.KOD"), prefix + QLatin1Char('%'));
    // The grid is filled by a page change or a section choice: a failed read is told there and leaves it empty.
    try {
        fb::Transaction transaction(data->dbvk());
        fb::Statement st(data->dbvk(), &transaction);
        st.execute(q.optionsSql(Messages().language().left(2)));
        const int kod = st.columnIndex(QStringLiteral("KOD"));
        const int ertek = st.columnIndex(QStringLiteral("ERTEK"));
        const int nev = st.columnIndex(QStringLiteral("NEV"));
        const int def = st.columnIndex(QStringLiteral("DEF"));
        while (st.next()) {
            const QString value = st.text(ertek);
            auto* key = new QStandardItem(st.text(kod));
            auto* item = new QStandardItem(value);
            // A value that differs from its default stands out.
            if (!value.isEmpty() && value.toUpper() != st.text(def).toUpper()) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            parameters->appendRow({key, item, new QStandardItem(st.text(nev))});
        }
        st.close();
        transaction.commit();
    } catch (const fb::Error& e) {
        parameters->removeRows(0, parameters->rowCount());
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    }
    grdopt->resizeColumnToContents(0);
    grdopt->setColumnWidth(1, qMax(grdopt->columnWidth(1), 160));
}

} // namespace merleg
