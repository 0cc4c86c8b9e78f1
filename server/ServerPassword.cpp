// Password hashing over libsodium.
#include "server/ServerPassword.h"

#include <sodium.h>

#include <vector>

// Wraps libsodium's password hashing: hash returns a text that carries its own salt and cost
// limits, so verify needs only that text and the password.
bool ServerPassword::init() { return sodium_init() >= 0; }

std::string ServerPassword::hash(const std::string& password, Strength strength) {
  std::vector<char> out(crypto_pwhash_STRBYTES);
  unsigned long long ops =
      strength == Strength::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t mem = strength == Strength::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out.data(), password.data(), password.size(), ops, mem) != 0) return {};
  return std::string(out.data());
}

bool ServerPassword::verify(const std::string& hash, const std::string& password) {
  // A hash and its terminator fit in crypto_pwhash_STRBYTES, so a longer text cannot be one.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void ServerPassword::wipe(std::string& secret) {
  // Unlike a plain memset, sodium_memzero is not optimised away.
  if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
  secret.clear();
}
