// Asset lookup over the search paths, the writable directory, and the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "px/platform.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own and removes it with everything inside when the object
// goes out of scope. Paths obtained from it are plain strings and do not keep it alive.
class TempDir {
public:
    TempDir() {
        // A modifiable string, since mkdtemp overwrites the six X characters in place with a
        // unique suffix.
        std::string pattern = (fs::temp_directory_path() / "px-files-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string write(const std::string& relative, const std::string& bytes) const {
        const fs::path full = path_ / relative;
        fs::create_directories(full.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps line endings untouched.
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }

private:
    fs::path path_;
};

std::string readFile(const std::string& path) {
    // A file that cannot be opened yields an empty string, so a comparison with expected text
    // fails instead of crashing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FilesTest : ::testing::Test {
    TempDir first, second;
    px::Files files;
    void SetUp() override {
        // The same name in both directories with different contents reveals which search path won.
        first.write("both.txt", "from first");
        second.write("both.txt", "from second");
        second.write("sub/dir/only_second.plist", "deep");
        files.addSearchPath(first.str());         // without a trailing slash
        files.addSearchPath(second.str() + "/");  // with one
    }
};

TEST_F(FilesTest, SearchPathsAreTriedInOrder) {
    EXPECT_EQ(files.fullPath("both.txt"), first.str() + "/both.txt");
    EXPECT_EQ(files.readText("both.txt"), "from first");
    EXPECT_EQ(files.fullPath("sub/dir/only_second.plist"), second.str() + "/sub/dir/only_second.plist");
    EXPECT_EQ(files.readText("sub/dir/only_second.plist"), "deep");
    // Both paths come back with exactly one trailing slash, however they were added, so a name can
    // simply be appended.
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{first.str() + "/", second.str() + "/"}));
}

TEST_F(FilesTest, MissingNamesGiveEmptyPathsAndNoData) {
    // The empty name is the tricky one: joined to a search path it would name the directory
    // itself, which does exist but is not a file to read.
    for (const std::string name : {"missing.png", "", "sub/missing.png", "/no/such/absolute.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.fullPath(name), "");
        EXPECT_FALSE(files.exists(name));
        EXPECT_FALSE(files.readBytes(name).has_value());
        EXPECT_FALSE(files.readText(name).has_value());
    }
}

TEST_F(FilesTest, AbsolutePathsAreCheckedDirectly) {
    // The unnamed TempDir lives only until the end of this statement. What remains is an absolute
    // path that was valid a moment ago and now has nothing behind it.
    const std::string outside = TempDir().write("elsewhere.bin", "x");  // removed again at once
    EXPECT_EQ(files.fullPath(outside), "");
    TempDir third;
    const std::string absolute = third.write("abs.txt", "absolute");
    // No search path contains this directory, so the hit comes from the absolute path itself, and
    // it is returned unchanged.
    EXPECT_EQ(files.fullPath(absolute), absolute);
    EXPECT_EQ(files.readText(absolute), "absolute");
}

TEST_F(FilesTest, BytesAreReadExactly) {
    // The explicit length is needed because the data starts with a zero byte, which would end an
    // ordinary C string at once.
    const std::string bytes("\x00\xff\r\n\x1a\x80 end", 9);
    first.write("blob.bin", bytes);
    const auto data = files.readBytes("blob.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
    first.write("empty.txt", "");
    // An empty file is found and gives an empty text, unlike a missing one, which gives no value.
    EXPECT_EQ(files.readText("empty.txt"), "");
}

TEST_F(FilesTest, ClearedSearchPathsFallBackToTheWorkingDirectory) {
    files.clearSearchPaths();
    EXPECT_TRUE(files.searchPaths().empty());
    EXPECT_EQ(files.fullPath("both.txt"), "");
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back below. The second
    // directory is chosen so that the text cannot come from the first search path that was
    // cleared.
    fs::current_path(second.str());
    EXPECT_EQ(files.readText("both.txt"), "from second");
    fs::current_path(previous);
}

TEST(Files, DirectoryOfKeepsEverythingUpToTheLastSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.plist", "a/b/"}, {"c.plist", ""}, {"", ""}, {"dir/", "dir/"}, {"/abs/x.png", "/abs/"}};
    // Without a slash the result is empty, and a name that ends in one is returned whole, so
    // directoryOf(name) + sibling is a valid path in every row.
    for (const auto& [name, dir] : cases) EXPECT_EQ(px::Files::directoryOf(name), dir) << name;
}

TEST(Files, WritableDirIsCreatedAndEndsWithASlash) {
    TempDir root;
    px::Files files;
    // None of the three levels exists yet, so the missing parents have to be created too.
    files.setWritableDir(root.str() + "/a/b/c");
    EXPECT_EQ(files.writableDir(), root.str() + "/a/b/c/");
    EXPECT_TRUE(fs::is_directory(root.str() + "/a/b/c"));
    files.setWritableDir(root.str() + "/d/");
    EXPECT_EQ(files.writableDir(), root.str() + "/d/");
    EXPECT_TRUE(fs::is_directory(root.str() + "/d"));
    files.setWritableDir("");
    // An empty setting means the working directory, still with the slash, so callers can append a
    // file name without a special case.
    EXPECT_EQ(files.writableDir(), "./");
}

// ---- Log ----

px::Log quietLog() {
    px::Log log;
    log.setEchoToStderr(false);
    return log;
}

TEST(Log, TakeRecentReturnsOnlyLinesSinceTheLastTake) {
    px::Log log = quietLog();
    log.info("px", "one");
    log.warn("save", "two");
    auto lines = log.takeRecent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].tag, "px");
    EXPECT_EQ(lines[0].text, "one");
    EXPECT_EQ(lines[0].level, px::Log::Level::Info);
    EXPECT_EQ(lines[1].level, px::Log::Level::Warn);
    // Taking moves a read mark forward; a second take with nothing logged in between is empty.
    EXPECT_TRUE(log.takeRecent().empty());
    log.error("px", "three");
    lines = log.takeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "three");
    EXPECT_EQ(log.recent().size(), 3u);  // the history itself is kept
}

TEST(Log, KeepsABoundedTailOfTheNewestLines) {
    px::Log log = quietLog();
    for (int i = 0; i < 1500; ++i) log.info("t", std::to_string(i));
    EXPECT_EQ(log.recent().size(), 1000u);
    // 1500 lines with room for 1000: numbers 0 to 499 are dropped and 500 becomes the oldest.
    EXPECT_EQ(log.recent().front().text, "500");
    EXPECT_EQ(log.recent().back().text, "1499");
    const auto lines = log.takeRecent();
    // Nothing was taken before, yet only the 1000 lines still held can be returned. The read mark
    // must cope with lines dropped before anybody took them.
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front().text, "500");
    EXPECT_FALSE(log.contains("[t] 499"));
    EXPECT_TRUE(log.contains("[t] 500"));
}

TEST(Log, PrintfFormatsShortAndLongTexts) {
    px::Log log = quietLog();
    log.printf(px::Log::Level::Info, "save", "%s: %d -> %d", "SHI0lev", 5000, 100);
    // With the brackets the result is 2002 characters, long enough to expose a small fixed buffer
    // that cuts the text.
    const std::string longText(2000, 'w');
    log.printf(px::Log::Level::Debug, "px", "[%s]", longText.c_str());
    const auto lines = log.takeRecent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "SHI0lev: 5000 -> 100");
    EXPECT_EQ(lines[0].tag, "save");
    EXPECT_EQ(lines[1].text, "[" + longText + "]");
    EXPECT_EQ(lines[1].level, px::Log::Level::Debug);
}

TEST(Log, ContainsMatchesTextOrTagAndText) {
    px::Log log = quietLog();
    log.warn("px", "save store moved aside");
    EXPECT_TRUE(log.contains("moved aside"));
    EXPECT_TRUE(log.contains("[px] save"));
    // The word occurs in the text, but the bracketed form matches only a tag, and the tag here is
    // px.
    EXPECT_FALSE(log.contains("[save]"));
    EXPECT_FALSE(log.contains("nothing like it"));
}

TEST(Log, LinesGoToStderrAndAreAppendedToTheFile) {
    TempDir dir;
    const std::string path = dir.str() + "/logs/game.log";
    // Put there beforehand to show that opening the file appends and does not truncate.
    dir.write("logs/game.log", "[old] line\n");
    px::Log log;
    ASSERT_TRUE(log.setFile(path));
    ::testing::internal::CaptureStderr();
    log.info("px", "ボルねこ started");
    // Turns off only the echo; the file goes on receiving lines.
    log.setEchoToStderr(false);
    log.info("px", "file only");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed, "[px] ボルねこ started\n");
    // The log is still open while the file is read, so each line must have been flushed when it
    // was logged.
    EXPECT_EQ(readFile(path), "[old] line\n[px] ボルねこ started\n[px] file only\n");

    const std::string nested = dir.str() + "/new/dir/other.log";
    // Switching files creates the missing directories, and the next line goes to the new file
    // alone.
    EXPECT_TRUE(log.setFile(nested));
    log.info("px", "moved on");
    EXPECT_EQ(readFile(nested), "[px] moved on\n");
    EXPECT_FALSE(log.setFile(dir.str()));  // a directory cannot take lines
}

}  // namespace
