#include "Pin.h"

#include <QList>
#include <sodium.h>

#include <algorithm>
#include <array>

namespace {
constexpr auto OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// The most crypto_pwhash_str makes at its strictest limits, for Argon2id and Argon2i alike: a
// hash beyond them was made to take seconds and gigabytes per check.
constexpr unsigned long long MostMemoryKiB = crypto_pwhash_MEMLIMIT_SENSITIVE / 1024;
constexpr unsigned long long MostPasses = crypto_pwhash_argon2i_OPSLIMIT_SENSITIVE;

/// Whether the hash string's memory or passes lie beyond those limits. A string with no
/// parameters at all is left to libsodium, which finds it no hash.
bool beyondLimits(const QByteArray& hashString)
{
    // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash"
    const QList<QByteArray> fields = hashString.split('$');
    if (fields.size() < 4)
        return false;
    for (const QByteArray& parameter : fields[3].split(',')) {
        bool number = false;
        const unsigned long long value = parameter.mid(2).toULongLong(&number);
        if ((parameter.startsWith("m=") && (!number || value > MostMemoryKiB)) ||
            (parameter.startsWith("t=") && (!number || value > MostPasses)))
            return true;
    }
    return false;
}

bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

/// libsodium reads a hash string as a C string of fewer than crypto_pwhash_STRBYTES bytes.
using HashBuffer = std::array<char, crypto_pwhash_STRBYTES>;
bool toBuffer(const QByteArray& hashString, HashBuffer& buffer)
{
    buffer.fill(0);
    if (hashString.size() >= qsizetype(buffer.size()) || hashString.contains('\0'))
        return false;
    std::copy(hashString.begin(), hashString.end(), buffer.begin());
    return true;
}
} // namespace

namespace Pin {
bool acceptableLength(const QString& pin)
{
    return pin.size() >= MinLength && pin.size() <= MaxLength;
}

QByteArray hash(const QString& pin)
{
    HashBuffer out{};
    const QByteArray bytes = pin.toUtf8();
    if (!ready() || crypto_pwhash_str(out.data(), bytes.constData(), std::size_t(bytes.size()),
                                      OpsLimit, MemLimit) != 0)
        return {};
    return QByteArray(out.data());
}

Check verify(const QByteArray& hashString, const QString& pin)
{
    HashBuffer buffer;
    // needs_rehash answers -1 for any string that is not an Argon2id hash.
    if (!ready() || !toBuffer(hashString, buffer) || beyondLimits(hashString) ||
        crypto_pwhash_str_needs_rehash(buffer.data(), OpsLimit, MemLimit) < 0)
        return Check::Damaged;
    const QByteArray bytes = pin.toUtf8();
    return crypto_pwhash_str_verify(buffer.data(), bytes.constData(), std::size_t(bytes.size())) ==
                   0
               ? Check::Right
               : Check::Wrong;
}

bool needsRehash(const QByteArray& hashString)
{
    HashBuffer buffer;
    return ready() && toBuffer(hashString, buffer) &&
           crypto_pwhash_str_needs_rehash(buffer.data(), OpsLimit, MemLimit) == 1;
}
} // namespace Pin
