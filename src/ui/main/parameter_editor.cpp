// The editor of one site parameter.
#include "ui/main/parameter_editor.h"

#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "ui/dialogs/screen_fit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {

// The type comes from the key and the default through ParameterTypeOf and decides the widgets. A
// switch gets only chkvalue, every other type gets evalue, and only File and Folder also get
// btnbrowse. value_ starts as the given value, so value() returns it unchanged if OK is never
// accepted.
ParameterEditor::ParameterEditor(QWidget* parent, const QString& key, const QString& description, const QString& value,
                                 const QString& def, QuestionAsker& asker)
    : QDialog(parent), key_(key), type_(ParameterTypeOf(key, def)), value_(value), asker_(asker) {
    setObjectName(QStringLiteral("foptedit"));
    setWindowTitle(Message(QStringLiteral("foptedit.caption")));
    // This is the default chooser: a folder dialog for Folder parameters, otherwise a file-open
    // dialog, both starting from the given path.
    choosePath = [](QWidget* owner, bool folder, const QString& start) {
        return folder ? QFileDialog::getExistingDirectory(owner, QString(), start)
                      : QFileDialog::getOpenFileName(owner, QString(), start);
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    auto* lkey = new QLabel(key, this);
    lkey->setObjectName(QStringLiteral("lkey"));
    lkey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // MessageOr falls back to the plain caption when the message table has no entry for the key.
    form->addRow(MessageOr(QStringLiteral("topt.kod"), QStringLiteral("KOD")) + QLatin1Char(':'), lkey);
    if (!description.isEmpty()) {
        auto* ldesc = new QLabel(description, this);
        ldesc->setObjectName(QStringLiteral("ldesc"));
        ldesc->setWordWrap(true);
        form->addRow(MessageOr(QStringLiteral("topt.nev"), QStringLiteral("NEV")) + QLatin1Char(':'), ldesc);
    }
    // An empty default is shown as a dash so the row is not left blank.
    auto* ldef = new QLabel(def.isEmpty() ? QStringLiteral("\u2013") : def, this);
    ldef->setObjectName(QStringLiteral("ldef"));
    form->addRow(MessageOr(QStringLiteral("topt.def"), QStringLiteral("DEF")) + QLatin1Char(':'), ldef);

    const QString valueCaption = MessageOr(QStringLiteral("topt.ertek"), QStringLiteral("ERTEK")) + QLatin1Char(':');
    if (type_ == ParameterType::OnOff) {
        chkvalue = new QCheckBox(OnOffText(true), this);
        chkvalue->setObjectName(QStringLiteral("chkvalue"));
        bool on = false;
        // A stored value that does not parse as a switch shows unchecked, and OK would then offer
        // "0".
        try {
            on = ParamStore::ParseBool(value);
        } catch (const ConversionError&) {
            on = false;
        }
        chkvalue->setChecked(on);
        form->addRow(valueCaption, chkvalue);
    } else {
        evalue = new QLineEdit(value, this);
        evalue->setObjectName(QStringLiteral("evalue"));
        evalue->setMaxLength(kParameterValueLength);
        evalue->setMinimumWidth(360);
        if (type_ == ParameterType::Integer || type_ == ParameterType::Decimal)
            evalue->setAlignment(Qt::AlignRight);
        auto* row = new QHBoxLayout;
        row->addWidget(evalue, 1);
        if (type_ == ParameterType::File || type_ == ParameterType::Folder) {
            btnbrowse = new QToolButton(this);
            btnbrowse->setObjectName(QStringLiteral("btnbrowse"));
            btnbrowse->setText(QStringLiteral("\u2026"));
            btnbrowse->setToolTip(Message(type_ == ParameterType::Folder ? QStringLiteral("foptedit.mappa")
                                                                         : QStringLiteral("foptedit.fajl")));
            row->addWidget(btnbrowse);
            connect(btnbrowse, &QToolButton::clicked, this, [this] {
                // Browsing starts from the current text, and a cancelled dialog returns an empty
                // path, which leaves the text as it was.
                const QString path = choosePath(this, type_ == ParameterType::Folder, evalue->text());
                if (!path.isEmpty())
                    evalue->setText(path);
            });
        }
        form->addRow(valueCaption, row);
        // The whole value is selected so that typing replaces it.
        evalue->selectAll();
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btncancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(Message(QStringLiteral("foptedit.btncancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &ParameterEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ParameterEditor::reject);
    layout->addWidget(buttons);
    // The dialog is fitted to the screen only after all rows are built, so its final size is
    // known.
    FitToScreen(this);
}

// Gives "1" or "0" for a switch and the field text otherwise.
QString ParameterEditor::editorText() const {
    if (chkvalue)
        return chkvalue->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return evalue ? evalue->text() : value_;
}

// A refused value keeps the dialog open, shows the check's message under the window title, and
// returns focus to the text field (a switch has none). On success value_ takes check.value, the
// form the checker returns, rather than the raw text.
void ParameterEditor::accept() {
    const ParameterCheck check = CheckParameterValue(key_, type_, editorText());
    if (!check.ok) {
        QVariantList args;
        for (const QString& a : check.arguments)
            args << a;
        asker_.Ask(windowTitle(), FormatText(Message(check.messageKey), args), 1, 1, QStringLiteral("OK"));
        if (evalue)
            evalue->setFocus();
        return;
    }
    value_ = check.value;
    QDialog::accept();
}

} // namespace merleg
