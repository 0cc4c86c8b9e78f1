// ServerPassword: salted password hashes (libsodium's pwhash strings); passwords are never stored.
#pragma once

#include <string>

class ServerPassword {
 public:
  enum class Strength { Interactive, Minimum };  // Minimum only for tests: fast and weak

  // False when libsodium cannot start; every other call needs it.
  static bool init();
  // The hash string of password, with a fresh salt; empty on failure (out of memory).
  static std::string hash(const std::string& password, Strength strength = Strength::Interactive);
  // Whether password matches the hash string; false for an empty or malformed hash.
  static bool verify(const std::string& hash, const std::string& password);
  // Overwrites a password held in memory once it is no longer needed.
  static void wipe(std::string& secret);
};
