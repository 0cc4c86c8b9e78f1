// Message reader and writer: big-endian fields, bounds, text lengths.
#include <gtest/gtest.h>

#include "host/net/HostMessage.h"

// Fields are read back in the order they were written, and ending with no bytes available shows
// that both sides agree on the size of each one.
TEST(HostReader, ReadsWhatTheWriterWrote) {
  HostMessage m(103);
  m.writer().writeByte(-5);
  m.writer().writeByte(200);
  m.writer().writeShort(-2);
  m.writer().writeInt(-123456789);
  m.writer().writeLong(0x0102030405060708LL);
  m.writer().writeUTF("Phúc lợi");
  m.writer().writeUTF("");
  m.rewind();
  HostReader& r = m.reader();
  EXPECT_EQ(r.readByte(), -5);
  // 200 is stored as 0xC8, which a signed read would return as -56.
  EXPECT_EQ(r.readUnsignedByte(), 200);  // 128..255 stay counts
  EXPECT_EQ(r.readShort(), -2);
  EXPECT_EQ(r.readInt(), -123456789);
  EXPECT_EQ(r.readLong(), 0x0102030405060708LL);
  EXPECT_EQ(r.readUTF(), "Phúc lợi");
  EXPECT_EQ(r.readUTF(), "");
  EXPECT_EQ(r.available(), 0u);
}

TEST(HostReader, IsBigEndian) {
  HostMessage m(1, {0x00, 0x00, 0x01, 0x02, 0xFF, 0xFE});
  // 00 00 01 02 is 258 with the high byte first; the reverse order would give 33619968.
  EXPECT_EQ(m.reader().readInt(), 258);
  EXPECT_EQ(m.reader().readShort(), -2);
}

TEST(HostReader, ThrowsPastTheEndAndKeepsPosition) {
  HostMessage m(1, {0x01, 0x02, 0x03});
  EXPECT_THROW(m.reader().readInt(), HostReadError);
  EXPECT_EQ(m.reader().position(), 0u);  // a failed read consumes nothing
  // The short still starts at the first byte. One byte then remains, too few for another short but
  // enough for readByte.
  EXPECT_EQ(m.reader().readShort(), 0x0102);
  EXPECT_THROW(m.reader().readShort(), HostReadError);
  EXPECT_EQ(m.reader().readByte(), 3);
  EXPECT_THROW(m.reader().readByte(), HostReadError);
}

TEST(HostReader, TextLengthIsCheckedBeforeReading) {
  // A negative length, and a length longer than what is left.
  HostMessage negative(1, {0xFF, 0xFF, 'a'});
  // 0xFFFF is -1 as a signed short.
  EXPECT_THROW(negative.reader().readUTF(), HostReadError);
  HostMessage tooLong(1, {0x7F, 0xFF, 'a', 'b'});
  // 0x7FFF asks for 32767 bytes when two are left.
  EXPECT_THROW(tooLong.reader().readUTF(), HostReadError);
}

TEST(HostReader, InvalidUtf8IsReplaced) {
  HostMessage m(1, {0x00, 0x03, 'a', 0xFF, 'b'});
  // 0xFF never occurs in UTF-8, so it alone becomes the three bytes of U+FFFD. The literal is
  // split because b would otherwise be taken as a digit of the hex escape.
  EXPECT_EQ(m.reader().readUTF(), "a\xEF\xBF\xBD" "b");
}
