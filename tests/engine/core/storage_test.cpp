// Folders, crash-safe writes, limited JSON, checked scene data reads.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/file_storage.h"
#include "engine/core/file_system.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

using namespace pc;

namespace {

// Gives a test its own real folder and removes it, contents included, at the end of the scope.
// Declare it before the FileStorage that works in it: locals are destroyed in reverse order, so
// the storage closes while its folder is still there.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the unique suffix over the X characters in place, so the template has to be a
    // writable array and not a pointer to a literal.
    char tmpl[] = "/tmp/pc_storage_XXXXXX";
    path = mkdtemp(tmpl);
  }
  // rm cannot delete entries from a folder that lacks write permission, so that permission is
  // given back first.
  ~TempDir() { std::system(("chmod -R u+w '" + path + "' && rm -rf '" + path + "'").c_str()); }
  // Goes around the storage under test, so files get ordinary permissions and no temporary or
  // backup. The stream is a temporary object, closed at the end of the statement, so the text is
  // there for the next read.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name) << text;
  }
  // Lists hidden names too, such as `.palmclash.dat.tmp.100.1`, so a temporary left behind makes a
  // comparison with the expected names fail. The list is sorted because readdir promises no order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) out.push_back(e->d_name);
    closedir(d);
    std::erase_if(out, [](const std::string& n) { return n == "." || n == ".."; });
    std::sort(out.begin(), out.end());
    return out;
  }
};

unsigned Mode(const std::string& path) {
  struct stat st{};
  stat(path.c_str(), &st);
  // The mask keeps the nine permission bits and drops the file type, so a folder and a file can
  // both be compared with plain values such as 0700 and 0600.
  return st.st_mode & 0777;
}

}  // namespace

TEST(StorageFolders, FollowXdgUnlessADataDirIsGiven) {
  struct Row {
    std::map<std::string, std::string> env;
    std::string dataDir, data, state;
  };
  // In order: HOME alone gives the default folders; absolute XDG paths replace them; a relative
  // XDG path is ignored in favour of the default; a given dataDir beats the environment, loses its
  // trailing slash and serves as both data and state, with no `palmclash` added.
  const Row rows[] = {
      {{{"HOME", "/home/p"}}, "", "/home/p/.local/share/palmclash", "/home/p/.local/state/palmclash"},
      {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}}, "", "/d/palmclash", "/s/palmclash"},
      {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "relative"}}, "", "/home/p/.local/share/palmclash",
       "/home/p/.local/state/palmclash"},
      {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}}, "/run/x/", "/run/x", "/run/x"},
  };
  for (const Row& r : rows) {
    FileStorageOptions o;
    o.dataDir = r.dataDir;
    // Stands in for the process environment, so the machine's own HOME and XDG settings cannot
    // change the outcome. An unset name gives null, as the real getenv does. The returned pointer
    // reaches into the row's map, which outlives the call.
    o.getenv = [&r](const char* name) -> const char* {
      auto it = r.env.find(name);
      return it == r.env.end() ? nullptr : it->second.c_str();
    };
    StorageFolders f = ResolveStorageFolders(o);
    EXPECT_EQ(f.data, r.data);
    EXPECT_EQ(f.state, r.state);
  }
}

TEST(StorageFolders, RelativeDataDirIsTakenFromTheWorkingDirectoryOnce) {
  FileStorageOptions o;
  o.dataDir = "d1";
  StorageFolders f = ResolveStorageFolders(o);
  // Run from /w, `d1` has to come out as /w/d1.
  EXPECT_EQ(f.data, (std::filesystem::current_path() / "d1").string());
}

TEST(FileStorage, CreatesPrivateFoldersAndFiles) {
  TempDir tmp;
  // Neither `a` nor `b` exists yet. The folder's mode is checked before anything is saved, so
  // constructing the storage must already have made the whole path.
  FileStorage s({.dataDir = tmp.path + "/a/b"});
  EXPECT_TRUE(s.FolderError().empty());
  EXPECT_EQ(Mode(tmp.path + "/a/b"), 0700u);
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "{}"));
  EXPECT_EQ(Mode(tmp.path + "/a/b/palmclash.dat"), 0600u);
  EXPECT_EQ(s.ReadFile(tmp.path + "/a/b/palmclash.dat"), "{}");
  // A folder removed under the game is made again by the next save.
  std::filesystem::remove_all(tmp.path + "/a");
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "{}"));
  EXPECT_EQ(Mode(tmp.path + "/a/b"), 0700u);
  // The caller passes the record without a line end. The text read back shows that AppendLine adds
  // one after each record and keeps the earlier ones.
  ASSERT_TRUE(s.AppendLine("events.jsonl", "{\"a\":1}"));
  ASSERT_TRUE(s.AppendLine("events.jsonl", "{\"a\":2}"));
  EXPECT_EQ(s.ReadFile("events.jsonl"), "{\"a\":1}\n{\"a\":2}\n");
  std::string err;
  EXPECT_FALSE(s.ReadFile("missing", &err));
  EXPECT_NE(err.find("missing"), std::string::npos);
}

TEST(FileStorage, AFailedWriteLeavesTheOldFileAndNoTempBehind) {
  TempDir tmp;
  testing_support::FaultyFileSystem faults(SystemFileSystem());
  // Calls go through the fault wrapper to the real disk. The first save succeeds because no fault
  // is armed until after it, which leaves an old record for the failing save to threaten.
  FileStorage s({.dataDir = tmp.path, .fileSystem = &faults});
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "old record"));
  // The disk fills up at the first write of the temporary file (call 2:
  // the temporary's open, its write).
  faults.Arm(2, testing_support::FaultyFileSystem::Fault::NoSpace, testing_support::FaultyFileSystem::Span::Once);
  FileResult r = s.WriteFileAtomic("palmclash.dat", "a much longer new record");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("No space left"), std::string::npos) << r.error;
  EXPECT_EQ(s.ReadFile("palmclash.dat"), "old record");
  // Names() would also show a hidden temporary, so this single entry proves that the failed save
  // cleaned up after itself.
  EXPECT_EQ(tmp.Names(), (std::vector<std::string>{"palmclash.dat"}));

  faults.Disarm();
  // Only this save names a backup, so the record it replaces, `old record`, is what the backup
  // must hold.
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "new record", "palmclash.dat.bak"));
  EXPECT_EQ(s.ReadFile("palmclash.dat"), "new record");
  EXPECT_EQ(s.ReadFile("palmclash.dat.bak"), "old record");
}

TEST(FileStorage, ABackupThatCannotBeMadeDoesNotStopTheWrite) {
  TempDir tmp;
  FileStorage s({.dataDir = tmp.path});
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "old"));
  // A folder now sits on the backup's name, and a file cannot be renamed over a folder. The save
  // itself is not blocked, so the result must be ok with a warning rather than an error.
  ASSERT_EQ(mkdir((tmp.path + "/palmclash.dat.bak").c_str(), 0700), 0);
  tmp.Write("palmclash.dat.bak/inside", "keeps the folder from being replaced");
  // The second round shows that a failed backup leaves nothing that upsets the next save. The list
  // of names after the loop checks the same for stray files.
  for (const char* record : {"new", "newer"}) {
    FileResult r = s.WriteFileAtomic("palmclash.dat", record, "palmclash.dat.bak");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.warning.find("cannot keep the previous file"), std::string::npos) << r.warning;
    EXPECT_EQ(s.ReadFile("palmclash.dat"), record);
  }
  EXPECT_EQ(tmp.Names(), (std::vector<std::string>{"palmclash.dat", "palmclash.dat.bak"}));
}

TEST(FileStorage, ReadOnlyFolderFailsWithAReason) {
  // Root ignores folder permissions, so the failures that root hits too are
  // shown as well: a folder that is a file, and a save that is a folder.
  struct Row {
    const char* what;
    std::string path;
    std::string reason;
    // The defaults let a row leave out the backup and the root condition; an empty backup name
    // asks for no backup.
    std::string backup = {};
    bool needsNonRoot = false;
  };
  TempDir tmp;
  FileStorage s({.dataDir = tmp.path});
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "old"));
  tmp.Write("blocker", "a file where a folder should be");
  ASSERT_EQ(mkdir((tmp.path + "/taken").c_str(), 0700), 0);
  tmp.Write("taken/inside", "keeps the folder from being replaced");
  const Row rows[] = {
      {"read-only folder", "palmclash.dat", "Permission denied", "palmclash.dat.bak", true},
      {"folder is a file", "blocker/palmclash.dat", "not a folder"},
      {"save is a folder", "taken", "cannot replace the file"},
  };
  const bool root = geteuid() == 0;
  for (const Row& r : rows) {
    if (r.needsNonRoot && root) continue;
    SCOPED_TRACE(r.what);
    // Mode 0500 still allows listing and reading but no new entries, so the save cannot create a
    // file beside the old one.
    if (r.needsNonRoot) chmod(tmp.path.c_str(), 0500);
    FileResult res = s.WriteFileAtomic(r.path, "new", r.backup);
    // Restored before the checks and for each row alike, so the next row starts with a writable
    // folder and fails for its own reason only.
    chmod(tmp.path.c_str(), 0700);
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.error.find(r.reason), std::string::npos) << res.error;
    EXPECT_EQ(s.ReadFile("palmclash.dat"), "old");
    // Nothing half-written is left behind.
    EXPECT_EQ(tmp.Names(), (std::vector<std::string>{"blocker", "palmclash.dat", "taken"}));
  }
}

/// Whether `path` came out a pipe: the browser build's file system under
/// node makes a plain file of a FIFO, and there is nothing to refuse then.
bool IsPipe(const std::string& path) {
  struct stat st {};
  // A path that stat cannot reach counts as no pipe, which makes the calling test skip instead of
  // fail.
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(FileStorage, ReadsOnlyRegularFilesAndNeverPastTheLimit) {
  TempDir tmp;
  FileStorage s({.dataDir = tmp.path});
  tmp.Write("ten", "0123456789");
  ASSERT_EQ(mkfifo((tmp.path + "/pipe").c_str(), 0600), 0);  // nobody writes: a read would wait forever
  if (!IsPipe(tmp.path + "/pipe")) GTEST_SKIP() << "no pipes on this file system";
  ASSERT_EQ(mkdir((tmp.path + "/folder").c_str(), 0700), 0);
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. /dev/zero
  // never ends and a pipe has no size to go by, so both must be refused for their type, not their
  // length. An absolute path is used as it stands, not placed under the data folder.
  const struct {
    std::string path;
    size_t limit;
    const char* reason;  // null: read whole
  } rows[] = {
      {"ten", 10, nullptr},
      {"ten", 9, "larger than 9 bytes"},
      {"pipe", 100, "not a regular file"},
      {"/dev/zero", 100, "not a regular file"},
      {"folder", 100, "not a regular file"},
      {"missing", 100, "No such file"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    std::string err;
    auto text = s.ReadFile(r.path, &err, r.limit);
    if (!r.reason) {
      EXPECT_EQ(text, "0123456789");
      continue;
    }
    EXPECT_FALSE(text);
    EXPECT_NE(err.find(r.reason), std::string::npos) << err;
  }
}

TEST(FileStorage, AppendsOnlyToItsOwnPrivateFiles) {
  TempDir tmp;
  FileStorage s({.dataDir = tmp.path});
  tmp.Write("victim", "someone else's file");
  // The link lies inside the storage's folder but leads to another file. Following it would add
  // the line to `victim`, which is read back below to show it is unchanged.
  ASSERT_EQ(symlink((tmp.path + "/victim").c_str(), (tmp.path + "/linked.jsonl").c_str()), 0);
  ASSERT_EQ(mkfifo((tmp.path + "/pipe.jsonl").c_str(), 0600), 0);
  if (!IsPipe(tmp.path + "/pipe.jsonl")) GTEST_SKIP() << "no pipes on this file system";
  tmp.Write("open.jsonl", "{}\n");
  // Set explicitly because the mode of a newly created file depends on the umask. The append must
  // then narrow 0644 to 0600 and still keep the line already there.
  chmod((tmp.path + "/open.jsonl").c_str(), 0644);

  FileResult r = s.AppendLine("linked.jsonl", "{\"a\":1}");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("symbolic link"), std::string::npos) << r.error;
  EXPECT_EQ(s.ReadFile("victim"), "someone else's file");
  r = s.AppendLine("pipe.jsonl", "{\"a\":1}");  // refused at once, not waited on
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
  ASSERT_TRUE(s.AppendLine("open.jsonl", "{\"a\":1}"));
  EXPECT_EQ(Mode(tmp.path + "/open.jsonl"), 0600u);
  EXPECT_EQ(s.ReadFile("open.jsonl"), "{}\n{\"a\":1}\n");
}

TEST(FileStorage, RemovesOnlyTheTemporariesOfWritersThatAreGone) {
  testing_support::MemoryFileSystem fs({"/d"}, {{"/d/palmclash.dat", "{}"},
                                                {"/d/.palmclash.dat.tmp.100.1", "dead writer"},
                                                {"/d/.palmclash.dat.tmp.4242.7", "ours, from before"},
                                                {"/d/.palmclash.dat.bak.tmp.100.2", "dead writer's backup link"},
                                                {"/d/.palmclash.dat.bak.held.tmp.100.3", "dead writer's hold"},
                                                {"/d/palmclash.dat.bak.link.100", "an older build's link"},
                                                {"/d/.palmclash.dat.tmp.200.1", "a writer still running"},
                                                {"/d/.palmclash.dat.tmp.x.1", "not one of ours"},
                                                {"/d/.other.tmp.100.1", "another file's"}});
  // The number after `.tmp.` or `.link.` is the writer's process id. Only 200 counts as running,
  // so its temporary must survive, while those of 100 go.
  fs.running = {200};
  FileStorage s({.dataDir = "/d", .fileSystem = &fs});
  // The plain file name also covers the temporaries of its backup and of the backup's hold. A name
  // with `x` in place of the process id, or one built on another file's name, does not match and
  // stays.
  EXPECT_EQ(s.RemoveStaleTemporaries("palmclash.dat"),
            (std::vector<std::string>{".palmclash.dat.bak.held.tmp.100.3", ".palmclash.dat.bak.tmp.100.2",
                                      ".palmclash.dat.tmp.100.1",
                                      ".palmclash.dat.tmp.4242.7", "palmclash.dat.bak.link.100"}));
  std::vector<std::string> left;
  for (const auto& [path, data] : fs.Contents()) left.push_back(path);
  EXPECT_EQ(left, (std::vector<std::string>{"/d/.other.tmp.100.1", "/d/.palmclash.dat.tmp.200.1",
                                            "/d/.palmclash.dat.tmp.x.1", "/d/palmclash.dat"}));
}

TEST(ParseJsonLimited, ChecksSizeAndDepthBeforeParsing) {
  std::string err;
  // Object, array, object make three levels, exactly the limit, so this passes. The brackets
  // inside the string must not be counted, or the depth would come to eight.
  EXPECT_TRUE(ParseJsonLimited(R"({"a": [1, {"b": "[[[[["}]})", {.maxBytes = 100, .maxDepth = 3}, &err)) << err;
  std::string deep(100000, '[');  // would blow the parser's stack
  EXPECT_FALSE(ParseJsonLimited(deep, {}, &err));
  EXPECT_NE(err.find("deeper than 64"), std::string::npos);
  EXPECT_FALSE(ParseJsonLimited("[[[[1]]]]", {.maxDepth = 3}, &err));
  // Size is counted on the raw text: 200 spaces and one digit are 201 bytes, over the limit of 100
  // although the value is just 1.
  EXPECT_FALSE(ParseJsonLimited(std::string(200, ' ') + "1", {.maxBytes = 100}, &err));
  EXPECT_NE(err.find("larger than 100"), std::string::npos);
  EXPECT_FALSE(ParseJsonLimited("{\"a\": }", {}, &err));
  EXPECT_NE(err.find("malformed"), std::string::npos);
}

TEST(SceneData, LoadsMergesAndNamesFileAndKeyOnBadReads) {
  TempDir tmp;
  // Two values are there to be misread later: `ratio` is a number but not whole, and the second
  // stage's `hp` is a string.
  tmp.Write("power.json", R"({"levelupPower": 2.5, "ratio": 2.5, "stages": [{"name": "a", "hp": 10}, {"name": "b", "hp": "x"}]})");
  tmp.Write("ads.json", R"({"frequency": 3, "unit": {"id": "u1", "on": true}})");
  tmp.Write("notes.txt", "ignored");
  // The top-level keys of an override are the data files' names without `.json`; below them the
  // layout follows each file's own.
  tmp.Write("override.json", R"({"ads": {"unit": {"on": false}}, "power": {"levelupPower": 4}})");
  SceneData d = SceneData::Load(tmp.path, tmp.path + "/override.json");

  // The override merged key by key.
  EXPECT_FLOAT_EQ(d.File("power")["levelupPower"].Float(), 4);
  EXPECT_FALSE(d.File("ads")["unit"]["on"].Bool());
  EXPECT_EQ(d.File("ads")["unit"]["id"].String(), "u1");
  // The fallback is for an absent key only. A key that is present with the wrong type still
  // throws, as the read of `unit` below shows.
  EXPECT_EQ(d.File("ads").Int("missing", 7), 7);
  EXPECT_FALSE(d.HasFile("notes"));

  // Turns a read into text that can be compared: the DataError's message, or `no error` if nothing
  // was thrown. An exception of another type passes through and fails the test.
  auto message = [](auto fn) {
    try {
      fn();
    } catch (const DataError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string power = tmp.path + "/power.json";
  EXPECT_EQ(message([&] { d.File("power")["stages"][1]["hp"].Int(); }),
            power + ": stages[1].hp: expected an integer, found a string");
  // The index operator itself throws, before a value is asked for, and the message gives the real
  // length.
  EXPECT_EQ(message([&] { d.File("power")["stages"][5]; }),
            power + ": stages[5]: missing (the array has 2 elements)");
  EXPECT_EQ(message([&] { d.File("power")["ratio"].Int(); }), power + ": ratio: expected an integer, found 2.5");
  EXPECT_EQ(message([&] { d.File("ads").Int("unit", 1); }),  // present but wrong
            tmp.path + "/ads.json: unit: expected an integer, found an object");
  EXPECT_EQ(message([&] { d.File("ads")["unit"]["idx"]; }), tmp.path + "/ads.json: unit.idx: missing");

  // What the override brought is its fault, named by its own file and key path.
  tmp.Write("bad_override.json",
            R"({"power": {"levelupPower": "x", "stages": [{"name": "c"}]}, "ads": {"unit": {"id": 5}}, "extra": 3})");
  // Loading succeeds even with wrong types in the override; they come to light only when a value
  // is read.
  SceneData o = SceneData::Load(tmp.path, tmp.path + "/bad_override.json");
  const std::string bad = tmp.path + "/bad_override.json";
  EXPECT_EQ(message([&] { o.File("power")["levelupPower"].Float(); }),
            bad + ": power.levelupPower: expected a number, found a string");
  // Objects merge key by key, but an array is replaced whole. The shipped `stages` had two
  // elements with `hp`; the override's single element has none, so both `stages[0].hp` and
  // `stages[1]` are missing, and the override is named for it.
  EXPECT_EQ(message([&] { o.File("power")["stages"][0]["hp"]; }), bad + ": power.stages[0].hp: missing");
  EXPECT_EQ(message([&] { o.File("power")["stages"][1]; }), bad + ": power.stages[1]: missing (the array has 1 elements)");
  EXPECT_EQ(message([&] { o.File("ads")["unit"]["id"].String(); }), bad + ": ads.unit.id: expected a string, found a number");
  // No shipped file is called `extra`, yet the override alone makes it readable under that name.
  EXPECT_EQ(message([&] { o.File("extra").Keys(); }), bad + ": extra: expected an object, found a number");
  // Keys it merged into a shipped object leave the rest of that object the shipped file's.
  EXPECT_EQ(message([&] { o.File("ads")["unit"]["idx"]; }), tmp.path + "/ads.json: unit.idx: missing");
  EXPECT_EQ(message([&] { o.File("ads")["frequency"].String(); }),
            tmp.path + "/ads.json: frequency: expected a string, found a number");

  // This has to come after the other loads: Load parses the folder's JSON files at once, so from
  // here on loading this folder throws.
  tmp.Write("broken.json", "{\"a\": [1, 2");
  EXPECT_NE(message([&] { SceneData::Load(tmp.path); }).find(tmp.path + "/broken.json: malformed JSON"),
            std::string::npos);
  EXPECT_NE(message([&] { SceneData::Load(tmp.path + "/nope"); }).find("cannot open"), std::string::npos);
}
