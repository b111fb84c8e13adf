// Passwords of the users: stored as salted Argon2id hashes, so reading the system database does not give
// anyone a way in; a row written before hashing (plain upper-case text) is still recognised.
#pragma once

#include <QString>
#include <stdexcept>

namespace merleg {

class PasswordHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names and passwords are compared in upper case, as the boxes of the windows type them.
QString NormalizeUserName(const QString& name);
QString NormalizePassword(const QString& password);

// "$argon2id$..." of the password (already normalised by the caller); throws PasswordHashError when the
// library cannot hash (out of memory).
QString HashPassword(const QString& password);
// Whether a stored USERPW value is a hash (otherwise it is a plain password of an upgraded site).
bool IsPasswordHash(const QString& stored);
// Whether the typed password fits the stored value: a hash is verified, a plain value compared in upper case.
bool PasswordMatches(const QString& stored, const QString& typed);
// A stored value that should be written again: plain text, or a hash of weaker settings than today's.
bool PasswordNeedsRehash(const QString& stored);
// Spends about the time of one verification without any stored value (a name that does not exist must
// take as long as a wrong password, or the timing tells which names exist).
void SpendVerificationTime(const QString& typed);

} // namespace merleg
