// Our SHA-256, HMAC and PBKDF2 give exactly what the reference library gives: saved games
// written with either read with the other.
#include "puzzle/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  // The high half of the byte comes first, so 0xBA gives digits[11] and digits[10], "ba", the
  // order in which digests are usually printed.
  for (size_t i = 0; i < n; ++i) s += {digits[p[i] >> 4], digits[p[i] & 15]};
  return s;
}

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Lengths around the 55/56/64-byte edges of the padding, and several blocks.
std::vector<std::string> Inputs() {
  std::vector<std::string> in = {"", "abc", std::string(1000, 'q')};
  // Padding adds one byte and an 8-byte length. 55 + 9 = 64 just fills a block, while 56 spills
  // into a second; 119 and 120 are the same edge one block later.
  for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string s;
    // 7 and 53 share no factor, so the pattern repeats only after 53 bytes and consecutive 64-byte
    // blocks differ.
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + (i * 7) % 53);
    in.push_back(s);
  }
  return in;
}

TEST(Sha256, DigestsAgreeWithTheReferenceAndTheKnownVector) {
  // A fixed digest, so this check does not depend on the reference library.
  const Sha256::Digest abc = Sha256::Of(Bytes("abc"), 3);
  EXPECT_EQ(Hex(abc.data(), abc.size()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  for (const std::string& s : Inputs()) {
    uint8_t ref[32];
    unsigned n = 0;
    EVP_Digest(s.data(), s.size(), ref, &n, EVP_sha256(), nullptr);
    EXPECT_EQ(Hex(Sha256::Of(Bytes(s), s.size()).data(), 32), Hex(ref, 32)) << s.size();
    // Fed in uneven pieces, the same.
    Sha256 parts;
    // 13 does not divide 64, so pieces straddle blocks: the fifth covers bytes 52 to 64. For the
    // empty input Final runs with no Update before it.
    for (size_t i = 0; i < s.size(); i += 13)
      parts.Update(Bytes(s) + i, std::min<size_t>(13, s.size() - i));
    EXPECT_EQ(Hex(parts.Final().data(), 32), Hex(ref, 32)) << s.size();
  }
}

TEST(Sha256, HmacAndPbkdf2AgreeWithTheReference) {
  // The 100-byte password exceeds the 64-byte HMAC block and must be hashed first. Output of 64
  // bytes is two whole 32-byte PBKDF2 blocks; 70 needs a third, cut to 6 bytes.
  struct Case {
    std::string password, salt;
    uint32_t iterations;
    size_t length;
  } cases[] = {
      {"PASSWORD", "0123456789abcdef", 1, 32},
      {"", "salt", 2, 32},
      {"MOT DE PASSE \xC9T\xC9", "ffffffffffffffff", 1000, 32},
      {std::string(100, 'K'), "a longer salt than a block of sixty-four bytes, for the edges ok", 3,
       64},
      {"X", "s", 5, 70},
  };
  for (const Case& c : cases) {
    unsigned n = 0;
    uint8_t ref_mac[32];
    // The salt serves as the message here.
    HMAC(EVP_sha256(), c.password.data(), static_cast<int>(c.password.size()), Bytes(c.salt),
         c.salt.size(), ref_mac, &n);
    const Sha256::Digest mac =
        HmacSha256(Bytes(c.password), c.password.size(), Bytes(c.salt), c.salt.size());
    EXPECT_EQ(Hex(mac.data(), 32), Hex(ref_mac, 32)) << c.password;

    std::vector<uint8_t> ours(c.length), ref(c.length);
    Pbkdf2HmacSha256(Bytes(c.password), c.password.size(), Bytes(c.salt), c.salt.size(),
                     c.iterations, ours.data(), ours.size());
    // OpenSSL returns 1 on success; stopping otherwise avoids comparing with a ref that is still
    // zeros.
    ASSERT_EQ(
        PKCS5_PBKDF2_HMAC(c.password.data(), static_cast<int>(c.password.size()), Bytes(c.salt),
                          static_cast<int>(c.salt.size()), static_cast<int>(c.iterations),
                          EVP_sha256(), static_cast<int>(c.length), ref.data()),
        1);
    EXPECT_EQ(Hex(ours.data(), ours.size()), Hex(ref.data(), ref.size())) << c.password;
  }
}

TEST(Sha256, SameBytesAndRandomBytes) {
  const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
  EXPECT_TRUE(SameBytes(a, a, 4));
  EXPECT_FALSE(SameBytes(a, b, 4));
  // The arrays differ only at index 3, outside the three bytes compared.
  EXPECT_TRUE(SameBytes(a, b, 3));
  uint8_t r1[16] = {}, r2[16] = {};
  ASSERT_TRUE(RandomBytes(r1, sizeof r1));
  ASSERT_TRUE(RandomBytes(r2, sizeof r2));
  // Both buffers start as zeros, so a RandomBytes that reported success without filling them would
  // fail here. Two real draws match with a chance of 1 in 2^128.
  EXPECT_FALSE(SameBytes(r1, r2, sizeof r1));
}

}  // namespace
