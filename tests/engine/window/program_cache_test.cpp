// Shader programs kept between runs: a second start links from the stored
// binaries and draws the same, and a file that is not a good binary is
// compiled over, never trusted.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/gl_shaders.h"
#include "engine/window/desktop_window.h"
#include "platform/services.h"
#include "xvfb_display.h"

namespace pc {
namespace {

namespace fs = std::filesystem;
using testing_support::LeakCheckPause;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& x = testing_support::XvfbDisplay::Get();
    if (!x.Available()) GTEST_SKIP() << x.Reason();
    folder_ = fs::temp_directory_path() / ("palmclash_programs_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override {
    platform_.reset();
    fs::remove_all(folder_);
  }
  /// A window whose renderer keeps its programs in the test's folder.
  void Open() {
    platform_.reset();
    std::string error;
    LeakCheckPause pause;  // SDL and the driver keep what they allocate at start
    platform_ = CreateDesktopPlatform({.width = 64, .height = 64, .vsync = false, .programCache = folder_.string()},
                                      &error);
    ASSERT_TRUE(platform_) << error;
  }
  /// The red of an unlit red box filling the frame.
  int RedOfAFrame() {
    Services services;
    World world(services);
    platform_->Attach(world, services);
    auto& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -2});
    cam.transform().LookAt({0, 0, 0});
    cam.AddComponent<Camera>().SetClearFlags(Camera::ClearFlags::SolidColor);
    auto& box = world.CreateObject("Box").AddComponent<MeshRenderer>(Mesh::Box(), Color::Red());
    box.GetMaterial().SetShading(Material::Shading::Unlit);
    {
      LeakCheckPause pause;  // the driver's shader variants stay
      world.Step(1.0f / 60);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!platform_->renderer->ReadFrame(rgba, w, h)) return -1;
    return rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
  }

  fs::path folder_;
  std::unique_ptr<DesktopPlatform> platform_;
};

TEST_F(ProgramCacheTest, ASecondStartLinksFromTheStoredBinariesAndDrawsTheSame) {
  Open();
  EXPECT_GT(RedOfAFrame(), 240);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().extension(), ".glprog") << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 5u) << "one file for each of the renderer's programs";

  // Stored binaries the second start reads: timestamps stay, nothing is rewritten.
  std::vector<std::string> before;
  for (const auto& entry : fs::directory_iterator(folder_)) before.push_back(ReadAll(entry.path()));
  Open();
  EXPECT_GT(RedOfAFrame(), 240);
  size_t same = 0;
  for (const auto& entry : fs::directory_iterator(folder_))
    same += std::find(before.begin(), before.end(), ReadAll(entry.path())) != before.end();
  EXPECT_EQ(same, 5u);
}

TEST_F(ProgramCacheTest, AFileThatIsNotAGoodBinaryIsCompiledOverAndReplaced) {
  Open();  // a context for the cache to ask its driver strings of
  gl::ProgramCache cache(folder_.string());
  const std::string path = cache.PathOf(gl::kUiVertex, gl::kUiFragment);
  ASSERT_FALSE(path.empty()) << "the driver offers a binary format";
  GLuint first = cache.Build(gl::kUiVertex, gl::kUiFragment, nullptr);
  ASSERT_NE(first, 0u);
  glDeleteProgram(first);
  const std::string good = ReadAll(path);
  ASSERT_GT(good.size(), 12u);

  std::string wrongFormat = good;
  wrongFormat[4] ^= 0x5a;  // the driver's format number
  std::string wrongBytes = good;
  for (size_t i = 12; i < wrongBytes.size(); ++i) wrongBytes[i] = static_cast<char>(i * 7);
  std::string longerThanSaid = good + "trailing";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than its header", good.substr(0, 6)},
      {"cut short", good.substr(0, good.size() / 2)},
      {"longer than it says", longerThanSaid},
      {"another program's magic", "XXXX" + good.substr(4)},
      {"a format the driver does not know", wrongFormat},
      {"bytes the driver does not take", wrongBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(path, c.bytes);
    std::string error;
    GLuint p = cache.Build(gl::kUiVertex, gl::kUiFragment, &error);
    ASSERT_NE(p, 0u) << error;
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    glDeleteProgram(p);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ReadAll(path).size(), good.size()) << "a good binary replaces the bad file";
  }
  EXPECT_GT(RedOfAFrame(), 240);
}

TEST_F(ProgramCacheTest, WithoutAFolderNothingIsKept) {
  Open();
  gl::ProgramCache cache("");
  EXPECT_EQ(cache.PathOf(gl::kUiVertex, gl::kUiFragment), "");
  GLuint p = cache.Build(gl::kUiVertex, gl::kUiFragment, nullptr);
  EXPECT_NE(p, 0u);
  glDeleteProgram(p);
}

}  // namespace
}  // namespace pc
