// The users of the program in TUSER of the system database.
#include "masterdata/user_accounts.h"

#include "base/win1250.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/password_hash.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace merleg {
namespace {

// These are the columns every read selects. readRow looks each one up by name, so a query built on
// this list may add columns, as the credential check adds USERPW.
const QString kColumns = QStringLiteral("USERID, USERNEV, USERTELJES, AKTIV, FADMIN, FOPCIO");

UserRow readRow(const fb::Statement& st) {
    UserRow row;
    row.id = st.integer(st.columnIndex(QStringLiteral("USERID")));
    row.name = st.text(st.columnIndex(QStringLiteral("USERNEV")));
    row.fullName = st.text(st.columnIndex(QStringLiteral("USERTELJES")));
    // A flag is true only when its column is neither NULL nor 0.
    auto flag = [&](const char* column) {
        const int i = st.columnIndex(QString::fromLatin1(column));
        return !st.isNull(i) && st.integer(i) != 0;
    };
    row.active = flag("AKTIV");
    row.admin = flag("FADMIN");
    row.options = flag("FOPCIO");
    return row;
}

// Runs sql with its parameters in a transaction of its own; the statement is logged with the names of its
// parameters only.
void run(fb::Statement& st, const QString& sql, const QList<std::pair<QString, QVariant>>& params) {
    // Only the statement text is logged; the bound values, a password hash among them, are not.
    LogSqlStatement(sql);
    st.prepare(sql);
    for (const auto& [name, value] : params)
        st.bind(name, value);
    st.execute();
}

// The length is checked before the characters. Each character is tested alone so the message can
// name the first one Windows-1250 cannot hold.
void checkText(const QString& text, int maxLength, const QString& tooLongKey) {
    if (text.size() > maxLength)
        throw UserInputError(tooLongKey, {maxLength});
    for (const QChar ch : text)
        if (!FitsWin1250(QString(ch)))
            throw UserInputError(QStringLiteral("m.user1250"), {QString(ch)});
}

// Only the first two letters count, in lower case: "EN" or "en-US" give en_GB, "ro" gives ro_RO,
// and anything else, empty included, gives hu_HU.
QString localeName(const QString& language) {
    const QString l = language.left(2).toLower();
    return l == QLatin1String("en")   ? QStringLiteral("en_GB")
           : l == QLatin1String("ro") ? QStringLiteral("ro_RO")
                                      : QStringLiteral("hu_HU");
}

} // namespace

std::optional<UserRow> UserAccounts::CheckCredentials(const QString& name, const QString& password) {
    const QString user = NormalizeUserName(name);
    const QString typed = NormalizePassword(password);
    struct Candidate {
        UserRow row;
        QString stored;
    };
    // Several rows may share a name. All of them are collected, and the first whose stored
    // password matches decides.
    std::vector<Candidate> candidates;
    // A name the database cannot hold belongs to nobody.
    if (FitsWin1250(user)) {
        fb::Transaction transaction(dbvk_);
        fb::Statement st(dbvk_, &transaction);
        // The row is fetched by name and the password verified here: a hash cannot be compared in SQL.
        run(st, QStringLiteral("SELECT ") + kColumns + QStringLiteral(", USERPW FROM TUSER WHERE USERNEV=:usernev"),
            {{QStringLiteral("usernev"), user}});
        while (st.next())
            candidates.push_back({readRow(st), st.text(st.columnIndex(QStringLiteral("USERPW")))});
        st.close();
        transaction.commit();
    }
    // With no row, the typed password still goes through SpendVerificationTime before the empty
    // answer.
    if (candidates.empty()) {
        SpendVerificationTime(typed);
        return std::nullopt;
    }
    for (const Candidate& c : candidates) {
        if (!PasswordMatches(c.stored, typed))
            continue;
        // A matching password of an inactive user ends the check with no result; later rows of the
        // same name are not tried.
        if (!c.row.active)
            return std::nullopt;
        // A plain password of an upgraded site is accepted this once and stored as a hash from now on.
        if (PasswordNeedsRehash(c.stored))
            storeHash(c.row.id, typed);
        return c.row;
    }
    return std::nullopt;
}

std::optional<UserRow> UserAccounts::Load(qint64 id) {
    fb::Transaction transaction(dbvk_);
    fb::Statement st(dbvk_, &transaction);
    run(st, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM TUSER WHERE USERID=:userid"),
        {{QStringLiteral("userid"), id}});
    std::optional<UserRow> row;
    if (st.next())
        row = readRow(st);
    st.close();
    transaction.commit();
    return row;
}

QList<UserRow> UserAccounts::List(const QString& language) {
    QList<UserRow> rows;
    {
        fb::Transaction transaction(dbvk_);
        fb::Statement st(dbvk_, &transaction);
        run(st,
            QStringLiteral("SELECT ") + kColumns +
                QStringLiteral(" FROM TUSER WHERE COALESCE(HIDDEN, 0)=0 ORDER BY USERNEV"),
            {});
        while (st.next())
            rows << readRow(st);
        st.close();
        transaction.commit();
    }
    // The database order is only a first order. The rows are re-sorted with a case-insensitive
    // collator of the interface language, and the stable sort keeps the database order among names
    // the collator finds equal.
    QCollator collator{QLocale(localeName(language))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const UserRow& a, const UserRow& b) { return collator.compare(a.name, b.name) < 0; });
    return rows;
}

qint64 UserAccounts::Save(const UserRow& user, const QString& password) {
    const QString name = NormalizeUserName(user.name);
    const QString pw = NormalizePassword(password);
    // The checks run in this order, and the first failure throws before anything is read or
    // written: empty name, name length and characters, full name, password length, then a new user
    // without a password.
    if (name.isEmpty())
        throw UserInputError(QStringLiteral("m.usernevures"));
    checkText(name, kNameLength, QStringLiteral("m.userhossz"));
    checkText(user.fullName, kFullNameLength, QStringLiteral("m.userhossz"));
    if (pw.size() > kPasswordLength)
        throw UserInputError(QStringLiteral("m.userhossz"), {kPasswordLength});
    if (user.id == 0 && pw.isEmpty())
        throw UserInputError(QStringLiteral("m.userpwures"));
    // The hash takes a while: made before the transaction, so no row waits for it.
    const QString hash = pw.isEmpty() ? QString() : HashPassword(pw);

    fb::Transaction transaction(dbvk_);
    fb::Statement st(dbvk_, &transaction);
    // The name counts as taken when another user holds it; for a new user (id 0), any row with the
    // name counts. This check and the write share one transaction.
    run(st, QStringLiteral("SELECT FIRST 1 USERID FROM TUSER WHERE USERNEV=:usernev AND USERID<>:userid"),
        {{QStringLiteral("usernev"), name}, {QStringLiteral("userid"), user.id}});
    const bool taken = st.next();
    st.close();
    if (taken) {
        transaction.rollback();
        throw UserInputError(QStringLiteral("m.userletezik"), {name});
    }
    QList<std::pair<QString, QVariant>> params{{QStringLiteral("usernev"), name},
                                               {QStringLiteral("userteljes"), user.fullName},
                                               {QStringLiteral("fadmin"), user.admin ? 1 : 0},
                                               {QStringLiteral("fopcio"), user.options ? 1 : 0},
                                               {QStringLiteral("aktiv"), user.active ? 1 : 0}};
    // An empty password adds no :userpw, and the UPDATE then leaves USERPW out, keeping the stored
    // hash. An INSERT always gets a hash, since a new user without a password was refused above.
    if (!hash.isEmpty())
        params.append({QStringLiteral("userpw"), hash});
    QString sql;
    if (user.id == 0) {
        sql = QStringLiteral("INSERT INTO TUSER (USERNEV, USERTELJES, USERPW, FADMIN, FOPCIO, AKTIV, HIDDEN) "
                             "VALUES (:usernev, :userteljes, :userpw, :fadmin, :fopcio, :aktiv, 0) RETURNING USERID");
    } else {
        sql = QStringLiteral("UPDATE TUSER SET USERNEV=:usernev, USERTELJES=:userteljes, ") +
              (hash.isEmpty() ? QString() : QStringLiteral("USERPW=:userpw, ")) +
              QStringLiteral("FADMIN=:fadmin, FOPCIO=:fopcio, AKTIV=:aktiv WHERE USERID=:userid RETURNING USERID");
        params.append({QStringLiteral("userid"), user.id});
    }
    run(st, sql, params);
    // RETURNING gives no row when the UPDATE found no user of that id. The id 0 then rolls the
    // transaction back and reports the user as gone.
    const qint64 id = st.next() && !st.isNull(0) ? st.integer(0) : 0;
    st.close();
    if (id == 0) {
        transaction.rollback();
        throw UserInputError(QStringLiteral("m.usernincs"));
    }
    transaction.commit();
    return id;
}

bool UserAccounts::ChangePassword(const QString& name, const QString& oldPassword, const QString& newPassword) {
    const QString pw = NormalizePassword(newPassword);
    // The new password is checked before the old one, so an empty or too-long new password throws
    // even when the old one is wrong.
    if (pw.isEmpty())
        throw UserInputError(QStringLiteral("m.ujpwures"));
    if (pw.size() > kPasswordLength)
        throw UserInputError(QStringLiteral("m.userhossz"), {kPasswordLength});
    // CheckCredentials may itself store a hash of an old plain password; storeHash then overwrites
    // it with the hash of the new one.
    const std::optional<UserRow> row = CheckCredentials(name, oldPassword);
    if (!row)
        return false;
    storeHash(row->id, pw);
    return true;
}

void UserAccounts::storeHash(qint64 id, const QString& password) {
    // The hash is made before the transaction starts. The update runs and commits in a transaction
    // of its own, and an id that matches no row changes nothing.
    const QString hash = HashPassword(password);
    fb::Transaction transaction(dbvk_);
    fb::Statement st(dbvk_, &transaction);
    run(st, QStringLiteral("UPDATE TUSER SET USERPW=:userpw WHERE USERID=:userid"),
        {{QStringLiteral("userpw"), hash}, {QStringLiteral("userid"), id}});
    st.close();
    transaction.commit();
}

bool BeginLogin(TUserRec& user, bool loginSwitch) {
    // The record is reset first, so no right from an earlier login remains. Without the switch,
    // all three flags are set and no user name is filled in.
    user = TUserRec{};
    user.LoginRequired = loginSwitch;
    if (!user.LoginRequired)
        user.LoggedIn = user.Admin = user.OptionsRight = true;
    return user.LoginRequired;
}

void CompleteLogin(TUserRec& user, const UserRow& row) {
    // LoginRequired is left as BeginLogin set it; only the login state, the two names and the two
    // rights are written.
    user.LoggedIn = true;
    user.UserName = row.name;
    user.FullName = row.fullName;
    user.Admin = row.admin;
    user.OptionsRight = row.options;
}

} // namespace merleg
