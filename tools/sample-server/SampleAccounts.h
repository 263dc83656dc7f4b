#pragma once
// Accounts of the sample server: salted password hashes (the client's digest is hashed again,
// never stored), session tokens for the HttpOnly cookie, SMS codes, and the two secrets it
// shares with the app (the phone-number cipher and the device-code key, from the settings).

#include <optional>
#include <string>

namespace qvs::sample {

class SampleDatabase;

class SampleAccounts {
public:
    static constexpr const char* kCookieName = "qvs_session";

    SampleAccounts(std::string phoneCipherKeyHex, std::string deviceCodeKey);

    // "pbkdf2-sha256$iterations$salt$hash" of the client's password digest.
    static std::string hashPassword(const std::string& digest);
    static bool verifyPassword(const std::string& stored, const std::string& digest);
    // 32 upper-case hexadecimal digits, as the client sends its digests.
    static std::string md5Upper(const std::string& text);
    static std::string randomHex(std::size_t bytes);
    // A client password digest: 32 hexadecimal digits.
    static bool isDigest(const std::string& text);

    // The phone number of an "mn" the client encrypted; nothing when it does not decrypt.
    std::optional<std::string> decryptPhone(const std::string& hex) const;
    // What the client sends as "devcode" for the device identifier it sends as the header.
    std::string deviceDigest(const std::string& deviceId) const;

    // Sessions live in the database, so they outlast a restart.
    std::string openSession(SampleDatabase& db, long long userid) const;
    std::optional<long long> sessionUser(SampleDatabase& db, const std::string& token) const;
    // The session token of a Cookie header; the client replays the whole Set-Cookie text.
    static std::string tokenOfCookie(const std::string& cookieHeader);

private:
    std::string phoneCipherKeyHex_;
    std::string deviceCodeKey_;
};

}  // namespace qvs::sample
