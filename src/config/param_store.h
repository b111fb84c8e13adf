// The parameter store: site-wide settings from TPAR, cached in memory at start-up.
#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>

namespace merleg {

namespace fb {
class Statement;
}

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ParamStore {
public:
    // Fills the cache: the starting contents of seedFile when it exists (never written), then every TPAR
    // row of the system database, and [file] merlegmegj from the TFILE document merlegmegj.txt.
    void Load(fb::Statement& systemSql, fb::Statement& weighingSql, const QString& seedFile = {});
    bool isLoaded() const { return loaded_; }

    QString GetParam(const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after "0x" or "$"; def when absent or not a number.
    int GetParamInt(const QString& key, int def) const;
    // "0" is false, any other number true, and true/false in any case; anything else throws ConversionError.
    bool GetParamBool(const QString& key, const QString& def) const;
    bool contains(const QString& key) const;

    // Writes the row (key, value, default) of TPAR with a hard commit, then the cache.
    void SetParameter(fb::Statement& systemSql, const QString& key, const QString& value, const QString& def);
    // Changes the cache only (tests, and values the options page wrote to the table).
    void setCached(const QString& key, const QString& value);
    void removeCached(const QString& key);

    // The [file] section.
    QString fileEntry(const QString& name) const;
    void setFileEntry(const QString& name, const QString& value);

    static bool ParseBool(const QString& text);
    static std::optional<int> ParseInt(const QString& text);

private:
    QHash<QString, QString> values_; // keys in lower case
    QHash<QString, QString> files_;
    bool loaded_ = false;
};

ParamStore& Params();
void SetActiveParams(ParamStore* store);

inline QString GetParam(const QString& key, const QString& def = {}) {
    return Params().GetParam(key, def);
}
inline int GetParamInt(const QString& key, int def) {
    return Params().GetParamInt(key, def);
}
inline bool GetParamBool(const QString& key, const QString& def) {
    return Params().GetParamBool(key, def);
}

} // namespace merleg
