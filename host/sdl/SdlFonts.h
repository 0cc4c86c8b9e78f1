// SdlFonts: the TrueType faces of the font roles at one zoom level, and the real text metrics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/draw/FontRole.h"
#include "host/util/HostMappedFile.h"

typedef struct _TTF_Font TTF_Font;

// What a role looks like: one of the faces, and a colour.
struct SdlFontStyle {
  int face = 0;      // index into SdlFonts' faces
  uint32_t rgb = 0;  // 0xRRGGBB
};

class SdlFonts final : public FontMetrics {
 public:
  static constexpr int kFaceCount = 3;
  static constexpr int FACE_REGULAR = 0, FACE_BOLD = 1, FACE_LARGE = 2;

  // Opens the faces for the zoom level (1-4) from the first folder of fontDirs that has them (the
  // system's font folders when empty). A missing font is logged as an error; the fonts then run
  // degraded: text is measured with a fixed advance and not drawn.
  explicit SdlFonts(int zoom, std::vector<std::string> fontDirs = {});
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // FontMetrics, in logical px.
  int widthOf(FontRole role, std::string_view text) override;
  int height(FontRole role) override;

  // Output px (logical px x zoom) of the text in a face; 0 for empty text or a missing face.
  int pixelWidth(int face, std::string_view text);
  int pixelHeight(int face) const;  // the rendered line box of a face

  bool ready() const { return ready_; }  // every face opened
  bool degraded() const { return !ready_; }
  int zoom() const { return zoom_; }
  TTF_Font* face(int index) const { return index >= 0 && index < kFaceCount ? faces_[index] : nullptr; }
  // The text as the faces draw it: composed (NFC) when it holds combining marks, else the text itself.
  // The view stays valid until the next call.
  std::string_view prepare(std::string_view text);

  static SdlFontStyle styleOf(FontRole role);
  // The first folder (searched in order, sub-folders included) holding fileName; "" when none does.
  static std::string findFont(std::string_view fileName, const std::vector<std::string>& dirs);
  // The font folders of the system, $TORVANE_FONT_DIR first when set.
  static std::vector<std::string> systemFontDirs();

  // Measure of the degraded mode, logical px.
  static constexpr int kFallbackAdvance = 6, kFallbackHeight = 12;

 private:
  int zoom_;
  bool ready_ = false;
  TTF_Font* faces_[kFaceCount] = {};
  // The file of each face and its mapping, which the faces read while they are open; a face whose
  // file an earlier face has maps nothing.
  std::string paths_[kFaceCount];
  HostMappedFile files_[kFaceCount];
  static constexpr size_t kMaxFontBytes = size_t{64} << 20;
  int lineSkip_[kFaceCount] = {};   // output px between two lines
  int boxHeight_[kFaceCount] = {};  // output px of a rendered line
  std::string composed_;            // scratch of prepare
  using Widths = std::unordered_map<std::string, int>;
  static constexpr size_t kWidthBound = 1024;  // measures kept; the measures of one screen are few
  std::string key_;                            // scratch key of the width cache
  Widths widths_;                              // face byte + text -> output px
  // The width cache's nodes, made at the start and used again (their keys keep their buffers), so a
  // new text measured (a boss line's new second) allocates nothing.
  std::vector<Widths::node_type> freeWidths_;
};
