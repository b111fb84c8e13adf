// The parameter store: site-wide settings from TPAR, cached in memory at start-up.
#include "config/param_store.h"

#include "base/ini_file.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"

#include <QFile>

namespace merleg {
namespace {

ParamStore g_defaultStore;
// Points at the built-in store until SetActiveParams installs another. Passing null there restores
// it.
ParamStore* g_active = &g_defaultStore;

} // namespace

// Accepts an optional sign followed by decimal digits or by hex digits after "0x" or "$". " -12 "
// gives -12, "0x1F" gives 31 and "$FF" gives 255. Trailing text such as "12abc", an empty text or
// a value outside int gives nullopt.
std::optional<int> ParamStore::ParseInt(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t.at(0).isDigit())
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // The sign is applied after parsing the magnitude. So "-2147483648" parses as 2147483648, is
    // negated and lands exactly on the int minimum.
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(v);
}

bool ParamStore::ParseBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Anything other than true or false must be a number, with ',' or '.' as decimal point. "1"
    // and "0,5" are true, while "0" and "0,0" are false.
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Texts such as "yes" throw ConversionError.
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(text).toStdString());
    return v != 0.0;
}

void ParamStore::Load(fb::Statement& systemSql, fb::Statement& weighingSql, const QString& seedFile) {
    // Both maps are cleared, so a reload starts from nothing rather than merging with earlier
    // values.
    values_.clear();
    files_.clear();
    // An empty seed name or a missing seed file is skipped.
    if (!seedFile.isEmpty() && QFile::exists(seedFile)) {
        try {
            const IniFile seed = IniFile::load(seedFile);
            // Keys of the unnamed section seed values_, and keys of section "file" seed files_.
            // Both are stored lower-cased.
            for (const QString& key : seed.keys(QString()))
                values_.insert(key.toLower(), seed.value(QString(), key));
            for (const QString& key : seed.keys(QStringLiteral("file")))
                files_.insert(key.toLower(), seed.value(QStringLiteral("file"), key));
        } catch (const std::runtime_error&) {
            // An unreadable seed file is no reason to stop: the table is read below anyway.
        }
    }
    // The lines of merlegmegj.txt are joined with '|', the marker that BarsToLines turns back into
    // line breaks.
    files_.insert(QStringLiteral("merlegmegj"),
                  ReadFileLines(weighingSql, QStringLiteral("merlegmegj.txt")).join(QLatin1Char('|')));
    try {
        systemSql.close();
        systemSql.transaction().start();
        systemSql.execute(QStringLiteral("SELECT * FROM ") + QStringLiteral("TPAR"));
        // TPAR rows are read after the seed and insert replaces existing keys, so the table
        // overrides the seed file. A null value is stored as an empty string.
        while (systemSql.next())
            values_.insert(systemSql.text(0).toLower(), systemSql.isNull(1) ? QString() : systemSql.text(1));
    } catch (...) {
        systemSql.close();
        throw;
    }
    systemSql.close();
    systemSql.transaction().commitRetaining();
    // Set only when the whole load, including the commit, has succeeded.
    loaded_ = true;
}

QString ParamStore::GetParam(const QString& key, const QString& def) const {
    const auto it = values_.constFind(key.toLower());
    return it == values_.constEnd() ? def : it.value();
}

int ParamStore::GetParamInt(const QString& key, int def) const {
    const auto it = values_.constFind(key.toLower());
    if (it == values_.constEnd())
        return def;
    // A stored value that does not parse gives def, just as a missing key does.
    return ParseInt(it.value()).value_or(def);
}

bool ParamStore::GetParamBool(const QString& key, const QString& def) const {
    // The default is a text so it goes through the same parsing. An unparsable stored or default
    // value throws ConversionError.
    return ParseBool(GetParam(key, def));
}

bool ParamStore::contains(const QString& key) const {
    return values_.contains(key.toLower());
}

void ParamStore::SetParameter(fb::Statement& systemSql, const QString& key, const QString& value, const QString& def) {
    // The cache is updated only after ExecSql returns.
    ExecSql(systemSql,
            QStringLiteral("UPDATE OR INSERT INTO TPAR (kod, ertek, def) VALUES (") + QuoteText(key) +
                QStringLiteral(", ") + QuoteText(value) + QStringLiteral(", ") + QuoteText(def) + QLatin1Char(')'),
            true);
    values_.insert(key.toLower(), value);
}

void ParamStore::setCached(const QString& key, const QString& value) {
    // Changes only the cache and writes nothing to the database.
    values_.insert(key.toLower(), value);
}

void ParamStore::removeCached(const QString& key) {
    values_.remove(key.toLower());
}

QString ParamStore::fileEntry(const QString& name) const {
    return files_.value(name.toLower());
}

void ParamStore::setFileEntry(const QString& name, const QString& value) {
    files_.insert(name.toLower(), value);
}

ParamStore& Params() {
    return *g_active;
}

void SetActiveParams(ParamStore* store) {
    g_active = store ? store : &g_defaultStore;
}

} // namespace merleg
