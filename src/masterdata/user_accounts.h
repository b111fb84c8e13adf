// The users of the program in TUSER of the system database: the credential check of the login and of the
// password change, reading, listing and saving a user, and the login itself on the run's TUserRec.
#pragma once

#include "base/user_record.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <stdexcept>

namespace merleg {

namespace fb {
class Connection;
}

// Input the operator must correct: the message key and the values of its placeholders.
class UserInputError : public std::runtime_error {
public:
    UserInputError(const QString& key, QVariantList args = {})
        : std::runtime_error(key.toStdString()), key_(key), args_(std::move(args)) {}
    const QString& key() const { return key_; }
    const QVariantList& args() const { return args_; }

private:
    QString key_;
    QVariantList args_;
};

struct UserRow {
    qint64 id = 0;
    QString name;
    QString fullName;
    bool active = true;
    bool admin = false;
    bool options = false;
};

class UserAccounts {
public:
    static constexpr int kNameLength = 50;
    static constexpr int kFullNameLength = 80;
    static constexpr int kPasswordLength = 50;

    explicit UserAccounts(fb::Connection& dbvk) : dbvk_(dbvk) {}

    // The active user whose name and password fit (both compared in upper case); none otherwise. A row that
    // still holds its password as plain text is hashed at this check.
    std::optional<UserRow> CheckCredentials(const QString& name, const QString& password);
    // The user of an identifier; none when the row is gone.
    std::optional<UserRow> Load(qint64 id);
    // The listed users (not hidden), sorted by name in the order of the interface language.
    QList<UserRow> List(const QString& language);
    // Writes the user (id 0: a new one) and returns its identifier. An empty password keeps the stored one;
    // a new user must have one. Throws UserInputError for a name that is empty, taken or too long, a text
    // Windows-1250 cannot hold, or a user deleted meanwhile; database errors propagate.
    qint64 Save(const UserRow& user, const QString& password);
    // Sets a new password after checking the old one; false (nothing written) when the old one is wrong.
    bool ChangePassword(const QString& name, const QString& oldPassword, const QString& newPassword);

private:
    void storeHash(qint64 id, const QString& password);
    fb::Connection& dbvk_;
};

// Steps 1 and 2 of the login: clears the record; without the login switch the run is logged in with every
// right and no user name. True when a user must log in.
bool BeginLogin(TUserRec& user, bool loginSwitch);
// The record of a successful login.
void CompleteLogin(TUserRec& user, const UserRow& row);

} // namespace merleg
