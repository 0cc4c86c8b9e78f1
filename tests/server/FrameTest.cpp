// Framing: the encoder and the incremental reader, fed in pieces of every size and hostile input.
#include <gtest/gtest.h>

#include <random>

#include "host/net/HostFrame.h"

namespace {

// Checks the frame format from both sides: HostFrame::encode builds byte streams from sample
// messages, and HostFrameReader::feed has to give the same messages back however the bytes are cut
// up. A reader keeps incomplete bytes between calls and appends each finished message to the
// caller's list. A length over the limit makes it fail, and it stays failed until reset(). Random
// streams use fixed seeds, so a failing round can be repeated.
struct Sample {
  int8_t cmd;
  std::vector<uint8_t> payload;
};

// The commands include both ends of the signed byte, -128 and 127, and the payloads run from empty
// to 70000 bytes. The big one has a pattern in which neighbouring bytes differ, so lost or shifted
// bytes show up.
std::vector<Sample> samples() {
  std::vector<uint8_t> big(70'000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  return {{103, {}}, {-105, {0, 10, 0}}, {-128, {0xFF}}, {127, big}, {104, {1, 2, 3, 4, 5}}, {0, {}}};
}

// encode appends to its output, so calling it repeatedly on one vector gives a continuous stream.
std::vector<uint8_t> stream(const std::vector<Sample>& s) {
  std::vector<uint8_t> out;
  for (const auto& m : s) EXPECT_TRUE(HostFrame::encode(m.cmd, m.payload, out));
  return out;
}

// The sizes are asserted first because the loop indexes got by the length of want.
void expectSame(const std::vector<HostMessagePtr>& got, const std::vector<Sample>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i]->command(), want[i].cmd) << "message " << i;
    EXPECT_EQ(got[i]->payload(), want[i].payload) << "message " << i;
  }
}

}  // namespace

TEST(HostFrame, HeaderIsCommandThenBigEndianLength) {
  std::vector<uint8_t> out;
  ASSERT_TRUE(HostFrame::encode(-105, std::vector<uint8_t>{9, 8}, out));
  // The command -105 is 256 - 105 = 151 as an unsigned byte, which is 0x97. The length takes four
  // bytes and counts the payload only, here 2.
  EXPECT_EQ(out, (std::vector<uint8_t>{0x97, 0, 0, 0, 2, 9, 8}));
}

TEST(HostFrame, SplitAtEveryOffsetGivesTheSameMessages) {
  auto want = samples();
  want[3].payload.resize(3000);  // big enough to span reads, small enough to sweep every offset
  const auto bytes = stream(want);
  // Six headers of 5 bytes and 3009 payload bytes make 3039, so cuts fall inside headers, inside
  // payloads and between messages. The first and last cut also feed an empty piece.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    HostFrameReader r;
    std::vector<HostMessagePtr> got;
    std::span<const uint8_t> all(bytes);
    ASSERT_TRUE(r.feed(all.first(cut), got)) << "cut " << cut;
    ASSERT_TRUE(r.feed(all.subspan(cut), got)) << "cut " << cut;
    expectSame(got, want);
    EXPECT_EQ(r.buffered(), 0u);
  }
}

TEST(HostFrame, ByteByByteAndRandomChunkingsGiveTheSameMessages) {
  const auto want = samples();
  const auto bytes = stream(want);
  std::mt19937 rng(12345);
  for (int round = 0; round < 10000; ++round) {
    HostFrameReader r;
    std::vector<HostMessagePtr> got;
    size_t pos = 0;
    // Round 0 feeds single bytes, since 1 + rng() % 1 is 1. Later rounds draw a largest piece of 1
    // to 9000 bytes, so the 70000-byte payload is always spread over several calls.
    const size_t maxChunk = round == 0 ? 1 : 1 + rng() % 9000;
    while (pos < bytes.size()) {
      size_t n = std::min(bytes.size() - pos, 1 + rng() % maxChunk);
      ASSERT_TRUE(r.feed(std::span<const uint8_t>(bytes).subspan(pos, n), got));
      pos += n;
    }
    expectSame(got, want);
  }
}

TEST(HostFrame, LengthOverTheLimitIsRefusedBeforeAnyPayloadIsHeld) {
  struct Case {
    uint32_t length;
    bool ok;
  };
  // The limit itself is accepted and one more is not. The two largest values would turn negative
  // in a signed 32-bit int and could slip under a signed comparison.
  for (Case c : {Case{HostFrame::kMaxPayload, true}, Case{HostFrame::kMaxPayload + 1, false}, Case{0xFFFFFFFFu, false},
                 Case{0x80000000u, false}}) {
    HostFrameReader r;
    std::vector<HostMessagePtr> got;
    std::vector<uint8_t> header{7, static_cast<uint8_t>(c.length >> 24), static_cast<uint8_t>(c.length >> 16),
                                static_cast<uint8_t>(c.length >> 8), static_cast<uint8_t>(c.length)};
    EXPECT_EQ(r.feed(header, got), c.ok) << c.length;
    EXPECT_EQ(r.failed(), !c.ok);
    // This holds for the accepted length too, because only the header has been fed and the payload
    // is still awaited.
    EXPECT_TRUE(got.empty());
    if (!c.ok) {
      EXPECT_NE(r.error().find("limit"), std::string::npos);
      // Once failed, the stream stays refused: nothing after the bad header is taken for a frame.
      EXPECT_FALSE(r.feed(std::vector<uint8_t>{103, 0, 0, 0, 0}, got));
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(HostFrame, MessagesBeforeABadHeaderInTheSameChunkAreKept) {
  std::vector<uint8_t> bytes = stream({{104, {1}}, {103, {}}});
  for (uint8_t b : {0x10, 0xFF, 0xFF, 0xFF, 0xFF}) bytes.push_back(b);
  HostFrameReader r;
  std::vector<HostMessagePtr> got;
  // A false result does not mean an empty list: messages completed before the bad header have
  // already been handed over.
  EXPECT_FALSE(r.feed(bytes, got));
  expectSame(got, {{104, {1}}, {103, {}}});
}

TEST(HostFrame, RandomGarbageNeverYieldsAnOversizeMessage) {
  std::mt19937 rng(99);
  for (int round = 0; round < 10000; ++round) {
    std::vector<uint8_t> junk(1 + rng() % 4096);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    HostFrameReader r;
    std::vector<HostMessagePtr> got;
    // The result is ignored because random bytes may or may not form a valid header; only the
    // bounds on size and buffering matter.
    r.feed(junk, got);
    for (const auto& m : got) EXPECT_LE(m->payload().size(), HostFrame::kMaxPayload);
    EXPECT_LE(r.buffered(), junk.size());
  }
}

TEST(HostFrame, EncoderRefusesAPayloadOverTheLimit) {
  // The output starts with two bytes so that a refused call can be seen to leave it untouched,
  // without a half-written header.
  std::vector<uint8_t> out{1, 2};
  std::vector<uint8_t> big(HostFrame::kMaxPayload + 1);
  EXPECT_FALSE(HostFrame::encode(5, big, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));
}

TEST(HostFrame, ResetStartsAFreshStream) {
  HostFrameReader r;
  std::vector<HostMessagePtr> got;
  EXPECT_FALSE(r.feed(std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF, 0xFF}, got));
  r.reset();
  EXPECT_TRUE(r.feed(std::vector<uint8_t>{103, 0, 0}, got));
  EXPECT_EQ(r.buffered(), 3u);
  // Drops the three header bytes held so far. If they stayed, the next frame's bytes would
  // complete that header as length 0x00006800, and the reader would wait for 26624 bytes instead
  // of giving the message.
  r.reset();
  EXPECT_TRUE(r.feed(stream({{104, {}}}), got));
  expectSame(got, {{104, {}}});
}
