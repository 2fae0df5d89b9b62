/*
 * Exercises a typed key-value store that lives in memory and reaches disk only on Flush. The usual
 * pattern is to write and flush with one store, then open a second on the same folder and compare.
 * Each flush that replaces a good prefs.dat leaves the earlier state in prefs.bak, and the damage
 * tests rely on this: they write two states, spoil the newer file and expect the older state back.
 * A damaged store may be replaced, with its bytes kept aside when the next flush comes, while one
 * that cannot be read blocks saving altogether.
 */
#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/StorageTestFolder.h"

namespace wr {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  test::TempFolder dir_;
  // This subfolder is not created by the fixture, so a store also has to cope with a folder that
  // does not exist yet.
  std::filesystem::path Folder() const { return dir_.Path() / "save"; }
};

TEST_F(PreferenceStoreTest, KeyOfAnotherTypeReadsAsDefaultBeforeAndAfterReload) {
  struct Case {
    const char* key;
    PrefType type;
  };
  const Case cases[] = {{"int", PrefType::Int}, {"float", PrefType::Float}, {"string", PrefType::String}};
  // The same checks run on the live store and on one loaded from disk, so the type has to be saved
  // with the value.
  auto check = [&](const PreferenceStore& store) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_TRUE(store.HasKey(c.key));
      EXPECT_EQ(store.TypeOf(c.key), c.type);
      // A mismatched read must give the caller's default, not a conversion: the float 2.5 read as
      // an int gives -7 and not 2.
      EXPECT_EQ(store.GetInt(c.key, -7), c.type == PrefType::Int ? 42 : -7);
      EXPECT_EQ(store.GetFloat(c.key, -7.5f), c.type == PrefType::Float ? 2.5f : -7.5f);
      EXPECT_EQ(store.GetString(c.key, "def"), c.type == PrefType::String ? "荒原" : "def");
    }
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.TypeOf("missing"), std::nullopt);
    EXPECT_EQ(store.GetInt("missing", 3), 3);
  };
  {
    // The scope ends this store before the next one opens the folder.
    PreferenceStore store(Folder());
    store.SetInt("int", 42);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "荒原");
    check(store);
    ASSERT_TRUE(store.Flush());
  }
  check(PreferenceStore(Folder()));
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheOldValue) {
  PreferenceStore store(Folder());
  store.SetInt("volume", 8);
  store.SetFloat("volume", 0.8f);
  EXPECT_EQ(store.TypeOf("volume"), PrefType::Float);
  // A key holds one value of one type, so the old int 8 is gone and is not kept beside the float.
  EXPECT_EQ(store.GetInt("volume", -1), -1);
  EXPECT_EQ(store.GetFloat("volume"), 0.8f);
}

TEST_F(PreferenceStoreTest, FloatsAndIntsSurviveAReloadBitExact) {
  const float floats[] = {0.0f,
                          -0.0f,
                          1e-45f,  // smallest denormal
                          std::numeric_limits<float>::denorm_min() * 12345,
                          FLT_MIN,
                          FLT_MAX,
                          -FLT_MAX,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          0.1f,
                          1.0f / 3.0f,
                          std::nextafter(1.0f, 2.0f),
                          -123456.789f};
  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 1000000007};
  {
    PreferenceStore store(Folder());
    for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore reloaded(Folder());
  for (size_t i = 0; i < std::size(floats); ++i) {
    SCOPED_TRACE(floats[i]);
    // Bits are compared because == would take -0.0 for 0.0. The default 99 is not in the list, so
    // a lost key cannot pass as a match.
    EXPECT_EQ(std::bit_cast<uint32_t>(reloaded.GetFloat("f" + std::to_string(i), 99.0f)),
              std::bit_cast<uint32_t>(floats[i]));
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reloaded.GetInt("i" + std::to_string(i)), ints[i]);
}

TEST_F(PreferenceStoreTest, ArbitraryStringsSurviveAsKeysAndValues) {
  // Each string serves both as a value and as a key, so an unescaped separator, newline or quote
  // would break the file's structure. Two of them imitate the file's own header and entry lines.
  // The one with a zero byte gives its length, 10, because a constructor taking only the pointer
  // would stop after "nul".
  const std::string strings[] = {"",
                                 "|",
                                 "#",
                                 "a|b#c",
                                 "\"quoted\" 'single'",
                                 "line1\nline2\n",
                                 "\r\n\t ",
                                 "i 3 abc 5\n",  // looks like a store entry
                                 "WRPREFS 1 0 00000000\n",
                                 std::string("nul\0inside", 10),
                                 "\xff\xfe not utf-8",
                                 "荒原公路：第一章",
                                 std::string(100000, 'x')};
  {
    PreferenceStore store(Folder());
    for (size_t i = 0; i < std::size(strings); ++i) {
      store.SetString("v" + std::to_string(i), strings[i]);
      store.SetInt(strings[i], static_cast<int>(i));
    }
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore reloaded(Folder());
  for (size_t i = 0; i < std::size(strings); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reloaded.GetString("v" + std::to_string(i), "<default>"), strings[i]);
    EXPECT_EQ(reloaded.GetInt(strings[i], -1), static_cast<int>(i));
  }
  // Each of the 13 strings adds two entries, its "v" key and itself, and none of them collide: 26
  // keys.
  EXPECT_EQ(reloaded.Keys().size(), 2 * std::size(strings));
}

TEST_F(PreferenceStoreTest, KeysAreSortedAndDeletionsPersist) {
  {
    PreferenceStore store(Folder());
    for (const char* k : {"zeta", "alpha", "mid", "Alpha", "gone"}) store.SetInt(k, 1);
    store.DeleteKey("gone");
    store.DeleteKey("never-there");
    // The order is by byte and case-sensitive, so "Alpha" comes before "alpha". Deleting a key
    // that was never there changes nothing.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Alpha", "alpha", "mid", "zeta"}));
    ASSERT_TRUE(store.Flush());
  }
  {
    PreferenceStore store(Folder());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Alpha", "alpha", "mid", "zeta"}));
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    ASSERT_TRUE(store.Flush());
  }
  // An emptied store is a valid state of its own; loading it must not bring the four keys back
  // from the backup.
  EXPECT_TRUE(PreferenceStore(Folder()).Keys().empty());
}

TEST_F(PreferenceStoreTest, DirtyTracksUnflushedChanges) {
  PreferenceStore store(Folder());
  EXPECT_FALSE(store.Dirty());
  // With no changes, Flush succeeds without creating the file.
  EXPECT_TRUE(store.Flush());  // nothing to write
  EXPECT_FALSE(std::filesystem::exists(store.StorePath()));

  store.SetFloat("zero", 0.0f);
  EXPECT_TRUE(store.Dirty());
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.Dirty());

  store.SetFloat("zero", 0.0f);  // same bits: nothing to flush
  EXPECT_FALSE(store.Dirty());
  store.SetFloat("zero", -0.0f);  // equal by ==, but a different value to keep
  EXPECT_TRUE(store.Dirty());
  ASSERT_TRUE(store.Flush());
  // The default is positive, so a set sign bit can only come from the stored -0.0.
  EXPECT_TRUE(std::signbit(PreferenceStore(Folder()).GetFloat("zero", 1.0f)));

  store.DeleteKey("absent");
  EXPECT_FALSE(store.Dirty());
  store.DeleteKey("zero");
  EXPECT_TRUE(store.Dirty());
}

TEST_F(PreferenceStoreTest, FlushFailureIsReportedAndKeepsTheStoreDirty) {
  // A regular file stands where a parent folder is needed, so the save folder cannot be created.
  // This fails for root too, unlike a test based on permissions.
  WriteBytes(dir_.Path() / "a-file", "not a folder");
  LogCapture log;
  PreferenceStore store(dir_.Path() / "a-file" / "save");
  store.SetInt("k", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.Dirty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs: flush failed"));
  EXPECT_EQ(store.GetInt("k"), 1);  // memory is unaffected
}

// ---- damage and recovery ----

struct Damage {
  // One way to spoil a store file: apply takes the good bytes and returns the damaged ones, so the
  // same damage can be done to the store and to the backup.
  const char* name;
  std::function<std::string(const std::string&)> apply;
};

std::string FlipLastPayloadByte(const std::string& s) {
  std::string d = s;
  // Length and layout stay as they were, so only the checksum can reveal the change.
  d[d.size() - 2] ^= 0x01;  // last byte is the entry's '\n'; flip the value digit before it
  return d;
}

// Each entry gets past a different shallow check. Garbage keeps the size, "header only" keeps
// everything up to the first newline, and a trailing byte leaves all the good data in place.
// "WRPREFS 1" is nine characters long, so the future version swaps just those and keeps the rest
// from offset 9.
const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated to half", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
    {"last byte missing", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
    {"header only", [](const std::string& s) { return s.substr(0, s.find('\n') + 1); }},
    {"trailing byte", [](const std::string& s) { return s + "x"; }},
    {"garbage", [](const std::string& s) { return std::string(s.size(), '\x5a'); }},
    {"bad checksum", FlipLastPayloadByte},
    {"future version", [](const std::string& s) { return "WRPREFS 2" + s.substr(9); }},
};

class PreferenceStoreDamageTest : public PreferenceStoreTest {
 protected:
  // Two flushes so the backup holds the first state and the store the second.
  void WriteTwoStates() {
    PreferenceStore store(Folder());
    store.SetInt("counter", 1);
    store.SetString("name", "first");
    ASSERT_TRUE(store.Flush());
    store.SetInt("counter", 2);
    store.SetString("name", "second");
    ASSERT_TRUE(store.Flush());
    good_ = ReadBytes(store.StorePath());
  }
  // The names are spelled out so that a test can touch the files without opening a store, which
  // would load them and log.
  std::filesystem::path StoreFile() const { return Folder() / "prefs.dat"; }
  std::filesystem::path BackupFile() const { return Folder() / "prefs.bak"; }
  std::string good_;
};

TEST_F(PreferenceStoreDamageTest, IntactFilesLoadWithoutWarnings) {
  WriteTwoStates();
  LogCapture log;
  PreferenceStore store(Folder());
  EXPECT_EQ(store.GetInt("counter"), 2);
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // A folder with neither a store nor a backup is an ordinary first run and gives no warning.
  EXPECT_EQ(PreferenceStore(dir_.Path() / "first-run").Keys().size(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PreferenceStoreDamageTest, DamagedStoreFallsBackToThePreviousFlush) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // The previous round left a repaired store, a backup and possibly a file set aside, so each
    // damage starts from nothing.
    std::filesystem::remove_all(Folder());
    WriteTwoStates();
    const std::string damaged = damage.apply(good_);
    WriteBytes(StoreFile(), damaged);

    // Created before the store, because the messages under test are logged while it loads.
    LogCapture log;
    {
      PreferenceStore store(Folder());
      // The spoiled file held counter 2, so 1 can only have come from the backup.
      EXPECT_EQ(store.GetInt("counter"), 1);
      EXPECT_EQ(store.GetString("name"), "first");
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefs: store"));
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "loaded the backup"));
      // Loading alone must not destroy evidence or the good copy.
      EXPECT_EQ(ReadBytes(StoreFile()), damaged);
      EXPECT_TRUE(store.Dirty());
      ASSERT_TRUE(store.Flush());  // repairs the store, even with no changes
    }
    log.Clear();
    // Shows that the flush wrote the recovered state as a sound store: the same value loads, this
    // time without a warning.
    PreferenceStore repaired(Folder());
    EXPECT_EQ(repaired.GetInt("counter"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // The damaged bytes must not have become the backup: damaging the store
    // again still finds a usable backup.
    WriteBytes(StoreFile(), "junk");
    log.Clear();
    EXPECT_EQ(PreferenceStore(Folder()).GetInt("counter"), 1);
    EXPECT_FALSE(log.Contains("starting with empty"));
  }
}

TEST_F(PreferenceStoreDamageTest, MissingStoreUsesTheBackup) {
  WriteTwoStates();
  std::filesystem::remove(StoreFile());
  LogCapture log;
  PreferenceStore store(Folder());
  // Unlike a first run, a backup without a store beside it means that something was lost, so the
  // load warns.
  EXPECT_EQ(store.GetInt("counter"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing"));
}

TEST_F(PreferenceStoreDamageTest, BothDamagedStartsEmptyWithAWarning) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    std::filesystem::remove_all(Folder());
    WriteTwoStates();
    WriteBytes(StoreFile(), damage.apply(good_));
    // The damage is applied to the backup's own bytes, so each file is a spoiled form of its own
    // state.
    WriteBytes(BackupFile(), damage.apply(ReadBytes(BackupFile())));
    LogCapture log;
    PreferenceStore store(Folder());
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefs: "));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "starting with empty preferences"));
  }
}

// ---- files the store cannot or must not read ----

std::vector<std::filesystem::path> DamagedAside(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("prefs.dat.damaged-", 0) == 0) out.push_back(e.path());
  return out;
}

// Whatever stands at prefs.dat that cannot be read must survive the session
// untouched: the game plays on the backup (or defaults) and saves nothing.
TEST_F(PreferenceStoreDamageTest, UnreadableStoreIsNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* why;
  };
  // None of these may be read as data. Opening a fifo for reading normally waits for a writer, and
  // /dev/zero has no end, so the kind of file has to be settled before its contents are read.
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "not a regular file"},
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    WriteTwoStates();
    std::filesystem::remove(StoreFile());
    c.make(StoreFile());
    // symlink_status looks at the link itself. Following it would report the device behind it, and
    // a link replaced by something else could go unnoticed.
    const auto before = std::filesystem::symlink_status(StoreFile()).type();
    LogCapture log;
    {
      PreferenceStore store(Folder());
      EXPECT_TRUE(store.SavingBlocked());
      EXPECT_EQ(store.GetInt("counter"), 1);  // the backup still plays
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.why));
      // Changes are still taken in memory; only the flush is refused, and the store stays dirty
      // because nothing was saved.
      store.SetInt("counter", 99);
      EXPECT_FALSE(store.Flush());
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs: flush refused"));
      EXPECT_TRUE(store.Dirty());
    }
    EXPECT_EQ(std::filesystem::symlink_status(StoreFile()).type(), before);
    // The refusal has to come before any work on disk: no temporary file is left and nothing has
    // been moved aside.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "prefs.tmp"));
    EXPECT_TRUE(DamagedAside(Folder()).empty());
  }
}

// The permission case needs a user the file's mode applies to; as root the
// check runs in a child that drops to "nobody".
TEST_F(PreferenceStoreDamageTest, StoreWithoutReadPermissionKeepsItsKeys) {
  WriteTwoStates();
  ASSERT_EQ(::chmod(StoreFile().c_str(), 0), 0);
  // The folder is opened up so that the child, under another user, can read the backup and could
  // also create files here. A failed flush then comes from the store's own refusal and not from
  // the system denying the write.
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(Folder(), std::filesystem::perms::all);
  std::filesystem::permissions(BackupFile(), std::filesystem::perms::all);
  // Dropping root cannot be undone within a process, so it happens in a child. The child leaves
  // through _exit, which skips the test framework and the destructor of dir_; both belong to the
  // parent.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
    // The failures are bits, so an exit status of 3 means that both checks failed.
    int code = 0;
    {
      // The inner scope destroys the store before _exit, which runs no destructors.
      PreferenceStore store(Folder());
      if (!store.SavingBlocked()) code |= 1;
      store.SetInt("one key", 1);
      if (store.Flush()) code |= 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not blocked, 2: flushed over the store, 10: setuid failed";
  // Readable again, so that the parent can compare the bytes with the second state and load it.
  ASSERT_EQ(::chmod(StoreFile().c_str(), 0644), 0);
  EXPECT_EQ(ReadBytes(StoreFile()), good_);
  PreferenceStore store(Folder());
  EXPECT_EQ(store.GetInt("counter"), 2);
  EXPECT_FALSE(store.HasKey("one key"));
}

TEST_F(PreferenceStoreDamageTest, HugeStoreIsSetAsideUnreadAndReplaced) {
  WriteTwoStates();
  // 20 GB of holes: reading it whole would take the memory and the start-up.
  {
    int fd = ::open(StoreFile().c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // Extending an emptied file leaves a hole, so it takes almost no disk space. The off_t operand
    // makes the product 64 bits wide; 21474836480 would overflow an int.
    ASSERT_EQ(::ftruncate(fd, off_t{20} * 1024 * 1024 * 1024), 0);
    ::close(fd);
  }
  struct stat st {};
  ASSERT_EQ(::stat(StoreFile().c_str(), &st), 0);
  // Remembered so that the file can be recognised after it has moved.
  const ino_t inode = st.st_ino;
  LogCapture log;
  {
    PreferenceStore store(Folder());
    // A regular file of absurd size counts as damage and not as unreadable: it can be moved away
    // by name without being read, so saving stays allowed.
    EXPECT_FALSE(store.SavingBlocked());
    EXPECT_EQ(store.GetInt("counter"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "more than a store can be"));
    ASSERT_TRUE(store.Flush());
  }
  auto aside = DamagedAside(Folder());
  ASSERT_EQ(aside.size(), 1u);
  ASSERT_EQ(::stat(aside[0].c_str(), &st), 0);
  // A rename keeps the inode, while a copy would have a new one.
  EXPECT_EQ(st.st_ino, inode);  // the very file, moved, not copied
  EXPECT_EQ(st.st_size, off_t{20} * 1024 * 1024 * 1024);
  EXPECT_EQ(PreferenceStore(Folder()).GetInt("counter"), 1);
}

TEST_F(PreferenceStoreDamageTest, DamagedStoreIsKeptAsideBeforeTheFlushReplacesIt) {
  WriteTwoStates();
  // Starts like a version 1 header but is not a valid store, so it takes the damage path.
  WriteBytes(StoreFile(), "WRPREFS 1 bits of a store someone may want back");
  {
    PreferenceStore store(Folder());
    // The keys come from the backup, since the store itself cannot be parsed.
    EXPECT_TRUE(store.Keys().size() > 0);
    EXPECT_TRUE(DamagedAside(Folder()).empty());  // loading moves nothing
    ASSERT_TRUE(store.Flush());
    store.SetInt("counter", 5);
    ASSERT_TRUE(store.Flush());  // the second flush has nothing more to set aside
  }
  auto aside = DamagedAside(Folder());
  // Two flushes but one file set aside: by the second flush prefs.dat is a good store and becomes
  // the backup as usual.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), "WRPREFS 1 bits of a store someone may want back");
  EXPECT_EQ(PreferenceStore(Folder()).GetInt("counter"), 5);
}


}  // namespace
}  // namespace wr
