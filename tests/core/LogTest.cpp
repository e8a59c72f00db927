#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "orvex/core/X3DOfstream.h"
#include "support/TestSupport.h"

using namespace OrvexTest;
using Orvex::cx3d;

namespace {

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// Runs the probe program (a process that loads the library) in a fresh directory.
std::string runProbe(char const* mode) {
    std::string dir = cwd() + "/" + makeTempDir("probe");
    std::string cmd = "cd '" + dir + "' && '" ORVEX_LOG_PROBE "' " + mode;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

}  // namespace

TEST(LogFile, QuietProcessLeavesNoFile) {
    std::string dir = runProbe("quiet");
    EXPECT_FALSE(fileExists(dir + "/orvex.log"));
}

TEST(LogFile, WarningStaysInLoadDirectory) {
    std::string dir = runProbe("warn");
    EXPECT_EQ(readFile(dir + "/orvex.log"), "warning: probe\n");
}

TEST(LogFile, IsCreatedAtLoadInTheWorkingDirectory) {
    EXPECT_TRUE(fileExists("orvex.log"));
    clearLog();
    cx3d << "warning: one" << std::endl;
    EXPECT_EQ(logLines(), std::vector<std::string>{"warning: one"});
}

TEST(LogFile, SetPathMovesAnEmptyLog) {
    clearLog();
    std::string before = cwd();
    std::string sub = makeTempDir("moved");
    cx3d.setPath(sub.c_str());
    EXPECT_EQ(cwd(), before);
    EXPECT_FALSE(fileExists("orvex.log"));
    EXPECT_TRUE(fileExists(sub + "/orvex.log"));
    cx3d << "warning: moved" << std::endl;
    cx3d.setPath(".");
    // The non-empty log stays where it was.
    EXPECT_EQ(readFile(sub + "/orvex.log"), "warning: moved\n");
    EXPECT_TRUE(fileExists("orvex.log"));
    EXPECT_EQ(cwd(), before);
}

TEST(LogFile, SetPathToMissingDirectoryReopensHere) {
    cx3d << "old line" << std::endl;
    testing::internal::CaptureStderr();
    cx3d.setPath("no/such/dir");
    std::string err = testing::internal::GetCapturedStderr();
    // The old file is closed at that moment, so the report goes to standard error.
    EXPECT_EQ(err, "X3DOfstream: unable to set the current working directory to !no/such/dir\n");
    EXPECT_TRUE(fileExists("orvex.log"));
    EXPECT_TRUE(logLines().empty());  // reopened truncated
    cx3d << "new line" << std::endl;
    EXPECT_EQ(logLines(), std::vector<std::string>{"new line"});
}

TEST(LogFile, UnopenableLogDropsWritesAndDeletesNothing) {
    std::string sub = makeTempDir("blocked");
    // A directory in place of the file: the open fails.
    ASSERT_EQ(mkdir((sub + "/orvex.log").c_str(), 0755), 0);
    cx3d.setPath(sub.c_str());
    EXPECT_FALSE(cx3d.is_open());
    cx3d << "dropped" << std::endl;
    cx3d.setPath(".");
    EXPECT_TRUE(fileExists(sub + "/orvex.log"));
    EXPECT_TRUE(cx3d.is_open());
}

TEST(LogSink, ReceivesEveryCompleteLineBesideTheFile) {
    clearLog();
    std::vector<std::string> got;
    std::size_t sink = cx3d.addSink([&got](std::string const& line) { got.push_back(line); });
    cx3d << "warning: " << 3 << " parts";
    EXPECT_TRUE(got.empty());  // not complete yet
    cx3d << std::endl << "two\nlines" << std::endl;
    EXPECT_EQ(got, (std::vector<std::string>{"warning: 3 parts", "two", "lines"}));
    EXPECT_EQ(logLines(), got);  // the file keeps working
    // Lines the stream reports while it has no file open reach the sinks too.
    testing::internal::CaptureStderr();
    cx3d.setPath("no/such/dir");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.back(),
              "X3DOfstream: unable to set the current working directory to !no/such/dir");
    cx3d.removeSink(sink);
    cx3d << "after" << std::endl;
    EXPECT_EQ(got.back(),
              "X3DOfstream: unable to set the current working directory to !no/such/dir");
    EXPECT_EQ(logLines(), std::vector<std::string>{"after"});
    cx3d.removeSink(sink);  // unknown by now: ignored
}

TEST(LogSink, MisbehavingSinksLeaveTheLogWorking) {
    clearLog();
    std::vector<std::string> got;
    std::size_t thrower = cx3d.addSink([](std::string const&) { throw 1; });
    std::size_t echo = cx3d.addSink([](std::string const& line) {
        cx3d << "echo of " << line << std::endl;  // must not come back here
    });
    std::size_t once = 0;
    once = cx3d.addSink([&](std::string const& line) {
        got.push_back(line);
        cx3d.removeSink(once);
    });
    std::size_t last = cx3d.addSink([&got](std::string const& line) { got.push_back(line); });
    cx3d << "first" << std::endl;
    cx3d << "second" << std::endl;
    EXPECT_TRUE(cx3d.good());
    EXPECT_EQ(got, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"first", "echo of first", "second", "echo of second"}));
    for (std::size_t h : {thrower, echo, last}) cx3d.removeSink(h);
}
