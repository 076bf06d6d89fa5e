// Screenshot text recognition: argument reading, Base64 and path intake, the temporary image,
// the pixel limit, and real recognition of rendered fixtures by Tesseract.
#include <glib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <tuple>

#include "invoke_client.hpp"
#include "scratch_dir.hpp"
#include "services/platform_ocr/ocr_engine.hpp"
#include "services/platform_ocr/ocr_image_size.hpp"
#include "services/platform_ocr/ocr_intake.hpp"
#include "services/platform_ocr/platform_ocr.hpp"

extern char** environ;

using namespace ovix;
using namespace ovix::services;
using namespace std::string_literals;
using nlohmann::json;
using ovix::test::Answer;
using ovix::test::InvokeClient;
using ovix::test::read_file;
namespace fs = std::filesystem;

namespace {

const std::string kClearLine = "Giuseppe Rossi born 1878 in Palermo";

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string base64(std::string_view bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string result(text);
  g_free(text);
  return result;
}

// Runs the fixture renderer; true when it wrote the image.
bool render(const fs::path& out, const std::vector<std::string>& lines, const std::string& size = "640x120") {
  const std::string program = ovix::test::built_program("ovix-ocr-fixture");
  std::vector<std::string> args = {program, "--size", size, out.string()};
  args.insert(args.end(), lines.begin(), lines.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

std::string le32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return le16(v & 0xFFFF) + le16(v >> 16);
}

// A PNG that holds only its signature and header: a picture of any size for a few bytes. The
// colour type is 2 for RGB, 6 for RGBA, 0 for grey.
std::string png_header(std::uint32_t width, std::uint32_t height, char bit_depth = 8, char colour_type = 2) {
  const std::string ihdr =
      "IHDR" + be32(width) + be32(height) + std::string{bit_depth, colour_type} + std::string("\x00\x00\x00", 3);
  const std::string iend = "IEND";
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + iend + be32(crc32(iend));
}

// A GIF with a small screen and `frames` frames of the given size (each an empty raster).
std::string gif_frames(std::uint32_t width, std::uint32_t height, int frames) {
  std::string gif = "GIF89a" + le16(16) + le16(16) + std::string("\x00\x00\x00", 3);
  for (int i = 0; i < frames; ++i) {
    gif += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);  // graphic control extension
    gif += '\x2C';                                              // image descriptor
    gif += le16(0) + le16(0) + le16(width) + le16(height);
    gif.append("\x00\x08\x00", 3);
  }
  return gif + "\x3B";
}

std::string bmp_header(std::int32_t width, std::int32_t height) {
  std::string bmp = "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(width) + le32(height);
  return bmp + le16(1) + le16(24) + std::string(24, '\0');
}

struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> saved_;
};

std::vector<std::string> notes_of(const Answer& answer) {
  return answer.value.at("confidence_notes").get<std::vector<std::string>>();
}

std::vector<std::string> failure_notes_with(const std::string& message, OcrError::Kind kind = OcrError::Kind::engine) {
  return ocr_failure_notes(OcrError{kind, 0, message});
}

// Rendered images and a private temporary folder, made once for the whole suite.
class Ocr : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("ovix-ocr-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "tmp");
    ASSERT_TRUE(render(dir_ / "line.png", {kClearLine}));
    ASSERT_TRUE(render(dir_ / "two.png", {"Giuseppe Rossi", "Palermo 1878"}));
    ASSERT_TRUE(render(dir_ / "short.png", {"Rossi 1878"}));
    ASSERT_TRUE(render(dir_ / "edge23.png", {"Rossi Giuseppe, Palermo"}));
    ASSERT_TRUE(render(dir_ / "edge24.png", {"Antonio Rossi of Palermo"}));
    ASSERT_TRUE(
        render(dir_ / "paragraphs.png", {"Giuseppe Rossi, Palermo", "", "", "Maria Esposito, Napoli"}, "640x200"));
    ASSERT_TRUE(render(dir_ / "empty.png", {}));
    write_file(dir_ / "notes.png", "These are notes, not an image.\n");
    // A file whose name is not UTF-8, reached through a link whose name is.
    fs::copy_file(dir_ / "line.png", dir_ / "latin1-\xE9.png");
    fs::create_symlink(dir_ / "latin1-\xE9.png", dir_ / "latin1-link.png");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string path(const char* name) { return (dir_ / name).string(); }
  static fs::path temp_root() { return dir_ / "tmp"; }
  // The folder of temporary images inside this suite's own temporary folder.
  static fs::path shot_folder() { return temp_root() / ("ovix-platform-ocr-" + std::to_string(::geteuid())); }
  static std::vector<std::string> env() { return {"TMPDIR=" + temp_root().string()}; }

  static Answer ocr(InvokeClient& driver, const json& args) {
    return driver.call("ovix_platform_ocr", {{"args", args}});
  }

  static fs::path dir_;
};

fs::path Ocr::dir_;

}  // namespace

TEST(OcrArgs, ObjectAndArrayForms) {
  struct Case {
    json value;
    std::optional<std::string> path;
    std::optional<std::string> base64;
    std::string error;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {json::object(), {}, {}, ""},
      {{{"imagePath", "/a.png"}, {"imageBase64", "QQ=="}}, "/a.png", "QQ==", ""},
      {{{"imagePath", nullptr}, {"imageBase64", "QQ=="}, {"extra", 5}}, {}, "QQ==", ""},
      {{{"ImagePath", "/a.png"}, {"image_path", "/b.png"}}, {}, {}, ""},  // keys are exact
      {{{"imagePath", 5}}, {}, {}, "invalid type: integer `5`, expected a string"},
      {{{"imagePath", "/a.png"}, {"imageBase64", true}}, {}, {}, "invalid type: boolean `true`, expected a string"},
      {json::array({"/a.png", "QQ=="}), "/a.png", "QQ==", ""},
      {json::array({nullptr, "QQ=="}), {}, "QQ==", ""},
      {json::array(), {}, {}, "invalid length 0, expected struct PlatformOcrArgs with 2 elements"},
      {json::array({nullptr}), {}, {}, "invalid length 1, expected struct PlatformOcrArgs with 2 elements"},
      {json::array({7}), {}, {}, "invalid type: integer `7`, expected a string"},
      {json::array({nullptr, nullptr, nullptr}), {}, {}, "invalid length 3, expected fewer elements in array"},
      {json::array({nullptr, 1.5, nullptr}), {}, {}, "invalid type: floating point `1.5`, expected a string"},
      {"/a.png", {}, {}, "invalid type: string \"/a.png\", expected struct PlatformOcrArgs"},
      {nullptr, {}, {}, "invalid type: null, expected struct PlatformOcrArgs"},
      {3, {}, {}, "invalid type: integer `3`, expected struct PlatformOcrArgs"},
  };
  for (const auto& c : cases) {
    const auto args = read_platform_ocr_args(c.value);
    if (c.error.empty()) {
      ASSERT_TRUE(args) << c.value.dump() << ": " << args.error();
      EXPECT_EQ(args->image_path, c.path) << c.value.dump();
      EXPECT_EQ(args->image_base64, c.base64) << c.value.dump();
    } else {
      ASSERT_FALSE(args) << c.value.dump();
      EXPECT_EQ(args.error(), c.error) << c.value.dump();
    }
  }
}

TEST(OcrBase64, StrictDecoding) {
  struct Case {
    std::string text;
    std::string decoded_or_error;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"", "", true},
      {"QQ==", "A", true},
      {"QUI=", "AB", true},
      {"QUJD", "ABC", true},
      {"+/+/", "\xFB\xFF\xBF", true},
      {"QUJDRA==", "ABCD", true},
      {"QQ", "Invalid padding", false},
      {"QQ=", "Invalid padding", false},
      {"QUI", "Invalid padding", false},
      {"Q", "Invalid input length: 1", false},
      {"QUJDR", "Invalid input length: 5", false},
      {"QR==", "Invalid last symbol 82, offset 1.", false},
      {"QUJ=", "Invalid last symbol 74, offset 2.", false},
      {"Q===", "Invalid symbol 61, offset 1.", false},
      {"=QUJ", "Invalid symbol 61, offset 0.", false},
      {"QQ==QUJD", "Invalid symbol 61, offset 2.", false},
      {"QQ=A", "Invalid symbol 61, offset 2.", false},
      {"QUJD=", "Invalid symbol 61, offset 4.", false},
      {"QU!D", "Invalid symbol 33, offset 2.", false},
      {"QU-_", "Invalid symbol 45, offset 2.", false},  // the URL-safe alphabet is not accepted
      {"Q!JDQ", "Invalid symbol 33, offset 1.", false},
      {"QUJD!", "Invalid symbol 33, offset 4.", false},
      {"Q!JD!", "Invalid symbol 33, offset 4.", false},  // a stray last byte is named first
      {"\xC3\xA9QUJ", "Invalid symbol 195, offset 0.", false},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_base64_strict(c.text);
    ASSERT_EQ(decoded.has_value(), c.ok) << c.text;
    EXPECT_EQ(c.ok ? *decoded : decoded.error(), c.decoded_or_error) << c.text;
  }
}

TEST(OcrBase64, CleaningRemovesOnePrefixAndAllWhiteSpace) {
  EXPECT_EQ(clean_image_base64("data:image/png;base64,QU JD\r\nRA=="), "QUJDRA==");
  EXPECT_EQ(clean_image_base64("data:image/jpeg;base64,QUJD"), "QUJD");
  EXPECT_EQ(clean_image_base64("data:image/jpg;base64,QUJD"), "QUJD");
  EXPECT_EQ(clean_image_base64("data:image/webp;base64,QUJD"), "QUJD");
  EXPECT_EQ(clean_image_base64("data:image/png;base64,data:image/png;base64,QQ=="), "data:image/png;base64,QQ==");
  // No-break space, ideographic space, line separator and tab count as white space.
  EXPECT_EQ(clean_image_base64("QU\xC2\xA0JD\xE3\x80\x80RA\xE2\x80\xA8=\t="), "QUJDRA==");
  for (const char* kept :
       {"DATA:IMAGE/PNG;BASE64,QQ==", "data:image/gif;base64,QQ==", "data:image/png;charset=x;base64,QQ=="}) {
    EXPECT_EQ(clean_image_base64(kept), kept);
  }
}

TEST(OcrIntake, SniffedExtensions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string("\x89PNG\r\n\x1a\n", 8), "png"},
      {std::string("\x89PNG\r\n\x1a", 7), "png"},  // too short for the signature: the default
      {"\xFF\xD8\xFF", "jpg"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "webp"},
      {"RIFF\x10\x00\x00\x00WAVEfmt "s, "png"},
      {"RIFFWEBP", "png"},  // under 12 bytes: no RIFF rule
      {std::string("II\x2A\x00", 4), "tif"},
      {std::string("MM\x00\x2A", 4), "tif"},
      {"BM", "bmp"},
      {"GIF89a", "png"},
      {"B", "png"},
      {"", "png"},
  };
  for (const auto& [bytes, extension] : cases) EXPECT_EQ(sniff_image_extension(bytes), extension) << bytes;
}

TEST(OcrImageSize, PixelsAndDecodedBytesFromHeaders) {
  const fs::path dir = fs::temp_directory_path() / ("ovix-ocr-size-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    std::string name;
    std::string bytes;
    std::uint64_t pixels;
    std::uint64_t decoded_bytes;
  };
  const std::vector<Case> cases = {
      {"a4-300dpi.png", png_header(2480, 3508), 2480ull * 3508, 2480ull * 3508 * 3},
      {"legal-300dpi.png", png_header(2550, 4200), 2550ull * 4200, 2550ull * 4200 * 3},
      {"8k-rgba.png", png_header(7680, 4320, 8, 6), 7680ull * 4320, 7680ull * 4320 * 4},
      {"grey-16bit.png", png_header(4000, 3000, 16, 0), 12'000'000, 24'000'000},
      {"rgba-16bit.png", png_header(6000, 6000, 16, 6), 36'000'000, 288'000'000},
      {"huge.png", png_header(10000, 5000), 50'000'000, 150'000'000},
      {"frames.gif", gif_frames(5000, 5000, 2), 50'000'000, 50'000'000},  // every frame is decoded
      {"one-frame.gif", gif_frames(2000, 1000, 1), 2'000'000, 2'000'000},
      {"top-down.bmp", bmp_header(8000, -6000), 48'000'000, 144'000'000},
      {"bottom-up.bmp", bmp_header(1920, 1080), 1920ull * 1080, 1920ull * 1080 * 3},
  };
  for (const auto& c : cases) {
    write_file(dir / c.name, c.bytes);
    const auto size = read_image_size((dir / c.name).string());
    ASSERT_TRUE(size) << c.name << ": " << size.error();
    EXPECT_EQ(size->pixels, c.pixels) << c.name;
    EXPECT_EQ(size->decoded_bytes, c.decoded_bytes) << c.name;
  }
  // Full-page scans at 300 dpi and an 8K screenshot are within the limits; the rest is not.
  EXPECT_LE(2550ull * 4200, kMaxOcrImagePixels);
  EXPECT_LE(7680ull * 4320, kMaxOcrImagePixels);
  EXPECT_LE(7680ull * 4320 * 4, kMaxOcrDecodedBytes);
  EXPECT_GT(48'000'000ull, kMaxOcrImagePixels);
  fs::remove_all(dir);
}

TEST_F(Ocr, ReadsRenderedLinesFromPathAndBase64) {
  InvokeClient driver(env());
  const std::string two_lines = base64(read_file(path("two.png")));
  // Line ends every 76 characters, behind a data-URL prefix.
  std::string wrapped = "data:image/png;base64,";
  for (std::size_t i = 0; i < two_lines.size(); i += 76) wrapped += two_lines.substr(i, 76) + "\r\n";

  const auto line = ocr(driver, {{"imagePath", path("line.png")}, {"imageBase64", "not base64 at all"}});
  ASSERT_TRUE(line.ok) << line.error;
  EXPECT_EQ(line.raw_value, "{\"text\":\"" + kClearLine +
                                "\",\"provider\":\"tesseract\",\"confidence_notes\":"
                                "[\"provider tesseract\",\"language en\"],\"lines\":[\"" +
                                kClearLine + "\"]}");

  const auto two = ocr(driver, json::array({nullptr, wrapped}));
  ASSERT_TRUE(two.ok) << two.error;
  EXPECT_EQ(two.value["text"], "Giuseppe Rossi\nPalermo 1878");
  EXPECT_EQ(two.value["lines"], json::array({"Giuseppe Rossi", "Palermo 1878"}));
  // Two short lines are not a weak read.
  EXPECT_EQ(notes_of(two), (std::vector<std::string>{"provider tesseract", "language en"}));

  const auto shot = ocr(driver, {{"imageBase64", base64(read_file(path("short.png")))}});
  ASSERT_TRUE(shot.ok) << shot.error;
  EXPECT_EQ(shot.value["text"], "Rossi 1878");
  EXPECT_EQ(notes_of(shot),
            (std::vector<std::string>{"provider tesseract", "language en", "weak_ocr: very short recognition"}));

  // The edge of a very short recognition: one line of 23 bytes, then one of 24.
  for (const auto& [name, text, weak] : {std::tuple{"edge23.png", "Rossi Giuseppe, Palermo", true},
                                         std::tuple{"edge24.png", "Antonio Rossi of Palermo", false}}) {
    const auto edge = ocr(driver, {{"imagePath", path(name)}});
    ASSERT_TRUE(edge.ok) << edge.error;
    EXPECT_EQ(edge.value["text"], text);
    std::vector<std::string> notes = {"provider tesseract", "language en"};
    if (weak) notes.emplace_back("weak_ocr: very short recognition");
    EXPECT_EQ(notes_of(edge), notes) << name;
  }

  // Two paragraphs: the gap between them is no line of the text.
  const auto paragraphs = ocr(driver, {{"imagePath", path("paragraphs.png")}});
  ASSERT_TRUE(paragraphs.ok) << paragraphs.error;
  EXPECT_EQ(paragraphs.value["text"], "Giuseppe Rossi, Palermo\nMaria Esposito, Napoli");
  EXPECT_EQ(paragraphs.value["lines"], json::array({"Giuseppe Rossi, Palermo", "Maria Esposito, Napoli"}));

  EXPECT_TRUE(fs::is_empty(shot_folder()));
  EXPECT_TRUE(fs::exists(path("line.png")));  // the user's own file stays
}

TEST_F(Ocr, EmptyImageIsAWeakReadWithoutLines) {
  InvokeClient driver(env());
  const auto empty = ocr(driver, {{"imageBase64", base64(read_file(path("empty.png")))}});
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.raw_value,
            "{\"text\":\"\",\"provider\":\"tesseract\",\"confidence_notes\":"
            "[\"provider tesseract\",\"language en\",\"weak_ocr: no text recognized\"]}");
  EXPECT_TRUE(fs::is_empty(shot_folder()));
}

TEST_F(Ocr, UnavailableAnswers) {
  InvokeClient driver(env());
  const std::string missing = path("missing.png");
  const std::string notes_png = base64(read_file(path("notes.png")));
  struct Case {
    json args;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {json::object(), {"image_path or image_base64 required"}},
      {{{"imagePath", nullptr}, {"imageBase64", nullptr}}, {"image_path or image_base64 required"}},
      {{{"imagePath", ""}, {"imageBase64", notes_png}}, {"empty path"}},
      {{{"imagePath", dir_.string() + "/../x.png"}}, {"path traversal rejected: " + dir_.string() + "/../x.png"}},
      {{{"imagePath", missing}}, {"not a regular file: " + missing}},
      {{{"imagePath", dir_.string()}}, {"not a regular file: " + dir_.string()}},
      {{{"imagePath", path("notes.png")}}, failure_notes_with("unrecognised image format")},
      {{{"imagePath", path("latin1-link.png")}}, {"image path is not valid UTF-8"}},
      {{{"imageBase64", notes_png}}, failure_notes_with("unrecognised image format")},
      {{{"imageBase64", " \n\t\xE3\x80\x80 "}}, {"empty image_base64"}},
      {{{"imageBase64", "data:image/png;base64,"}}, {"decoded image empty"}},
      {{{"imageBase64", "data:image/png;base64,QUJD RA"}}, {"invalid image_base64: Invalid padding"}},
      {{{"imageBase64", "DATA:IMAGE/PNG;BASE64,QQ=="}}, {"invalid image_base64: Invalid symbol 58, offset 4."}},
      {{{"imageBase64", "data:image/gif;base64,R0lG"}}, {"invalid image_base64: Invalid symbol 58, offset 4."}},
      {{{"imageBase64", "QUJD*A=="}}, {"invalid image_base64: Invalid symbol 42, offset 4."}},
      {{{"imageBase64", base64(png_header(10000, 5000))}},
       {"image too large for on-device OCR: 50000000 pixels, more than 40000000 (try a smaller crop)"}},
      {{{"imageBase64", base64(gif_frames(5000, 5000, 2))}},
       {"image too large for on-device OCR: 50000000 pixels, more than 40000000 (try a smaller crop)"}},
      // Within the pixel limit, but its 16-bit samples would take 288 MB once decoded.
      {{{"imageBase64", base64(png_header(6000, 6000, 16, 6))}},
       {"image too large for on-device OCR: 288000000 bytes decoded, more than 160000000 (try a smaller crop)"}},
      // An 8K screenshot passes every limit; this one has no pixels to decode.
      {{{"imageBase64", base64(png_header(7680, 4320, 8, 6))}}, failure_notes_with("cannot decode image")},
      // Within the pixel limit, but taller than the engine reads.
      {{{"imageBase64", base64(png_header(1000, 40000))}},
       {"image too large for on-device OCR: 1000 x 40000 pixels, more than 32767 on a side (try a smaller crop)"}},
  };
  for (const auto& c : cases) {
    const auto answer = ocr(driver, c.args);
    ASSERT_TRUE(answer.ok) << c.args.dump().substr(0, 200) << ": " << answer.error;
    EXPECT_EQ(answer.value["provider"], "unavailable") << c.args.dump().substr(0, 200);
    EXPECT_EQ(answer.value["text"], "");
    EXPECT_FALSE(answer.value.contains("lines"));
    EXPECT_EQ(notes_of(answer), c.notes) << c.args.dump().substr(0, 200);
  }
  EXPECT_TRUE(fs::is_empty(shot_folder()));
  EXPECT_TRUE(fs::exists(path("latin1-\xE9.png")));  // the user's own file stays
}

TEST_F(Ocr, SizeLimitsOfTheBase64Text) {
  ScopedEnv tmpdir("TMPDIR", temp_root().string());
  // Exactly 16 MiB of text decodes to exactly 12 MiB: both limits pass, the bytes are written
  // and handed to recognition, which finds no image in them.
  std::string text(kMaxImageBase64Bytes, 'A');
  const auto passed = run_platform_ocr({{}, text});
  EXPECT_EQ(passed.provider, "unavailable");
  EXPECT_EQ(passed.confidence_notes, failure_notes_with("unrecognised image format"));
  // One byte more is refused, even though it is white space that trimming would remove.
  text += ' ';
  EXPECT_EQ(run_platform_ocr({{}, text}).confidence_notes,
            (std::vector<std::string>{"image too large for on-device OCR (try a smaller crop)"}));
  EXPECT_TRUE(fs::is_empty(shot_folder()));
}

TEST_F(Ocr, ConcurrentCallsUseTheirOwnFiles) {
  InvokeClient driver(env());
  const int a = driver.send("ovix_platform_ocr", {{"args", {{"imageBase64", base64(read_file(path("line.png")))}}}});
  const int b = driver.send("ovix_platform_ocr", {{"args", {{"imageBase64", base64(read_file(path("two.png")))}}}});
  const auto first = driver.wait(a);
  const auto second = driver.wait(b);
  ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
  EXPECT_EQ(first.value["text"], kClearLine);
  EXPECT_EQ(second.value["text"], "Giuseppe Rossi\nPalermo 1878");
  EXPECT_TRUE(fs::is_empty(shot_folder()));
}

TEST_F(Ocr, OneImageIsRecognisedAtATime) {
  // While a recognition holds its turn, another call waits for it, then reads as usual.
  std::unique_lock turn(ocr_recognition_lock());
  auto waiting = std::async(std::launch::async, [] { return run_platform_ocr({path("line.png"), {}}); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  turn.unlock();
  const PlatformOcrResult read = waiting.get();
  EXPECT_EQ(read.text, kClearLine);
}

TEST_F(Ocr, FallsBackToTheUsersLanguage) {
  // Language data with Italian only: English is missing, the user's locale is Italian.
  const fs::path data = dir_ / "tessdata-ita";
  fs::create_directories(data);
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  const fs::path installed = prefix ? fs::path(prefix) : fs::path("/usr/share/tesseract-ocr/5/tessdata");
  ASSERT_TRUE(fs::exists(installed / "ita.traineddata")) << "Italian language data is needed";
  fs::create_symlink(installed / "ita.traineddata", data / "ita.traineddata");
  const std::vector<std::string> unset = {"LANGUAGE", "LC_ALL", "LC_MESSAGES"};
  const json args = {{"imagePath", path("line.png")}};

  InvokeClient italian({"TESSDATA_PREFIX=" + data.string(), "LANG=it_IT.UTF-8"}, unset);
  const auto read = ocr(italian, args);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["provider"], "tesseract");
  EXPECT_EQ(read.value["text"], kClearLine);
  EXPECT_EQ(notes_of(read), (std::vector<std::string>{"provider tesseract", "language user_profile",
                                                      std::string(ocr_user_profile_note())}));

  InvokeClient english({"TESSDATA_PREFIX=" + data.string(), "LANG=en_US.UTF-8"}, unset);
  const auto none = ocr(english, args);
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(none.value["provider"], "unavailable");
  EXPECT_EQ(notes_of(none), failure_notes_with("no Tesseract language data for English or the user's languages",
                                               OcrError::Kind::no_language));
  EXPECT_EQ(notes_of(none).at(1),
            "OCR language data may be missing — install English OCR (the tesseract-ocr-eng package)");
}

TEST_F(Ocr, OnlyMissingLanguageDataAdvisesInstallingIt) {
  // A damaged image with every language installed: the advice is about the image.
  InvokeClient driver(env());
  for (const json& args :
       {json{{"imagePath", path("notes.png")}}, json{{"imageBase64", base64(read_file(path("notes.png")))}},
        json{{"imageBase64", base64(read_file(path("line.png")).substr(0, 60))}}}) {
    const auto answer = ocr(driver, args);
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value["provider"], "unavailable");
    const auto notes = notes_of(answer);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[0].starts_with("Tesseract OCR failed: ")) << notes[0];
    EXPECT_EQ(notes[1], "the image could not be read — try another screenshot");
    EXPECT_EQ(notes[2], "or paste website text instead");
    for (const auto& note : notes) EXPECT_EQ(note.find("language"), std::string::npos) << note;
  }
  EXPECT_TRUE(fs::is_empty(shot_folder()));
}

TEST_F(Ocr, LibrariesThatCannotBeLoadedAdviseInstallingTesseract) {
  // The loader finds a broken Tesseract library first: the advice is about Tesseract itself,
  // neither about the image nor about language data.
  const fs::path libraries = dir_ / "broken-libraries";
  fs::create_directories(libraries);
  std::ofstream(libraries / OVIX_TESSERACT_SONAME) << "not a library";
  auto with_libraries = env();
  with_libraries.push_back("LD_LIBRARY_PATH=" + libraries.string());
  InvokeClient driver(with_libraries);
  for (const json& args :
       {json{{"imagePath", path("line.png")}}, json{{"imageBase64", base64(read_file(path("line.png")))}}}) {
    const auto answer = ocr(driver, args);
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value["provider"], "unavailable");
    const auto notes = notes_of(answer);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[0].starts_with("Tesseract OCR failed: cannot load Tesseract: ")) << notes[0];
    EXPECT_EQ(notes[1], "Tesseract OCR may be missing — install it (the tesseract-ocr package)");
  }
  // The pasted image's temporary file went with the failed read.
  EXPECT_TRUE(fs::is_empty(shot_folder()));
}

TEST_F(Ocr, TemporaryImagesAreOwnedAndExclusive) {
  const fs::path root = dir_ / "tmp-direct";
  fs::create_directories(root);
  ScopedEnv tmpdir("TMPDIR", root.string());
  const fs::path folder = ocr_temp_folder();
  EXPECT_EQ(folder.parent_path(), root);

  // A folder left open to others is narrowed to its owner before use.
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));
  const auto first = write_ocr_temp_image("one", "png");
  const auto second = write_ocr_temp_image("two", "tif");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(fs::path(*first).parent_path(), folder);
  EXPECT_TRUE(fs::path(*first).filename().string().starts_with("shot-"));
  EXPECT_EQ(fs::path(*second).extension(), ".tif");
  EXPECT_EQ(read_file(*first), "one");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms(0700));
  EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all, fs::perms(0600));
  fs::remove_all(folder);

  // A link planted in place of the folder is not followed.
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", folder);
  const auto planted = write_ocr_temp_image("x", "png");
  ASSERT_FALSE(planted);
  EXPECT_TRUE(planted.error().starts_with("ocr cache dir: ")) << planted.error();
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}
