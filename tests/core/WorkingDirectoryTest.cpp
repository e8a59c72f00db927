// The working-directory guard: where it leaves the process after entering, failing to
// enter, and losing the directory it saved, and the lines it reports for each failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "orvex/core/detail/WorkingDirectory.h"
#include "support/TestSupport.h"

using Orvex::detail::WorkingDirectory;

namespace {

std::string cwd() {
    std::string path;
    return WorkingDirectory::current(path) ? path : std::string();
}

// Collects the guard's lines instead of the log.
struct Lines {
    std::vector<std::string> lines;
    WorkingDirectory::Report report() {
        return [this](std::string const& line) { lines.push_back(line); };
    }
};

}  // namespace

TEST(WorkingDirectory, GoesBackOnlyAfterEnteringElsewhere) {
    std::string const start = cwd();
    std::string const dir = OrvexTest::makeTempDir("guard");
    ASSERT_FALSE(dir.empty());
    Lines got;
    {
        WorkingDirectory saved("Test::op", got.report());
        EXPECT_TRUE(saved.saved());
        EXPECT_EQ(saved.path(), start);
        EXPECT_TRUE(saved.enter(dir));
        EXPECT_EQ(cwd(), start + "/" + dir);
    }
    EXPECT_EQ(cwd(), start);
    {
        // A directory that cannot be entered: the line, and nowhere to go back from.
        WorkingDirectory saved("Test::op", got.report());
        EXPECT_FALSE(saved.enter("no/such/dir/"));
        EXPECT_EQ(cwd(), start);
    }
    EXPECT_EQ(got.lines, std::vector<std::string>{"Test::op: unable to set the current working "
                                                  "directory to no/such/dir/!"});
    {
        // Moved by someone else: only an explicit restore goes back.
        WorkingDirectory saved("Test::op", got.report());
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    EXPECT_EQ(cwd(), start + "/" + dir);
    ASSERT_EQ(chdir(start.c_str()), 0);
    {
        WorkingDirectory saved("Test::op", got.report());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        EXPECT_TRUE(saved.restore());
        EXPECT_EQ(cwd(), start);
    }
    EXPECT_EQ(got.lines.size(), 1u);
}

TEST(WorkingDirectory, ReportsADirectoryItCannotReadOrReturnTo) {
    std::string const start = cwd();
    Lines got;
    // The working directory is gone: nothing saved, and nothing tried on restore.
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((start + "/gone").c_str()), 0);
    {
        WorkingDirectory saved("Test::init", got.report());
        EXPECT_FALSE(saved.saved());
        EXPECT_TRUE(saved.path().empty());
        EXPECT_FALSE(saved.restore());
    }
    ASSERT_EQ(chdir(start.c_str()), 0);
    EXPECT_EQ(got.lines,
              std::vector<std::string>{"Test::init: unable to get current working directory!"});

    // The saved directory is gone by the time the guard goes back: the line names it, with
    // the name given to restore, and the directory stays.
    got.lines.clear();
    ASSERT_EQ(mkdir("left", 0755), 0);
    ASSERT_EQ(chdir("left"), 0);
    {
        WorkingDirectory saved("Test::init", got.report());
        EXPECT_TRUE(saved.enter(start));
        ASSERT_EQ(rmdir((start + "/left").c_str()), 0);
        EXPECT_FALSE(saved.restore("Test::finish"));
    }
    EXPECT_EQ(cwd(), start);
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
