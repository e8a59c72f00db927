// The library's working directory: one per thread, entered and left by a guard, never the
// process's; the names it gives files; and the lines it reports for each failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "orvex/core/detail/WorkingDirectory.h"
#include "support/TestSupport.h"

using Orvex::detail::WorkingDirectory;

namespace {

std::string cwd() {
    std::string path;
    return WorkingDirectory::processDirectory(path) ? path : std::string();
}

// Collects the guard's lines instead of the log.
struct Lines {
    std::vector<std::string> lines;
    WorkingDirectory::Report report() {
        return [this](std::string const& line) { lines.push_back(line); };
    }
};

}  // namespace

TEST(WorkingDirectory, EntersForTheThreadAloneAndGoesBack) {
    std::string const start = cwd();
    std::string const dir = OrvexTest::makeTempDir("guard");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/inner").c_str(), 0755), 0);
    ASSERT_EQ(symlink("guard-link-target", "link"), 0);
    ASSERT_EQ(mkdir("guard-link-target", 0755), 0);
    Lines got;
    EXPECT_EQ(WorkingDirectory::current(), "");
    EXPECT_EQ(WorkingDirectory::resolve("a.png"), "a.png");
    {
        WorkingDirectory saved("Test::op", got.report());
        EXPECT_TRUE(saved.saved());
        EXPECT_EQ(saved.path(), start);
        EXPECT_TRUE(saved.enter(dir + "/"));
        EXPECT_EQ(WorkingDirectory::current(), start + "/" + dir);
        EXPECT_EQ(cwd(), start);
        // Names are given relative to the thread's directory, absolute ones left alone.
        EXPECT_EQ(WorkingDirectory::resolve("a.png"), start + "/" + dir + "/a.png");
        EXPECT_EQ(WorkingDirectory::resolve("/x/a.png"), "/x/a.png");
        EXPECT_EQ(WorkingDirectory::resolve(""), "");
        {
            // A nested guard enters relative to the outer one's directory and goes back
            // to it; dot-dots and links resolve as a change of directory would.
            WorkingDirectory inner("Test::inner", got.report());
            EXPECT_EQ(inner.path(), start + "/" + dir);
            EXPECT_TRUE(inner.enter("inner/../inner/."));
            EXPECT_EQ(WorkingDirectory::current(), start + "/" + dir + "/inner");
            EXPECT_TRUE(inner.enter("../../link"));
            EXPECT_EQ(WorkingDirectory::current(), start + "/guard-link-target");
        }
        EXPECT_EQ(WorkingDirectory::current(), start + "/" + dir);
    }
    EXPECT_EQ(WorkingDirectory::current(), "");
    {
        WorkingDirectory saved("Test::op", got.report());
        EXPECT_TRUE(saved.enter(dir));
        EXPECT_TRUE(saved.restore());
        EXPECT_EQ(WorkingDirectory::current(), "");
    }
    EXPECT_TRUE(got.lines.empty());
    EXPECT_EQ(cwd(), start);
}

TEST(WorkingDirectory, RefusesWhatAChangeOfDirectoryWouldRefuse) {
    OrvexTest::writeFile("plain.txt", "x");
    ASSERT_EQ(mkdir("dir", 0755), 0);
    std::vector<std::string> const refused = {"no/such/dir/", "plain.txt", "plain.txt/", ""};
    for (std::string const& path : refused) {
        Lines got;
        WorkingDirectory saved("Test::op", got.report());
        ASSERT_TRUE(saved.enter("dir"));
        std::string const inside = WorkingDirectory::current();
        EXPECT_FALSE(saved.enter(path)) << path;
        // Refused: the directory stays where it was.
        EXPECT_EQ(WorkingDirectory::current(), inside) << path;
        EXPECT_EQ(got.lines, std::vector<std::string>{"Test::op: unable to set the current "
                                                      "working directory to " +
                                                      path + "!"});
    }
    // Relative to the thread's directory, not the process's: "dir" is not inside "dir".
    WorkingDirectory saved("Test::op", [](std::string const&) {});
    ASSERT_TRUE(saved.enter("dir"));
    EXPECT_FALSE(saved.enter("dir"));
}

TEST(WorkingDirectory, ReportsADirectoryItCannotReadOrReturnTo) {
    std::string const start = cwd();
    Lines got;
    // The process's directory is gone: nothing saved, nothing checked on restore, and the
    // thread still goes back.
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((start + "/gone").c_str()), 0);
    {
        WorkingDirectory saved("Test::init", got.report());
        EXPECT_FALSE(saved.saved());
        EXPECT_TRUE(saved.path().empty());
        EXPECT_TRUE(saved.enter(start));
        EXPECT_FALSE(saved.restore());
        EXPECT_EQ(WorkingDirectory::current(), "");
    }
    ASSERT_EQ(chdir(start.c_str()), 0);
    EXPECT_EQ(got.lines,
              std::vector<std::string>{"Test::init: unable to get current working directory!"});

    // The saved directory is gone by the time the guard goes back: the line names it, with
    // the name given to restore.
    got.lines.clear();
    ASSERT_EQ(mkdir("left", 0755), 0);
    ASSERT_EQ(chdir("left"), 0);
    {
        WorkingDirectory saved("Test::init", got.report());
        EXPECT_TRUE(saved.enter(start));
        ASSERT_EQ(rmdir((start + "/left").c_str()), 0);
        EXPECT_FALSE(saved.restore("Test::finish"));
        EXPECT_EQ(WorkingDirectory::current(), "");
    }
    ASSERT_EQ(chdir(start.c_str()), 0);
    EXPECT_EQ(got.lines, std::vector<std::string>{"Test::finish: unable to set the current "
                                                  "working directory to !" +
                                                  start + "/left"});

    // By default the lines go to the log.
    OrvexTest::clearLog();
    EXPECT_FALSE(WorkingDirectory::moveTo("Test::move", "no/such/dir/"));
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>{
                  "Test::move: unable to set the current working directory to no/such/dir/!"});
}

TEST(WorkingDirectory, EachThreadHasItsOwn) {
    std::string const start = cwd();
    ASSERT_EQ(mkdir("one", 0755), 0);
    ASSERT_EQ(mkdir("two", 0755), 0);
    WorkingDirectory mine("Test::main");
    ASSERT_TRUE(mine.enter("one"));
    std::string seen;
    std::thread other([&seen] {
        // A new thread starts in the process's directory, whatever others entered.
        seen = WorkingDirectory::current();
        WorkingDirectory saved("Test::other");
        if (saved.enter("two")) seen += "|" + WorkingDirectory::resolve("f");
    });
    other.join();
    EXPECT_EQ(seen, "|" + start + "/two/f");
    EXPECT_EQ(WorkingDirectory::current(), start + "/one");
}
