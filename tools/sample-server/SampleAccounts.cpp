/*
 * Handles credentials: password hashes, session tokens, encrypted phone numbers and device
 * digests. The client sends a digest of the password, which hashPassword turns into a salted text
 * that holds all verifyPassword needs to check a later digest. openSession stores a fresh token
 * for a user, tokenOfCookie takes a token out of a request's cookie header, and sessionUser turns
 * it back into the user. The object itself keeps only two keys; the database is passed in by the
 * caller.
 */
#include "tools/sample-server/SampleAccounts.h"

#include <ctime>
#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::sample {

namespace {

// Used for new hashes only; verifyPassword reads the count stored in each hash, so changing this
// leaves old hashes valid.
constexpr int kIterations = 2000;

std::string hex(const unsigned char* bytes, std::size_t size, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// An odd length or any non-hexadecimal character gives nullopt, while empty text gives an empty
// vector, so callers that need bytes must test the size too.
std::optional<std::vector<unsigned char>> unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return out;
}

// Returns 64 lower-case digits for the 32 bytes. The salt goes in as its hexadecimal text, not
// decoded, and both hashing and verifying rely on that.
std::string derive(const std::string& digest, const std::string& salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hex(out, sizeof out, false);
}

}  // namespace

// The cipher key stays as text and is not checked here; a malformed one shows up as nullopt from
// decryptPhone.
SampleAccounts::SampleAccounts(std::string phoneCipherKeyHex, std::string deviceCodeKey)
    : phoneCipherKeyHex_(std::move(phoneCipherKeyHex)), deviceCodeKey_(std::move(deviceCodeKey)) {}

std::string SampleAccounts::randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no randomness");
    return hex(buffer.data(), bytes, false);
}

// Either case passes; hashPassword and verifyPassword raise the letters to upper case themselves.
bool SampleAccounts::isDigest(const std::string& text) { return text.size() == 32 && unhex(text).has_value(); }

std::string SampleAccounts::hashPassword(const std::string& digest) {
    const std::string salt = randomHex(16);
    // The client's digest is compared case-blind: its hexadecimal digits are upper-case.
    std::string normal = digest;
    for (char& c : normal) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt + "$" + derive(normal, salt, kIterations);
}

bool SampleAccounts::verifyPassword(const std::string& stored, const std::string& digest) {
    // pbkdf2-sha256$N$salt$hash
    auto first = stored.find('$');
    auto second = stored.find('$', first + 1);
    auto third = stored.find('$', second + 1);
    // A missing first '$' makes the later searches start again at 0, so the positions mean
    // something only once all three are known to be found.
    if (first == std::string::npos || second == std::string::npos || third == std::string::npos) return false;
    int iterations = std::atoi(stored.substr(first + 1, second - first - 1).c_str());
    if (iterations <= 0) return false;
    std::string normal = digest;
    for (char& c : normal) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string expected = stored.substr(third + 1);
    const std::string actual = derive(normal, stored.substr(second + 1, third - second - 1), iterations);
    // CRYPTO_memcmp needs equal lengths, hence the size test first; its time does not depend on
    // where the texts differ.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string SampleAccounts::md5Upper(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), out, &size, EVP_md5(), nullptr);
    return hex(out, size, true);
}

std::optional<std::string> SampleAccounts::decryptPhone(const std::string& hexText) const {
    auto key = unhex(phoneCipherKeyHex_);
    auto cipher = unhex(hexText);
    if (!key || key->size() != 16 || !cipher || cipher->empty() || cipher->size() % 16 != 0 || cipher->size() > 256)
        return std::nullopt;
    const unsigned char iv[16] = {};
    // The spare block is room OpenSSL may need while decrypting. For an 11-digit number in one
    // block, Update writes 0 bytes and Final writes 11 after removing the padding; bad padding
    // gives nullopt.
    std::vector<unsigned char> plain(cipher->size() + 16);
    int written = 0, finished = 0;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key->data(), iv) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &written, cipher->data(), static_cast<int>(cipher->size())) !=
            1 ||
        EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finished) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(written + finished));
}

std::string SampleAccounts::deviceDigest(const std::string& deviceId) const {
    return md5Upper(deviceId + deviceCodeKey_);
}

std::string SampleAccounts::openSession(SampleDatabase& db, long long userid) const {
    // 24 random bytes make a 48-character token. Earlier sessions of the user stay, so several can
    // be open at once.
    std::string token = randomHex(24);
    SampleStatement(db, "INSERT INTO sessions (token, userid, createTime) VALUES (?1, ?2, ?3)")
        .with(token, userid, static_cast<long long>(std::time(nullptr)))
        .run();
    return token;
}

std::optional<long long> SampleAccounts::sessionUser(SampleDatabase& db, const std::string& token) const {
    if (token.empty()) return std::nullopt;
    SampleStatement query(db, "SELECT userid FROM sessions WHERE token = ?1");
    query.with(token);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

std::string SampleAccounts::tokenOfCookie(const std::string& header) {
    const std::string name = std::string(kCookieName) + "=";
    std::size_t start = 0;
    // If the cookie were called c, "a=1; c=xyz" would be cut at the ';', the space skipped and
    // "xyz" returned. The name is compared together with its '=', so "cc=1" would not match. The
    // first match wins.
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::size_t first = header.find_first_not_of(' ', start);
        if (first != std::string::npos && first < end && header.compare(first, name.size(), name) == 0)
            return header.substr(first + name.size(), end - first - name.size());
        start = end + 1;
    }
    return {};
}

}  // namespace qvs::sample
