#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-256, and the password stretching built on it (PBKDF2 with HMAC-SHA256), for the
// passwords of saved games. Our own, so that the program and the gift player carry no
// general cryptography library for these few hundred lines.
class Sha256 {
 public:
  static constexpr size_t kDigestLength = 32;
  using Digest = std::array<uint8_t, kDigestLength>;

  Sha256();
  void Update(const uint8_t* data, size_t length);
  Digest Final();
  static Digest Of(const uint8_t* data, size_t length);

 private:
  void Block(const uint8_t* block);
  uint32_t h_[8];
  uint8_t buffer_[64];
  size_t buffered_ = 0;
  uint64_t total_ = 0;
};

// HMAC-SHA256 of data under key.
Sha256::Digest HmacSha256(const uint8_t* key, size_t key_length, const uint8_t* data,
                          size_t length);

// PBKDF2 with HMAC-SHA256: out_length bytes of key from password and salt.
void Pbkdf2HmacSha256(const uint8_t* password, size_t password_length, const uint8_t* salt,
                      size_t salt_length, uint32_t iterations, uint8_t* out, size_t out_length);

// Compares two byte runs in a time that does not depend on where they differ.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t length);

// Fills out with bytes from the system's random source; false when it gives none.
bool RandomBytes(uint8_t* out, size_t length);
