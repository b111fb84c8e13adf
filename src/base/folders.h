// Folder and connection-string rules of the start-up.
#pragma once

#include <QString>

namespace merleg {

// Removes one trailing "/" or "\" (a root "/" stays).
QString WithoutTrailingSeparator(const QString& path);
// host:path with a host name longer than one character that does not begin with a digit: the name is
// replaced by its IPv4 address (the last one the resolver gives; the name stays when it cannot be resolved).
QString ResolveConnectionString(const QString& connectionString);
// The texts needed before the message table exists ("db", "e", "egy") in hu, en or ro; empty otherwise.
QString FallbackMessage(const QString& key, const QString& language);
// The divisor of the form scaling: "1" → 600, "p" + a positive number → that number, anything else 768.
int ScalingDivisor(const QString& prgMeret);

} // namespace merleg
