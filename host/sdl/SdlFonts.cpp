// SdlFonts: face discovery and opening, role styles and cached text measuring.
#include "host/sdl/SdlFonts.h"

#include <SDL_ttf.h>
#include <utf8proc.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/text/HostText.h"
#include "host/util/HostLog.h"
#include "host/util/HostMappedFile.h"

namespace {

struct FaceChoice {
  const char* file;      // preferred file
  const char* fallback;  // used, with a synthetic bold when bold is wanted, when the file is missing
  int points;            // size at zoom 1
  bool bold;
};

// The faces cover Vietnamese fully (precomposed letters and combining marks). At 10 points a line
// is 12 px high, the spacing the host's text lists are laid out with.
constexpr FaceChoice kFaces[SdlFonts::kFaceCount] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", 10, false},
    {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", 10, true},
    {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", 13, true},
};

constexpr SdlFontStyle kStyles[kFontRoleCount] = {
    {SdlFonts::FACE_REGULAR, 0x1E1A16},  // regular: near-black, for light boxes
    {SdlFonts::FACE_REGULAR, 0x9A968F},  // grey
    {SdlFonts::FACE_REGULAR, 0xFFFFFF},  // white
    {SdlFonts::FACE_REGULAR, 0xFF5A4A},  // red
    {SdlFonts::FACE_REGULAR, 0xFFE15A},  // yellow
    {SdlFonts::FACE_REGULAR, 0xFFA040},  // orange
    {SdlFonts::FACE_REGULAR, 0x5AB4FF},  // blue
    {SdlFonts::FACE_BOLD, 0x2A1A08},     // boldDark: captions on gold buttons and tabs
    {SdlFonts::FACE_BOLD, 0xFFFFFF},     // boldWhite
    {SdlFonts::FACE_BOLD, 0xFFD84A},     // boldYellow
    {SdlFonts::FACE_BOLD, 0xFF4030},     // boldRed
    {SdlFonts::FACE_BOLD, 0x6CEB5A},     // boldGreen
    {SdlFonts::FACE_BOLD, 0x2FB84C},     // boldGreen2
    {SdlFonts::FACE_BOLD, 0x4A9BFF},     // boldBlue
    {SdlFonts::FACE_LARGE, 0xFFF0C0},    // boldLarge: titles, pale gold
};

// Combining marks U+0300-U+036F are encoded with the lead bytes 0xCC and 0xCD.
bool hasCombiningMarks(std::string_view s) {
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (b == 0xCC || b == 0xCD) return true;
  }
  return false;
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

SdlFontStyle SdlFonts::styleOf(FontRole role) {
  auto i = static_cast<size_t>(role);
  return i < kFontRoleCount ? kStyles[i] : kStyles[0];
}

std::vector<std::string> SdlFonts::systemFontDirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("TORVANE_FONT_DIR"); env && *env) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/local/share/fonts", "/usr/share/fonts"})
    dirs.emplace_back(d);
  return dirs;
}

std::string SdlFonts::findFont(std::string_view fileName, const std::vector<std::string>& dirs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& dir : dirs) {
    fs::path direct = fs::path(dir) / fileName;
    if (fs::is_regular_file(direct, ec)) return direct.string();
  }
  // Not directly in a folder: look a few levels into their sub-folders, as distributions differ.
  for (const auto& dir : dirs) {
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (it.depth() > 3) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path().string();
    }
    ec.clear();
  }
  return {};
}

SdlFonts::SdlFonts(int zoom, std::vector<std::string> fontDirs) : zoom_(zoom < 1 ? 1 : (zoom > 4 ? 4 : zoom)) {
  if (fontDirs.empty()) fontDirs = systemFontDirs();
  if (TTF_WasInit() == 0) {
    HostLog::error("fonts: SDL_ttf is not started; text is measured by a fixed advance and not drawn");
    return;
  }
  bool all = true;
  for (int i = 0; i < kFaceCount; ++i) {
    const FaceChoice& face = kFaces[i];
    std::string path = findFont(face.file, fontDirs);
    bool synthetic = false;
    if (path.empty()) {
      path = findFont(face.fallback, fontDirs);
      synthetic = face.bold;
    }
    if (path.empty()) {
      HostLog::error(std::string("fonts: ") + face.file +
                     " not found in the font folders (install fonts-dejavu-core "
                     "or set TORVANE_FONT_DIR); text is measured by a fixed advance and not drawn");
      all = false;
      continue;
    }
    // Each file is mapped once and every face of it reads from memory: FreeType reads glyphs through
    // many small reads and seeks of its stream, and only the pages of the glyphs drawn come in.
    const HostMappedFile* file = nullptr;
    for (int j = 0; j < i && !file; ++j)
      if (paths_[j] == path && files_[j].isOpen()) file = &files_[j];
    if (!file && files_[i].open(path, kMaxFontBytes)) file = &files_[i];
    paths_[i] = path;
    SDL_RWops* rw = file ? SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())) : nullptr;
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, face.points * zoom_) : nullptr;
    if (!f) {
      HostLog::error("fonts: cannot open " + path + ": " + (file ? TTF_GetError() : "cannot read it"));
      all = false;
      continue;
    }
    if (synthetic) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    faces_[i] = f;
    lineSkip_[i] = TTF_FontLineSkip(f);
    boxHeight_[i] = TTF_FontHeight(f);
  }
  ready_ = all;
  if (ready_) {
    constexpr size_t kKeyRoom = 80;  // bytes of a key's buffer: a line of the screen's texts
    widths_.reserve(kWidthBound);
    freeWidths_.reserve(kWidthBound);
    for (size_t i = 0; i < kWidthBound; ++i) {
      widths_.emplace(std::string(), 0);
      freeWidths_.push_back(widths_.extract(widths_.begin()));
      freeWidths_.back().key().reserve(kKeyRoom);
    }
  }
  if (!ready_) {
    // One missing face degrades them all, so every role keeps the same measure and nothing half-draws.
    for (auto*& f : faces_) {
      if (f) TTF_CloseFont(f);
      f = nullptr;
    }
    for (HostMappedFile& file : files_) file.close();
  }
}

SdlFonts::~SdlFonts() {
  if (TTF_WasInit() == 0) return;
  for (auto* f : faces_)
    if (f) TTF_CloseFont(f);
}

std::string_view SdlFonts::prepare(std::string_view text) {
  if (!hasCombiningMarks(text)) return text;
  composed_.assign(text);
  utf8proc_uint8_t* out = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(composed_.c_str()));
  if (!out) return text;  // not valid UTF-8: the faces draw it as it is
  composed_.assign(reinterpret_cast<const char*>(out));
  std::free(out);
  return composed_;
}

int SdlFonts::pixelWidth(int face, std::string_view text) {
  if (text.empty() || face < 0 || face >= kFaceCount || !faces_[face]) return 0;
  key_.assign(1, static_cast<char>('0' + face));
  key_.append(text);
  if (auto it = widths_.find(key_); it != widths_.end()) return it->second;
  int w = 0, h = 0;
  // TTF wants a terminated string: measure the key past its face byte.
  std::string_view drawn = prepare(std::string_view(key_).substr(1));
  if (drawn.data() == composed_.data()) {
    if (TTF_SizeUTF8(faces_[face], composed_.c_str(), &w, &h) != 0) w = 0;
  } else if (TTF_SizeUTF8(faces_[face], key_.c_str() + 1, &w, &h) != 0) {
    w = 0;
  }
  // The measures of one screen are few; a bound keeps a long session's odd strings from piling up.
  if (widths_.size() >= kWidthBound)
    while (!widths_.empty()) freeWidths_.push_back(widths_.extract(widths_.begin()));
  if (!freeWidths_.empty()) {
    Widths::node_type node = std::move(freeWidths_.back());
    freeWidths_.pop_back();
    node.key().assign(key_);
    node.mapped() = w;
    widths_.insert(std::move(node));
  } else {
    widths_.emplace(key_, w);
  }
  return w;
}

int SdlFonts::pixelHeight(int face) const {
  return face >= 0 && face < kFaceCount && faces_[face] ? boxHeight_[face] : kFallbackHeight * zoom_;
}

int SdlFonts::widthOf(FontRole role, std::string_view text) {
  if (!ready_) return kFallbackAdvance * HostText::utf16Length(text);
  return ceilDiv(pixelWidth(styleOf(role).face, text), zoom_);
}

int SdlFonts::height(FontRole role) {
  if (!ready_) return kFallbackHeight;
  return ceilDiv(lineSkip_[styleOf(role).face], zoom_);
}
